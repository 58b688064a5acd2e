// The production random source: a small xoshiro128** generator per thread, seeded once
// from the system's arc4random stream.
#include "base/RandomSource.h"

#include <pthread.h>
#include <stdlib.h>

namespace {

struct GeneratorState {
    uint32_t s[4] = {0, 0, 0, 0};
    bool seeded = false;
};

thread_local GeneratorState tlsState;

// A forked child must not repeat the sequence its parent goes on drawing.
void reseedInChild() {
    tlsState.seeded = false;
}

const int forkHandlerRegistered = pthread_atfork(nullptr, nullptr, &reseedInChild);

void seed(GeneratorState& state) {
    // The all-zero state is the one state the generator never leaves.
    do {
        arc4random_buf(state.s, sizeof state.s);
    } while ((state.s[0] | state.s[1] | state.s[2] | state.s[3]) == 0);
    state.seeded = true;
}

inline uint32_t rotateLeft(uint32_t value, int bits) {
    return (value << bits) | (value >> (32 - bits));
}

}  // namespace

uint32_t RandomSource::system() {
    (void)forkHandlerRegistered;
    GeneratorState& state = tlsState;
    if (!state.seeded) seed(state);
    uint32_t* s = state.s;
    const uint32_t result = rotateLeft(s[1] * 5, 7) * 9;
    const uint32_t shifted = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= shifted;
    s[3] = rotateLeft(s[3], 11);
    return result;
}
