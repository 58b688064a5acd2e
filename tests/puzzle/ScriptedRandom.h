// A random source for tests: hands out a script of values first, then a fixed
// pseudo-random sequence, so a generator run or a word choice repeats exactly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "puzzle/RandomSource.h"

class ScriptedRandom {
public:
    // Installs the script as the random source until destruction.
    explicit ScriptedRandom(std::vector<uint32_t> script = {}) : guard_(&draw) {
        values() = std::move(script);
        position() = 0;
        state() = 12345u;
    }

    // The raw value that makes RAND_DOUBLE() × n fall on `value` (0 <= value < n).
    static uint32_t forInt(int value, int n) {
        return static_cast<uint32_t>((static_cast<int64_t>(value) * 1001 + n - 1) / n);
    }

    void append(std::initializer_list<uint32_t> more) { values().insert(values().end(), more); }
    // Appends the three draws of one placement try at 1-based (x, y) in `direction`.
    void appendTry(int x, int y, int direction, int xsize, int ysize) {
        append({forInt(x - 1, xsize), forInt(y - 1, ysize), forInt(direction, 8)});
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
