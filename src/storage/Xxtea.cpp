// The published XXTEA rounds: 6 + 52 / n cycles with delta 0x9E3779B9, each cycle mixing
// every word with both neighbours, so every output word depends on the whole block.
#include "storage/Xxtea.h"

#include <cstring>

namespace {

constexpr uint32_t kDelta = 0x9E3779B9u;

// The block's words are little-endian on every machine, as the stored files have always
// been written; on a little-endian machine both are a plain load and store.
inline uint32_t load(const unsigned char* bytes, uint32_t index) {
    uint32_t word;
    std::memcpy(&word, bytes + 4 * static_cast<size_t>(index), sizeof word);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    word = __builtin_bswap32(word);
#endif
    return word;
}

inline void store(unsigned char* bytes, uint32_t index, uint32_t word) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    word = __builtin_bswap32(word);
#endif
    std::memcpy(bytes + 4 * static_cast<size_t>(index), &word, sizeof word);
}

inline uint32_t mix(uint32_t y, uint32_t z, uint32_t sum, uint32_t p, uint32_t e,
                    const uint32_t key[4]) {
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
}

void encipherWords(unsigned char* v, uint32_t n, const uint32_t key[4]) {
    uint32_t rounds = 6 + 52 / n;
    uint32_t sum = 0;
    uint32_t z = load(v, n - 1);
    do {
        sum += kDelta;
        uint32_t e = (sum >> 2) & 3;
        uint32_t p = 0;
        for (; p < n - 1; ++p) {
            uint32_t y = load(v, p + 1);
            z = load(v, p) + mix(y, z, sum, p, e, key);
            store(v, p, z);
        }
        uint32_t y = load(v, 0);
        z = load(v, n - 1) + mix(y, z, sum, p, e, key);
        store(v, n - 1, z);
    } while (--rounds);
}

void decipherWords(unsigned char* v, uint32_t n, const uint32_t key[4]) {
    uint32_t rounds = 6 + 52 / n;
    uint32_t sum = rounds * kDelta;
    uint32_t y = load(v, 0);
    do {
        uint32_t e = (sum >> 2) & 3;
        uint32_t p = n - 1;
        for (; p > 0; --p) {
            uint32_t z = load(v, p - 1);
            y = load(v, p) - mix(y, z, sum, p, e, key);
            store(v, p, y);
        }
        uint32_t z = load(v, n - 1);
        y = load(v, 0) - mix(y, z, sum, p, e, key);
        store(v, 0, y);
        sum -= kDelta;
    } while (--rounds);
}

}  // namespace

void Xxtea::keyFromBytes(const uint8_t bytes[16], uint32_t key[4]) {
    for (uint32_t i = 0; i < 4; ++i) key[i] = load(bytes, i);
}

void Xxtea::transform(void* block, int32_t wordCount, const uint32_t key[4]) {
    auto* bytes = static_cast<unsigned char*>(block);
    if (wordCount > 1) {
        encipherWords(bytes, static_cast<uint32_t>(wordCount), key);
    } else if (wordCount < -1) {
        decipherWords(bytes, static_cast<uint32_t>(-static_cast<int64_t>(wordCount)), key);
    }
}
