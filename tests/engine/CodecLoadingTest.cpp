// libtiff and libwebp are opened by the first picture of their kind, not at start: a
// launch that shows only PNG and JPEG pictures never loads them. Its own program, linked
// with neither, so nothing has loaded them before; its pictures are written out here.
#include "engine/render/Image.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

bool isLoaded(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (void* library = dlopen(name, RTLD_NOW | RTLD_NOLOAD)) {
            dlclose(library);
            return true;
        }
    }
    return false;
}
bool tiffIsLoaded() {
    return isLoaded({"libtiff.so.6", "libtiff.so.5", "libtiff.so"});
}
bool webpIsLoaded() {
    return isLoaded({"libwebp.so.7", "libwebp.so.6", "libwebp.so"});
}

// A baseline TIFF, little-endian, of one uncompressed grey pixel of `grey`.
std::vector<unsigned char> oneGreyPixelTiff(uint8_t grey) {
    std::vector<unsigned char> bytes = {'I', 'I', 42, 0, 8, 0, 0, 0};
    const struct {
        uint16_t tag, type;
        uint32_t value;
    } entries[] = {
        {256, 3, 1},  // width
        {257, 3, 1},  // height
        {258, 3, 8},  // bits per sample
        {259, 3, 1},  // no compression
        {262, 3, 1},  // black is zero
        {273, 4, 0},  // strip offset, set below
        {277, 3, 1},  // samples per pixel
        {278, 3, 1},  // rows per strip
        {279, 4, 1},  // strip byte count
    };
    const auto put16 = [&](uint32_t v) {
        bytes.push_back(static_cast<unsigned char>(v));
        bytes.push_back(static_cast<unsigned char>(v >> 8));
    };
    const auto put32 = [&](uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    const uint32_t count = sizeof entries / sizeof entries[0];
    const uint32_t pixelAt = 8 + 2 + count * 12 + 4;
    put16(count);
    for (const auto& e : entries) {
        put16(e.tag);
        put16(e.type);
        put32(1);
        put32(e.tag == 273 ? pixelAt : e.value);
    }
    put32(0);  // no next directory
    bytes.push_back(grey);
    return bytes;
}

// A lossless WebP of one pixel (10, 200, 30), as libwebp writes it.
const std::vector<unsigned char> kOnePixelWebp = {
    0x52, 0x49, 0x46, 0x46, 0x1e, 0x00, 0x00, 0x00, 0x57, 0x45, 0x42, 0x50, 0x56,
    0x50, 0x38, 0x4c, 0x11, 0x00, 0x00, 0x00, 0x2f, 0x00, 0x00, 0x00, 0x00, 0x07,
    0x50, 0xe4, 0x2a, 0xd4, 0xa3, 0xff, 0x81, 0x88, 0xe8, 0x7f, 0x00, 0x00};

TEST(CodecLoading, TiffAndWebpLibrariesOpenWithTheirFirstPicture) {
    EXPECT_FALSE(tiffIsLoaded()) << "libtiff loaded before any TIFF picture";
    EXPECT_FALSE(webpIsLoaded()) << "libwebp loaded before any WebP picture";

    const std::vector<unsigned char> tiff = oneGreyPixelTiff(200);
    engine::Image fromTiff;
    std::string error;
    ASSERT_TRUE(fromTiff.loadTiff(tiff.data(), tiff.size(), &error)) << error;
    EXPECT_EQ(fromTiff.rgba, (std::vector<uint8_t>{200, 200, 200, 255}));
    EXPECT_TRUE(tiffIsLoaded());
    // libtiff may itself link libwebp (for WebP-compressed TIFF), so a TIFF picture can
    // have loaded it already; a WebP picture opens and uses it either way.

    engine::Image fromWebp;
    ASSERT_TRUE(fromWebp.loadWebp(kOnePixelWebp.data(), kOnePixelWebp.size(), &error)) << error;
    EXPECT_EQ(fromWebp.rgba, (std::vector<uint8_t>{10, 200, 30, 255}));
    EXPECT_TRUE(webpIsLoaded());
}

}  // namespace
