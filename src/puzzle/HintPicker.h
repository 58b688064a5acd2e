// Which cell a hint marks: the first letter of a word not found yet, as the word reads
// on the board. Hints go through the words not found in list order, each word once,
// then start over among those still not found. Found by searching the board itself, so
// any puzzle (generated, fixed or continued) gets its hints. No engine.
#pragma once

#include <vector>

#include "puzzle/Board.h"
#include "puzzle/Grid.h"

struct Hint {
    int word = -1;  // the question hinted at; -1 when no word not found is on the board
    Grid cell;      // its first letter
};

class HintPicker {
public:
    // The next hint, given the words hinted before (in the order they were hinted).
    static Hint next(const Board& board, const std::vector<int>& hinted);
    // Where a word lies, first letter to last, along one of the eight lines; false when
    // it is nowhere on the board.
    static bool locate(const Board& board, int word, Grid& first, Grid& last);
};
