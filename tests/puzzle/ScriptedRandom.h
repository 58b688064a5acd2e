// A random source for tests: hands out a script of values first, then a fixed
// pseudo-random sequence, so a generator run or a word choice repeats exactly.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/RandomSource.h"
#include "puzzle/wordsearch.h"

class ScriptedRandom {
public:
    // Installs the script as the random source until destruction.
    explicit ScriptedRandom(std::vector<uint32_t> script = {}) : guard_(&draw) {
        values() = std::move(script);
        position() = 0;
        state() = 12345u;
    }

    // The raw value whose high word of value × n is `index` (0 <= index < n): how the
    // generator turns one draw into a number below n.
    static uint32_t forIndex(int64_t index, int64_t n) {
        return static_cast<uint32_t>(((index << 32) + n - 1) / n);
    }

    void append(std::initializer_list<uint32_t> more) { values().insert(values().end(), more); }
    // Appends the draw of one placement try of a `length`-letter word at 1-based (x, y)
    // in `direction`, on a grid of xsize × ysize with every direction allowed. The
    // generator numbers the starts that keep the word inside the grid direction by
    // direction, column after column.
    void appendTry(int x, int y, int direction, int length, int xsize, int ysize) {
        int64_t first = 0, index = -1;
        for (int d = 0; d < 8; ++d) {
            const int dx = wordsearch::kDirectionDX[d], dy = wordsearch::kDirectionDY[d];
            const int minX = dx < 0 ? length : 1, minY = dy < 0 ? length : 1;
            const int width = xsize - (dx != 0 ? length - 1 : 0);
            const int height = ysize - (dy != 0 ? length - 1 : 0);
            if (d == direction) index = first + (x - minX) * height + (y - minY);
            first += std::max(width, 0) * std::max(height, 0);
        }
        append({forIndex(index, first)});
    }
    static std::size_t drawn() { return position(); }

private:
    static uint32_t draw() {
        if (position() < values().size()) return values()[position()++];
        ++position();
        state() = state() * 1664525u + 1013904223u;
        return state() >> 8;
    }
    static std::vector<uint32_t>& values() {
        static std::vector<uint32_t> v;
        return v;
    }
    static std::size_t& position() {
        static std::size_t p = 0;
        return p;
    }
    static uint32_t& state() {
        static uint32_t s = 0;
        return s;
    }

    ScopedRandomSource guard_;
};
