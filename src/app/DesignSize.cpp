// The design-size rule of DesignSize.h: a 720-point-wide world, as tall as the surface's
// aspect makes it but never shorter than the tallest screen's content.
#include "app/DesignSize.h"

#include <algorithm>

#include "puzzle/GameConfigs.h"
#include "puzzle/WordGameScene.h"

float tallestScreenHeight() {
    // The play scene is the tallest screen; the difficulty asking for the most words
    // needs the most rows under the grid.
    int mostQuestions = 0;
    for (int mode = GameConfigs::kGameModeEasy; mode <= GameConfigs::kGameModeHard; ++mode) {
        mostQuestions = std::max(mostQuestions, GameConfigs::gameModeAt(mode).questionCount);
    }
    return WordGameScene::contentHeight(kWorldWidth, mostQuestions);
}

engine::Size chooseDesignSize(float surfaceWidth, float surfaceHeight) {
    if (surfaceWidth <= 0 || surfaceHeight <= 0) return engine::Size();
    const float followingAspect = kWorldWidth * surfaceHeight / surfaceWidth;
    return engine::Size(kWorldWidth, std::max(followingAspect, tallestScreenHeight()));
}
