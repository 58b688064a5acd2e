// The RC4 stream cipher, used to scramble protocol bodies and data files. Encryption
// and decryption are the same operation. A state is initialised afresh for every
// message or file, so each one is enciphered from the start of the key stream.
#pragma once

#include <cstddef>
#include <cstdint>

struct Rc4State {
    uint8_t perm[256];
    uint8_t index1;
    uint8_t index2;
};

// Runs the key schedule over the permutation; both indices start at 0. A zero-length
// key leaves the identity permutation.
void rc4_init(Rc4State* state, const uint8_t* key, size_t keyLength);
// XORs `length` bytes of key stream into `out` from `in`; `in` and `out` may be the
// same buffer but must not otherwise overlap.
void rc4_crypt(Rc4State* state, const uint8_t* in, uint8_t* out, size_t length);
