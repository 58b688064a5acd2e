// Where the play screen's parts go in a world of a given size, apart from any drawing.
// One rule for every size, with no step at any aspect:
//  - Standing (the world at least as tall as wide, or too narrow for words beside the
//    grid): the title bar across the top, then the selection band, the grid (720 points
//    or the world's width) and the words under it in rows of three. What the world has
//    beyond the least height these need is shared out: the word rows first grow apart
//    (and their letters larger), then the rest is split evenly between the space above
//    the band, the space between the grid and the words and the space under the last
//    row, so the block never hangs from the top nor leaves the bottom empty.
//  - Lying (a world wider than tall whose grid would be larger so): the grid as tall as
//    the space under the title bar allows, less a margin above and below it, and the
//    words in columns in the space beside it, as many columns as fit, their rows as far
//    apart and their letters as large as that space allows (never smaller than the
//    standing list's); the letters being selected are shown above the words.
// The grid and its words are centred across the world together.
#pragma once

#include <vector>

#include "engine/base/Geometry.h"

struct PlayLayout {
    static constexpr float kTitleBarHeight = 60.0f;
    static constexpr float kSelectionBandHeight = 40.0f;
    static constexpr float kStandingGridSide = 720.0f;
    // The word list under the grid: three words to a row, the first row's centres this
    // far below the grid, each further row one pitch lower, in letters of this size.
    static constexpr int kQuestionsPerRow = 3;
    static constexpr float kQuestionListLeadIn = 35.0f;
    static constexpr float kQuestionRowPitch = 30.0f;
    static constexpr float kQuestionFontSize = 24.0f;
    // A standing list's rows grow at most this far apart.
    static constexpr float kMostStandingPitch = 64.0f;
    // A lying list: columns at least this wide, rows at most this far apart.
    static constexpr float kWordColumnWidth = 300.0f;
    static constexpr float kMostLyingPitch = 88.0f;
    // The space between a lying grid and the world's edges and its words.
    static constexpr float kEdgeMargin = 20.0f;

    engine::Rect titleBar;                  // across the top of the world
    engine::Rect selectionBand;             // where the letters being selected are shown
    engine::Rect grid;                      // square
    engine::Vec2 selectionText;             // the centre of those letters
    std::vector<engine::Vec2> wordCentres;  // one per word, in list order
    float wordFontSize = kQuestionFontSize;
    float wordColumnWidth = 0;  // a word wider than this is drawn smaller to fit
    bool wordsBeside = false;

    static PlayLayout forWorld(const engine::Size& world, int questionCount);

    // The least height a standing screen needs for this many words: the title bar, the
    // band, the grid and the word list (its lead-in and one pitch per row).
    static float standingHeight(int questionCount);
};
