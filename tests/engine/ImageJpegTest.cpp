// JPEG pictures: what the encoder writes decodes back to the same picture; grey and
// progressive files decode to opaque RGBA; files over the size limit, truncated files and
// files that are no JPEG are refused with a reason and leave the image as it was; the
// texture cache takes a JPEG file as it takes a PNG.
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Gets JPEG bytes either by encoding a painted picture into a temporary directory or by reading a
// sample from the JPEG fuzzer's corpus, decodes them, and checks sizes, colours or the error text.
// Input comes from readBytes and seed, the known picture from twoColours, and expectNear compares
// within a tolerance. A path that cannot be opened gives an empty vector, so a missing sample
// shows up as a failed decode and not as a read error.
std::vector<unsigned char> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// The samples belong to the fuzzer's corpus too: renaming or changing one there breaks the cases
// that name it here.
std::string seed(const std::string& name) {
    return std::string(WORDSEARCH_SOURCE_DIR) + "/fuzz/corpus/JpegImageFuzzer/" + name;
}

// A 16 x 8 picture: left half red, right half blue.
engine::Image twoColours() {
    engine::Image image(16, 8);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            uint8_t* p = image.pixel(x, y);
            // Green is not written, yet the tests expect about 0 for it, so they count on a new
            // Image starting with zeroed bytes. The colour edge at x = 8 falls on the border
            // between two 8 x 8 JPEG blocks.
            p[0] = x < 8 ? 220 : 10;
            p[2] = x < 8 ? 10 : 220;
            p[3] = 255;
        }
    }
    return image;
}

// JPEG is lossy, so each colour may be off by up to 12. Opacity is compared exactly: the format
// carries none, and the decoder has to fill in 255.
void expectNear(const uint8_t* pixel, int r, int g, int b) {
    EXPECT_NEAR(pixel[0], r, 12);
    EXPECT_NEAR(pixel[1], g, 12);
    EXPECT_NEAR(pixel[2], b, 12);
    EXPECT_EQ(pixel[3], 255);
}

TEST(ImageJpegTest, WrittenPictureDecodesBackToTheSameColours) {
    TempDir dir;
    const std::string path = dir / "two.jpg";
    std::string error;
    ASSERT_TRUE(twoColours().saveJpegFile(path, 95, &error)) << error;
    const std::vector<unsigned char> bytes = readBytes(path);

    engine::Image decoded;
    ASSERT_TRUE(decoded.loadJpeg(bytes.data(), bytes.size(), &error)) << error;
    EXPECT_EQ(decoded.width, 16);
    EXPECT_EQ(decoded.height, 8);
    // Asserted, because the pixel reads below would run past a shorter buffer. Both sampled pixels
    // lie well away from the colour edge, where compression blurs most.
    ASSERT_EQ(decoded.rgba.size(), 16u * 8u * 4u);
    expectNear(decoded.pixel(2, 2), 220, 0, 10);
    expectNear(decoded.pixel(13, 5), 10, 0, 220);
}

TEST(ImageJpegTest, GreyAndProgressiveFilesDecodeToOpaqueRgba) {
    struct Case {
        const char* file;
        int width, height;
        int r, g, b;
    };
    const Case cases[] = {
        {"grey-3x3.jpg", 3, 3, 128, 128, 128},
        {"rgb-progressive-16x8.jpg", 16, 8, 0x20, 0x40, 0xc0},
        {"rgb-baseline-4x3.jpg", 4, 3, 0xff, 0x80, 0x00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::vector<unsigned char> bytes = readBytes(seed(c.file));
        engine::Image image;
        std::string error;
        ASSERT_TRUE(image.loadJpeg(bytes.data(), bytes.size(), &error)) << error;
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        // The far corner, (2, 2) in the 3 x 3 picture, is reached only if rows and widths were
        // handled rightly.
        expectNear(image.pixel(c.width - 1, c.height - 1), c.r, c.g, c.b);
    }
}

TEST(ImageJpegTest, RefusedFilesSayWhyAndLeaveTheImageAsItWas) {
    const std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"over the size limit", readBytes(seed("huge-dimensions-header.jpg")), "too large"},
        {"truncated", readBytes(seed("truncated.jpg")), "decoding failed"},
        {"a PNG signature", png, "not a JPEG"},
        {"empty", {}, "not a JPEG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two pixels of four bytes make the 8 bytes checked below; a loader that resized before
        // failing would change them.
        engine::Image image(2, 1);
        std::string error;
        // For the empty case data() may be null with size 0, so the length has to be judged before
        // any byte is read.
        EXPECT_FALSE(image.loadJpeg(c.bytes.data(), c.bytes.size(), &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(image.width, 2);
        EXPECT_EQ(image.rgba.size(), 8u);
    }
}

TEST(ImageJpegTest, LoadTellsJpegFromPngBySignature) {
    TempDir dir;
    ASSERT_TRUE(twoColours().saveJpegFile(dir / "p.jpg", 90));
    ASSERT_TRUE(twoColours().savePngFile(dir / "p.png"));
    for (const char* name : {"p.jpg", "p.png"}) {
        SCOPED_TRACE(name);
        const std::vector<unsigned char> bytes = readBytes(dir / name);
        engine::Image image;
        std::string error;
        // Only the bytes are passed on, so the file's extension cannot help load() choose a
        // decoder.
        ASSERT_TRUE(image.load(bytes.data(), bytes.size(), &error)) << error;
        expectNear(image.pixel(0, 0), 220, 0, 10);
    }
}

TEST(ImageJpegTest, TextureCacheMakesATextureOfAJpegFile) {
    TempDir dir;
    const std::string path = dir / "loading.jpg";
    ASSERT_TRUE(twoColours().saveJpegFile(path, 90));
    engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(path);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 16);
    EXPECT_EQ(texture->getPixelsHigh(), 8);
    // The cache is shared by the whole process: the texture is taken out so that no later test
    // finds it, then the pool is emptied of anything autoreleased on the way. The pointer must not
    // be used after this.
    engine::TextureCache::getInstance()->removeTexture(texture);
    engine::AutoreleasePool::getInstance()->clear();
}

}  // namespace
