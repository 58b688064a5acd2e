// Where the play screen's parts go in a world of a given size, apart from any drawing.
// Standing (the world at least as tall as wide) the screen is the reference phone's: the
// title bar across the top, then the selection band, the 720-point grid and the words
// under it in rows of three, the block moved down into the middle of a taller world
// (screenframe::blockShift) and centred in a wider one. Lying (a world wider than tall)
// the words stand in one column beside the grid, so the grid takes the whole height under
// the title bar and the band, as long as that makes it larger than the standing grid.
#pragma once

#include <vector>

#include "engine/base/Geometry.h"

struct PlayLayout {
    static constexpr float kTitleBarHeight = 60.0f;
    static constexpr float kSelectionBandHeight = 40.0f;
    static constexpr float kStandingGridSide = 720.0f;
    // The word list under the grid: three words to a row, the first row's centres this
    // far below the grid, each further row one pitch lower.
    static constexpr int kQuestionsPerRow = 3;
    static constexpr float kQuestionListLeadIn = 35.0f;
    static constexpr float kQuestionRowPitch = 30.0f;
    // The word column beside a lying grid, and the space between the two.
    static constexpr float kWordColumnWidth = 300.0f;
    static constexpr float kWordColumnGap = 40.0f;

    engine::Rect titleBar;                  // across the top of the world
    engine::Rect selectionBand;             // across the world, on the grid's top edge
    engine::Rect grid;                      // square
    engine::Vec2 selectionText;             // where the letters being selected are shown
    std::vector<engine::Vec2> wordCentres;  // one per word, in list order
    bool wordsBeside = false;

    static PlayLayout forWorld(const engine::Size& world, int questionCount);

    // The height a standing screen needs for this many words: the title bar, the band,
    // the grid and the word list (its lead-in and one pitch per row).
    static float standingHeight(int questionCount);
};
