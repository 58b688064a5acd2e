// The play screen's layout rule (PlayLayout.h): standing with the words under the grid,
// or lying with them beside it when the world is wider than tall.
#include "puzzle/PlayLayout.h"

#include <algorithm>

#include "widgets/ScreenFrame.h"

namespace {

int rowsOfWords(int questionCount) {
    return (std::max(questionCount, 0) + PlayLayout::kQuestionsPerRow - 1) /
           PlayLayout::kQuestionsPerRow;
}

void placeBandAndText(PlayLayout& layout, float worldWidth) {
    const float gridTop = layout.grid.getMaxY();
    layout.selectionBand = engine::Rect(0, gridTop, worldWidth, PlayLayout::kSelectionBandHeight);
    layout.selectionText = engine::Vec2(layout.grid.getMidX(), gridTop + 20.0f);
}

PlayLayout standing(const engine::Size& world, int questionCount) {
    PlayLayout layout;
    // As wide as the world up to the standing side (a world is never narrower than that,
    // but a test's may be).
    const float side = std::min(world.width, PlayLayout::kStandingGridSide);
    const float titleBottom = world.height - PlayLayout::kTitleBarHeight;
    const float blockTop = titleBottom;
    const float blockBottom =
        titleBottom - (PlayLayout::standingHeight(questionCount) - PlayLayout::kTitleBarHeight) -
        (side - PlayLayout::kStandingGridSide);
    const float shift =
        screenframe::blockShift(world.height, titleBottom, 0, blockTop, blockBottom);
    const float gridTop = titleBottom - PlayLayout::kSelectionBandHeight - shift;
    layout.grid =
        engine::Rect(screenframe::centredLeft(world.width, side), gridTop - side, side, side);
    const float third = side / PlayLayout::kQuestionsPerRow;
    for (int i = 0; i < questionCount; ++i) {
        const int column = i % PlayLayout::kQuestionsPerRow;
        const int line = i / PlayLayout::kQuestionsPerRow;
        layout.wordCentres.emplace_back(layout.grid.getMinX() + column * third + third * 0.5f,
                                        layout.grid.getMinY() - PlayLayout::kQuestionListLeadIn -
                                            line * PlayLayout::kQuestionRowPitch);
    }
    return layout;
}

// The grid as tall as the space under the band, unless the word column would not fit
// beside it; the grid and the column centred across the world together.
PlayLayout lying(const engine::Size& world, int questionCount) {
    PlayLayout layout;
    layout.wordsBeside = true;
    const float under =
        world.height - PlayLayout::kTitleBarHeight - PlayLayout::kSelectionBandHeight;
    const float beside = PlayLayout::kWordColumnGap * 2 + PlayLayout::kWordColumnWidth;
    const float side = std::min(under, world.width - beside);
    const float left =
        screenframe::centredLeft(world.width, side + beside - PlayLayout::kWordColumnGap);
    layout.grid = engine::Rect(left, under - side, side, side);
    const float columnX =
        layout.grid.getMaxX() + PlayLayout::kWordColumnGap + PlayLayout::kWordColumnWidth * 0.5f;
    const float listTop =
        layout.grid.getMidY() + (questionCount - 1) * PlayLayout::kQuestionRowPitch * 0.5f;
    for (int i = 0; i < questionCount; ++i) {
        layout.wordCentres.emplace_back(columnX, listTop - i * PlayLayout::kQuestionRowPitch);
    }
    return layout;
}

}  // namespace

float PlayLayout::standingHeight(int questionCount) {
    return kTitleBarHeight + kSelectionBandHeight + kStandingGridSide + kQuestionListLeadIn +
           rowsOfWords(questionCount) * kQuestionRowPitch;
}

PlayLayout PlayLayout::forWorld(const engine::Size& world, int questionCount) {
    PlayLayout layout = standing(world, questionCount);
    if (world.width > world.height) {
        PlayLayout sideways = lying(world, questionCount);
        if (sideways.grid.size.height > layout.grid.size.height) layout = sideways;
    }
    layout.titleBar = engine::Rect(0, world.height - kTitleBarHeight, world.width, kTitleBarHeight);
    placeBandAndText(layout, world.width);
    return layout;
}
