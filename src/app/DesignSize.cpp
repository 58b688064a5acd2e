// The design-size rule of DesignSize.h: a world of the surface's own shape, at least 720
// points wide and at least as tall as the tallest screen's content, or on a landscape
// surface of known density no taller than keeps a point half a dp.
#include "app/DesignSize.h"

#include <algorithm>

#include "platform/HostBridge.h"
#include "puzzle/GameConfigs.h"
#include "puzzle/PlayLayout.h"

namespace {

// A dp is a pixel at 160 dots per inch; a point is to be at least half of one.
constexpr float kDpDotsPerInch = 160.0f;
constexpr float kPointsPerDp = 2.0f;

}  // namespace

float tallestScreenHeight() {
    // The play scene is the tallest screen; the difficulty asking for the most words
    // needs the most rows under the grid.
    int mostQuestions = 0;
    for (int mode = GameConfigs::kGameModeEasy; mode <= GameConfigs::kGameModeHard; ++mode) {
        mostQuestions = std::max(mostQuestions, GameConfigs::gameModeAt(mode).questionCount);
    }
    return PlayLayout::standingHeight(mostQuestions);
}

engine::Size chooseDesignSize(float surfaceWidth, float surfaceHeight, int dotsPerInch) {
    if (surfaceWidth <= 0 || surfaceHeight <= 0) return engine::Size();
    float minimumHeight = tallestScreenHeight();
    if (dotsPerInch > 0 && surfaceWidth > surfaceHeight) {
        const float heightDp = surfaceHeight * kDpDotsPerInch / static_cast<float>(dotsPerInch);
        minimumHeight = std::min(minimumHeight, heightDp * kPointsPerDp);
    }
    const float aspect = surfaceWidth / surfaceHeight;
    return engine::Size(std::max(kWorldWidth, minimumHeight * aspect),
                        std::max(minimumHeight, kWorldWidth / aspect));
}

engine::Size chooseDesignSize(float surfaceWidth, float surfaceHeight) {
    return chooseDesignSize(surfaceWidth, surfaceHeight, HostBridge::getDPI());
}
