// TIFF and WebP decoding: every pixel of a small picture comes back (TIFF in both byte
// orders, its colours within one step, as libtiff hands them over premultiplied), load() tells the formats apart by their bytes, a header declaring more than
// the picture bound PNG and JPEG share is refused before any pixel is allocated, and
// damaged bytes fail with a reason, leaving the image as it was.
#include "engine/render/Image.h"
#include "support/PictureFormats.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace {

// Three by two pixels, each of its own colour and opacity.
engine::Image sixColours() {
    engine::Image image(3, 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            uint8_t* pixel = image.pixel(x, y);
            pixel[0] = static_cast<uint8_t>(40 * x + 10);
            pixel[1] = static_cast<uint8_t>(100 * y + 20);
            pixel[2] = static_cast<uint8_t>(200 - 30 * x);
            pixel[3] = static_cast<uint8_t>(255 - 50 * (x + y));
        }
    }
    return image;
}

const unsigned char* bytesOf(const std::string& data) {
    return reinterpret_cast<const unsigned char*>(data.data());
}

// A lossless WebP whose header is rewritten to declare the sides (14 bits each, less one,
// packed from the 22nd byte on).
std::string webpDeclaring(uint32_t width, uint32_t height) {
    std::string bytes = test_pictures::webpBytes(sixColours());
    const uint32_t bits = (width - 1) | ((height - 1) << 14) |
                          (static_cast<uint32_t>(static_cast<unsigned char>(bytes[24])) >> 4 << 28);
    for (int i = 0; i < 4; ++i) bytes[21 + i] = static_cast<char>((bits >> (8 * i)) & 0xff);
    return bytes;
}

uint32_t littleEndian(const std::string& bytes, size_t at, int width) {
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

// A small little-endian TIFF whose directory entries for the width and the length are
// rewritten to declare the sides (each entry: tag, type, count, value, 12 bytes).
std::string tiffDeclaring(uint32_t width, uint32_t height) {
    std::string bytes = test_pictures::tiffBytes(sixColours(), 'l');
    const size_t directory = littleEndian(bytes, 4, 4);
    const uint32_t entries = littleEndian(bytes, directory, 2);
    for (uint32_t i = 0; i < entries; ++i) {
        const size_t entry = directory + 2 + 12 * i;
        const uint32_t tag = littleEndian(bytes, entry, 2);
        if (tag != TIFFTAG_IMAGEWIDTH && tag != TIFFTAG_IMAGELENGTH) continue;
        const uint32_t value = tag == TIFFTAG_IMAGEWIDTH ? width : height;
        const int size = littleEndian(bytes, entry + 2, 2) == TIFF_SHORT ? 2 : 4;
        for (int b = 0; b < size; ++b) bytes[entry + 8 + b] = static_cast<char>(value >> (8 * b));
    }
    return bytes;
}

TEST(ImageFormats, TiffAndWebpPicturesDecodeToEveryPixel) {
    const engine::Image original = sixColours();
    const struct {
        const char* name;
        std::string bytes;
        bool (engine::Image::*decode)(const unsigned char*, size_t, std::string*);
        int tolerance;
    } cases[] = {
        {"TIFF, little-endian", test_pictures::tiffBytes(original, 'l'), &engine::Image::loadTiff,
         1},
        {"TIFF, big-endian", test_pictures::tiffBytes(original, 'b'), &engine::Image::loadTiff, 1},
        {"WebP", test_pictures::webpBytes(original), &engine::Image::loadWebp, 0},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(c.bytes.empty()) << c.name;
        for (const bool throughLoad : {false, true}) {
            engine::Image image;
            std::string error = "stale";
            const bool loaded = throughLoad
                                    ? image.load(bytesOf(c.bytes), c.bytes.size(), &error)
                                    : (image.*c.decode)(bytesOf(c.bytes), c.bytes.size(), &error);
            ASSERT_TRUE(loaded) << c.name << ": " << error;
            EXPECT_TRUE(error.empty()) << c.name;
            EXPECT_EQ(image.width, 3) << c.name;
            EXPECT_EQ(image.height, 2) << c.name;
            ASSERT_EQ(image.rgba.size(), original.rgba.size()) << c.name;
            for (size_t i = 0; i < image.rgba.size(); ++i) {
                EXPECT_NEAR(image.rgba[i], original.rgba[i], c.tolerance)
                    << c.name << " byte " << i;
            }
        }
    }
}

TEST(ImageFormats, HeadersDeclaringMoreThanThePictureBoundAreRefused) {
    struct Case {
        uint32_t width, height;
        bool tooLarge;
    };
    const Case cases[] = {
        {4096, 4096, false},  // the bound itself: decoding goes on to the pixels
        {4097, 4096, true},
        {8192, 2049, true},
        {8193, 1, true},  // a side wider than any texture
    };
    const struct {
        const char* name;
        std::function<std::string(uint32_t, uint32_t)> declaring;
    } formats[] = {{"TIFF", &tiffDeclaring}, {"WebP", &webpDeclaring}};
    for (const auto& format : formats) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(format.name) + " " + std::to_string(c.width) + "x" +
                         std::to_string(c.height));
            const std::string bytes = format.declaring(c.width, c.height);
            engine::Image image(2, 1);
            std::string error;
            const bool loaded = image.load(bytesOf(bytes), bytes.size(), &error);
            const bool refusedAsTooLarge = !loaded && error.find("too large") != std::string::npos;
            EXPECT_EQ(refusedAsTooLarge, c.tooLarge) << error;
            if (c.tooLarge) {
                EXPECT_EQ(image.width, 2) << "the image is left as it was";
            }
        }
    }
}

TEST(ImageFormats, DamagedBytesFailWithAReason) {
    const std::string tiff = test_pictures::tiffBytes(sixColours());
    const std::string webp = test_pictures::webpBytes(sixColours());
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"a TIFF signature alone", tiff.substr(0, 4)},
        {"a TIFF cut in half", tiff.substr(0, tiff.size() / 2)},
        {"a TIFF whose directory points past the end", tiff.substr(0, 4) + "\xff\xff\xff\x7f"},
        {"a WebP signature alone", webp.substr(0, 12)},
        {"a WebP cut in half", webp.substr(0, webp.size() / 2)},
    };
    for (const auto& c : cases) {
        engine::Image image(2, 1);
        std::string error;
        EXPECT_FALSE(image.load(bytesOf(c.bytes), c.bytes.size(), &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_EQ(image.width, 2) << c.name;
        EXPECT_EQ(image.rgba.size(), 8u) << c.name;
    }
}

}  // namespace
