// XXTEA, the corrected block TEA of Wheeler and Needham, over a block of little-endian
// 32-bit words. The database cipher uses it on whole pages.
#pragma once

#include <cstdint>

namespace Xxtea {

// Enciphers the block of wordCount words in place when wordCount is positive and
// deciphers a block of -wordCount words when it is negative; blocks of fewer than two
// words are left unchanged. The block needs no particular alignment.
void transform(void* block, int32_t wordCount, const uint32_t key[4]);

inline void encipher(void* block, int32_t wordCount, const uint32_t key[4]) {
    transform(block, wordCount, key);
}

inline void decipher(void* block, int32_t wordCount, const uint32_t key[4]) {
    transform(block, -wordCount, key);
}

// Deciphers count blocks of wordCount words each in place, as decipher() does one by
// one. A block's rounds are one dependency chain from its first word to its last, so a
// single block cannot go faster; independent blocks run side by side in vector lanes,
// kBlocksTogether of them in about the time of one. Blocks need no particular alignment.
constexpr int kBlocksTogether = 4;
void decipherBlocks(uint8_t* const* blocks, int count, int32_t wordCount, const uint32_t key[4]);

// The key's four words from its 16 stored bytes, read little-endian as the block's
// words are, so one key block gives the same cipher on every machine.
void keyFromBytes(const uint8_t bytes[16], uint32_t key[4]);

}  // namespace Xxtea
