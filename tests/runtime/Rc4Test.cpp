// RC4 against published test vectors, and the symmetry the codecs rely on.
#include "runtime/Rc4.h"
#include "runtime/Utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs RC4 over known inputs and compares the hex output. crypt sets up a fresh state per call,
// advances it by encrypting skip throwaway bytes, then encrypts the input into a new string; a
// repeated call with the same key therefore restarts the same key stream and undoes the first.
std::string crypt(const std::string& key, const std::string& input, size_t skip = 0) {
    Rc4State state;
    rc4_init(&state, reinterpret_cast<const uint8_t*>(key.data()), key.size());
    std::vector<uint8_t> discard(skip);
    rc4_crypt(&state, discard.data(), discard.data(), skip);
    std::string out(input.size(), '\0');
    rc4_crypt(&state, reinterpret_cast<const uint8_t*>(input.data()),
              reinterpret_cast<uint8_t*>(&out[0]), input.size());
    return out;
}

std::string hex(const std::string& bytes) {
    return Utils::ucharToHex(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

struct Vector {
    std::string key;
    std::string plain;
    size_t offset;  // key-stream bytes skipped first
    // Lower-case digits, two per byte, compared as text with what hex returns.
    const char* cipherHex;
};

TEST(Rc4Test, MatchesPublishedVectors) {
    const std::string zeros(16, '\0');  // ciphertext of zeros is the key stream itself
    // The binary keys contain no zero byte, so building them from a literal keeps all five bytes;
    // a key with a zero in it would need an explicit length.
    const Vector vectors[] = {
        // RFC 6229, 40-bit key 0x0102030405, key stream at offsets 0, 16 and 240.
        {std::string("\x01\x02\x03\x04\x05"), zeros, 0, "b2396305f03dc027ccc3524a0a1118a8"},
        {std::string("\x01\x02\x03\x04\x05"), zeros, 16, "6982944f18fc82d589c403a47a0d0919"},
        {std::string("\x01\x02\x03\x04\x05"), zeros, 240, "28cb1132c96ce286421dcaadb8b69eae"},
        // The classic text vectors.
        {"Key", "Plaintext", 0, "bbf316e8d940af0ad3"},
        {"Wiki", "pedia", 0, "1021bf0420"},
        {"Secret", "Attack at dawn", 0, "4543cb48deea40ac797757fb1333"},
    };
    for (const Vector& v : vectors) {
        EXPECT_EQ(hex(crypt(v.key, v.plain, v.offset)), v.cipherHex)
            << "key " << hex(v.key) << " offset " << v.offset;
    }
}

TEST(Rc4Test, DecryptingWithTheSameKeyRestoresTheTextAlsoInPlace) {
    const std::string key = "REQUEST-KEY-28-CHARS-CHANGE!";
    const std::string text = "{\n   \"type\" : 14\n}\n";
    const std::string cipher = crypt(key, text);
    EXPECT_NE(cipher, text);
    EXPECT_EQ(crypt(key, cipher), text);

    std::string inPlace = cipher;
    // crypt writes to a separate buffer, so the in-place case calls the cipher directly. It needs
    // a newly initialised state, because encrypting advances the key stream.
    Rc4State state;
    rc4_init(&state, reinterpret_cast<const uint8_t*>(key.data()), key.size());
    auto* bytes = reinterpret_cast<uint8_t*>(&inPlace[0]);
    rc4_crypt(&state, bytes, bytes, inPlace.size());
    EXPECT_EQ(inPlace, text);
}

}  // namespace
