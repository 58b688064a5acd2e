// The published RC4 key schedule and output generator.
#include "runtime/Rc4.h"

#include <utility>

void rc4_init(Rc4State* state, const uint8_t* key, size_t keyLength) {
    for (int i = 0; i < 256; ++i) {
        state->perm[i] = static_cast<uint8_t>(i);
    }
    state->index1 = 0;
    state->index2 = 0;
    // Returns before the loop below, where i % keyLength would divide by zero.
    if (keyLength == 0) {
        return;
    }
    uint8_t j = 0;
    for (int i = 0; i < 256; ++i) {
        // The sum wraps modulo 256. With key bytes 1, 2 the first round gives j = 0 + 0 + 1 = 1
        // and swaps entries 0 and 1; the second gives j = 1 + 0 + 2 = 3.
        j = static_cast<uint8_t>(j + state->perm[i] + key[i % keyLength]);
        std::swap(state->perm[i], state->perm[j]);
    }
}

void rc4_crypt(Rc4State* state, const uint8_t* in, uint8_t* out, size_t length) {
    uint8_t i = state->index1;
    uint8_t j = state->index2;
    for (size_t n = 0; n < length; ++n) {
        i = static_cast<uint8_t>(i + 1);
        j = static_cast<uint8_t>(j + state->perm[i]);
        std::swap(state->perm[i], state->perm[j]);
        const uint8_t k = state->perm[static_cast<uint8_t>(state->perm[i] + state->perm[j])];
        out[n] = in[n] ^ k;
    }
    // Saving the indices lets the next call continue the key stream: 10 bytes then 20 equal 30 at
    // once.
    state->index1 = i;
    state->index2 = j;
}
