// The design-size rule of DesignSize.h: a world of the surface's own shape, at least 720
// points wide and at least as tall as the tallest screen's content.
#include "app/DesignSize.h"

#include <algorithm>

#include "puzzle/GameConfigs.h"
#include "puzzle/PlayLayout.h"

float tallestScreenHeight() {
    // The play scene is the tallest screen; the difficulty asking for the most words
    // needs the most rows under the grid.
    int mostQuestions = 0;
    for (int mode = GameConfigs::kGameModeEasy; mode <= GameConfigs::kGameModeHard; ++mode) {
        mostQuestions = std::max(mostQuestions, GameConfigs::gameModeAt(mode).questionCount);
    }
    return PlayLayout::standingHeight(mostQuestions);
}

engine::Size chooseDesignSize(float surfaceWidth, float surfaceHeight) {
    if (surfaceWidth <= 0 || surfaceHeight <= 0) return engine::Size();
    const float minimumHeight = tallestScreenHeight();
    const float aspect = surfaceWidth / surfaceHeight;
    return engine::Size(std::max(kWorldWidth, minimumHeight * aspect),
                        std::max(minimumHeight, kWorldWidth / aspect));
}
