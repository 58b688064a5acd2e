// The decoded-size bound PNG and JPEG share: a header that declares more pixels than the
// bound (or a side above the widest texture) is refused before any pixel is allocated,
// whatever the picture's shape; one within it goes on to be decoded.
#include "engine/render/Image.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<unsigned char> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

void putBigEndian(std::vector<unsigned char>& bytes, size_t at, uint32_t value, int width) {
    for (int i = 0; i < width; ++i) {
        bytes[at + i] = static_cast<unsigned char>(value >> (8 * (width - 1 - i)));
    }
}

uint32_t crc32(const unsigned char* data, size_t size) {
    uint32_t crc = 0xffffffffu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A small real picture of the format whose header is rewritten to declare the sides.
std::vector<unsigned char> declaring(bool png, uint32_t width, uint32_t height) {
    TempDir dir;
    engine::Image small(4, 4);
    const std::string path = dir / (png ? "p.png" : "p.jpg");
    EXPECT_TRUE(png ? small.savePngFile(path) : small.saveJpegFile(path, 90));
    std::vector<unsigned char> bytes = readBytes(path);
    if (png) {
        // IHDR's data starts at 16: width, height; its CRC covers type and data.
        putBigEndian(bytes, 16, width, 4);
        putBigEndian(bytes, 20, height, 4);
        putBigEndian(bytes, 29, crc32(&bytes[12], 17), 4);
        return bytes;
    }
    for (size_t i = 2; i + 9 < bytes.size(); ++i) {
        if (bytes[i] == 0xff && (bytes[i + 1] == 0xc0 || bytes[i + 1] == 0xc2)) {
            // Start of frame: length, precision, then height and width in 16 bits.
            putBigEndian(bytes, i + 5, height, 2);
            putBigEndian(bytes, i + 7, width, 2);
            break;
        }
    }
    return bytes;
}

TEST(ImageSizeBound, PicturesDeclaringMorePixelsThanTheBoundAreRefusedInBothFormats) {
    struct Case {
        uint32_t width, height;
        bool tooLarge;
    };
    const Case cases[] = {
        {4096, 4096, false},  // the bound itself
        {8192, 2048, false},  // as many pixels, another shape
        {4097, 4096, true},  {8192, 8192, true},
        {8192, 2049, true},  {8193, 1, true},  // a side wider than any texture
    };
    for (bool png : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(png ? "PNG " : "JPEG ") + std::to_string(c.width) + "x" +
                         std::to_string(c.height));
            const std::vector<unsigned char> bytes = declaring(png, c.width, c.height);
            engine::Image image(2, 1);
            std::string error;
            // Within the bound the decoder goes on to the (missing) pixel data.
            const bool loaded = png ? image.loadPng(bytes.data(), bytes.size(), &error)
                                    : image.loadJpeg(bytes.data(), bytes.size(), &error);
            const bool refusedAsTooLarge = !loaded && error.find("too large") != std::string::npos;
            EXPECT_EQ(refusedAsTooLarge, c.tooLarge) << error;
            if (c.tooLarge) {
                EXPECT_EQ(image.width, 2) << "the image is left as it was";
            }
        }
    }
}

}  // namespace
