// The published XXTEA rounds: 6 + 52 / n cycles with delta 0x9E3779B9, each cycle mixing
// every word with both neighbours, so every output word depends on the whole block.
#include "storage/Xxtea.h"

#include <algorithm>
#include <cstring>
#include <memory>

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

// One word of each of four blocks in a 128-bit vector's lanes.
constexpr int kLanes = Xxtea::kBlocksTogether;
static_assert(kLanes == 4, "decipherGroup gathers four lanes");
typedef uint32_t Lanes __attribute__((vector_size(kLanes * sizeof(uint32_t))));

// decipherWords on lane vectors: the same operations, every lane its own block.
void decipherLanes(Lanes* v, uint32_t n, const uint32_t key[4]) {
    uint32_t rounds = 6 + 52 / n;
    uint32_t sum = rounds * kDelta;
    Lanes y = v[0];
    do {
        const uint32_t e = (sum >> 2) & 3;
        uint32_t p = n - 1;
        for (; p > 0; --p) {
            const Lanes z = v[p - 1];
            y = v[p] - ((((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^
                        ((sum ^ y) + (key[(p & 3) ^ e] ^ z)));
            v[p] = y;
        }
        const Lanes z = v[n - 1];
        y = v[0] - ((((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^
                    ((sum ^ y) + (key[(p & 3) ^ e] ^ z)));
        v[0] = y;
        sum -= kDelta;
    } while (--rounds);
}

// Up to kLanes blocks: their words gathered into lanes, deciphered, scattered back. A
// lane without a block of its own deciphers a copy of the first block, and is dropped.
void decipherGroup(uint8_t* const* blocks, int count, uint32_t n, const uint32_t key[4],
                   Lanes* lanes) {
    const uint8_t* in[kLanes];
    for (int lane = 0; lane < kLanes; ++lane) in[lane] = blocks[lane < count ? lane : 0];
    for (uint32_t p = 0; p < n; ++p) {
        lanes[p] = Lanes{load(in[0], p), load(in[1], p), load(in[2], p), load(in[3], p)};
    }
    decipherLanes(lanes, n, key);
    for (int lane = 0; lane < count; ++lane) {
        for (uint32_t p = 0; p < n; ++p) store(blocks[lane], p, lanes[p][lane]);
    }
}

}  // namespace

void Xxtea::decipherBlocks(uint8_t* const* blocks, int count, int32_t wordCount,
                           const uint32_t key[4]) {
    if (wordCount < 2 || count <= 0) return;
    if (count == 1) {
        decipherWords(blocks[0], static_cast<uint32_t>(wordCount), key);
        return;
    }
    // Not cleared: every lane is written before it is read.
    std::unique_ptr<Lanes[]> lanes(new Lanes[wordCount]);
    for (int first = 0; first < count; first += kLanes) {
        decipherGroup(blocks + first, std::min(kLanes, count - first),
                      static_cast<uint32_t>(wordCount), key, lanes.get());
    }
}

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
