// One cell of the play grid: row counted upward from the bottom, col rightward from the
// left edge (the generator's y and x). (-1, -1) is "no cell".
#pragma once

#include <cstdint>

struct Grid {
    int32_t row = -1;
    int32_t col = -1;

    Grid() = default;
    Grid(int32_t rowValue, int32_t colValue) : row(rowValue), col(colValue) {}

    bool operator==(const Grid& other) const { return row == other.row && col == other.col; }
    bool operator!=(const Grid& other) const { return !(*this == other); }
};
