// The one source of random numbers for the puzzle rules: the grid generator and the
// catalogue draw every 32-bit value through RandomSource::next(). Production draws from
// a fast generator seeded once per thread from the system's arc4random stream; a test
// installs its own function to make a puzzle or a word choice reproducible.
#pragma once

#include <cstdint>

class RandomSource {
public:
    using Function = uint32_t (*)();

    // The next 32-bit random value from the installed source.
    static uint32_t next() { return current_(); }

    // Installs a source; nullptr restores the system source.
    static void set(Function source) { current_ = source ? source : &system; }
    static Function get() { return current_; }

    // The system source: a xoshiro128** generator per thread, seeded from arc4random on
    // its first draw (and again in a forked child), because fetching system entropy for
    // every value costs far more than the grid generator's own work.
    static uint32_t system();

private:
    inline static Function current_ = &system;
};

// Installs a source for the lifetime of the object and puts the previous one back.
class ScopedRandomSource {
public:
    explicit ScopedRandomSource(RandomSource::Function source) : previous_(RandomSource::get()) {
        RandomSource::set(source);
    }
    ~ScopedRandomSource() { RandomSource::set(previous_); }
    ScopedRandomSource(const ScopedRandomSource&) = delete;
    ScopedRandomSource& operator=(const ScopedRandomSource&) = delete;

private:
    RandomSource::Function previous_;
};
