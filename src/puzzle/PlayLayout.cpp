// The play screen's layout rule (PlayLayout.h): standing with the words under the grid,
// or lying with them beside it when the world is wider than tall.
#include "puzzle/PlayLayout.h"

#include <algorithm>
#include <cmath>

#include "widgets/ScreenFrame.h"

namespace {

int rowsOf(int count, int perRow) {
    return (std::max(count, 0) + perRow - 1) / perRow;
}

PlayLayout standing(const engine::Size& world, int questionCount) {
    PlayLayout layout;
    // As wide as the world up to the standing side (a world is never narrower than that,
    // but a test's may be).
    const float side = std::min(world.width, PlayLayout::kStandingGridSide);
    const int rows = rowsOf(questionCount, PlayLayout::kQuestionsPerRow);
    const float spare = std::max(0.0f, world.height - PlayLayout::standingHeight(questionCount) -
                                           (side - PlayLayout::kStandingGridSide));
    // A third of the spare height spreads the word rows, up to their widest pitch; the
    // lead-in under the grid grows by half as much as one row.
    const float grow =
        rows > 0 ? std::min(spare / 3.0f / (rows + 0.5f),
                            PlayLayout::kMostStandingPitch - PlayLayout::kQuestionRowPitch)
                 : 0.0f;
    const float pitch = PlayLayout::kQuestionRowPitch + grow;
    // The rest split evenly above the band, between the grid and the words, and under
    // the last row.
    const float rest = spare - grow * (rows + 0.5f);
    const float leadIn = PlayLayout::kQuestionListLeadIn + grow * 0.5f + rest / 3.0f;
    const float titleBottom = world.height - PlayLayout::kTitleBarHeight;
    const float gridTop = titleBottom - rest / 3.0f - PlayLayout::kSelectionBandHeight;
    layout.grid =
        engine::Rect(screenframe::centredLeft(world.width, side), gridTop - side, side, side);
    layout.selectionBand = engine::Rect(0, gridTop, world.width, PlayLayout::kSelectionBandHeight);
    layout.selectionText = engine::Vec2(layout.grid.getMidX(), gridTop + 20.0f);
    const float third = side / PlayLayout::kQuestionsPerRow;
    for (int i = 0; i < questionCount; ++i) {
        const int column = i % PlayLayout::kQuestionsPerRow;
        const int line = i / PlayLayout::kQuestionsPerRow;
        layout.wordCentres.emplace_back(layout.grid.getMinX() + column * third + third * 0.5f,
                                        layout.grid.getMinY() - leadIn - line * pitch);
    }
    layout.wordFontSize = PlayLayout::kQuestionFontSize * std::min(pitch / 36.0f, 1.4f);
    layout.wordFontSize = std::max(layout.wordFontSize, PlayLayout::kQuestionFontSize);
    layout.wordColumnWidth = third - 8.0f;
    return layout;
}

// The grid as tall as the space under the title bar allows, less a margin above and
// below, unless the words' least column would not fit beside it.
PlayLayout lying(const engine::Size& world, int questionCount) {
    PlayLayout layout;
    layout.wordsBeside = true;
    const float margin = PlayLayout::kEdgeMargin;
    const float under = world.height - PlayLayout::kTitleBarHeight;
    const float side = std::max(
        0.0f,
        std::min(under - 2 * margin, world.width - PlayLayout::kWordColumnWidth - 3 * margin));
    const float listRoom = world.width - side - 3 * margin;
    const int columns =
        std::max(1, std::min({static_cast<int>(listRoom / PlayLayout::kWordColumnWidth), 3,
                              std::max(questionCount, 1)}));
    const float columnWidth = std::min(listRoom / columns, PlayLayout::kWordColumnWidth * 4 / 3);
    const float listWidth = columnWidth * columns;
    const float left = screenframe::centredLeft(world.width, side + margin + listWidth);
    const float gridBottom = (under - side) * 0.5f;
    layout.grid = engine::Rect(left, gridBottom, side, side);

    // The letters being selected above the words, level with the grid's top.
    const float listLeft = layout.grid.getMaxX() + margin;
    layout.selectionBand =
        engine::Rect(listLeft, layout.grid.getMaxY() - PlayLayout::kSelectionBandHeight, listWidth,
                     PlayLayout::kSelectionBandHeight);
    layout.selectionText =
        engine::Vec2(layout.selectionBand.getMidX(), layout.selectionBand.getMidY());

    // The words in the rest of the grid's height, their rows as far apart as it allows.
    const int rows = std::max(1, rowsOf(questionCount, columns));
    const float listHeight = side - PlayLayout::kSelectionBandHeight - margin;
    const float pitch = std::min(listHeight / rows, PlayLayout::kMostLyingPitch);
    const float listMiddle = layout.grid.getMinY() + listHeight * 0.5f;
    const float firstY = listMiddle + (rows - 1) * pitch * 0.5f;
    for (int i = 0; i < questionCount; ++i) {
        const int column = i % columns;
        const int line = i / columns;
        layout.wordCentres.emplace_back(listLeft + (column + 0.5f) * columnWidth,
                                        firstY - line * pitch);
    }
    layout.wordFontSize = std::max(PlayLayout::kQuestionFontSize, std::min(pitch * 0.5f, 44.0f));
    layout.wordColumnWidth = columnWidth - 12.0f;
    return layout;
}

}  // namespace

float PlayLayout::standingHeight(int questionCount) {
    return kTitleBarHeight + kSelectionBandHeight + kStandingGridSide + kQuestionListLeadIn +
           rowsOf(questionCount, kQuestionsPerRow) * kQuestionRowPitch;
}

PlayLayout PlayLayout::forWorld(const engine::Size& world, int questionCount) {
    PlayLayout layout = standing(world, questionCount);
    if (world.width > world.height) {
        // Lying when that makes the grid larger, or when the standing screen would not
        // fit a short world (a landscape phone's).
        const float standingSide = std::min(world.width, kStandingGridSide);
        const bool standingFits =
            world.height >= standingHeight(questionCount) - (kStandingGridSide - standingSide);
        PlayLayout sideways = lying(world, questionCount);
        if (!standingFits || sideways.grid.size.height > layout.grid.size.height) layout = sideways;
    }
    layout.titleBar = engine::Rect(0, world.height - kTitleBarHeight, world.width, kTitleBarHeight);
    return layout;
}
