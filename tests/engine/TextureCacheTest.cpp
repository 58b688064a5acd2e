// Pictures made in memory join the texture cache under a key that names no file (a
// download's URL): found again under that key, kept once, removed by it, and never
// confused with a file of the packaged assets.
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"

#include <gtest/gtest.h>

namespace {

class TextureCacheTest : public ::testing::Test {
protected:
    // The textures are autoreleased and no frame drains the pool here.
    void TearDown() override {
        cache()->removeAllTextures();
        engine::AutoreleasePool::getInstance()->clear();
    }
    static engine::TextureCache* cache() { return engine::TextureCache::getInstance(); }
};

TEST_F(TextureCacheTest, PictureFromMemoryIsKeptUnderItsKey) {
    const std::string url = "http://127.0.0.1:8080/pics/a.png";
    EXPECT_EQ(cache()->getTextureForKey(url), nullptr);
    engine::Texture2D* texture = cache()->addImage(engine::Image(3, 2), url);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 3);
    EXPECT_EQ(cache()->getTextureForKey(url), texture);
    EXPECT_EQ(cache()->addImage(engine::Image(5, 5), url), texture) << "the first one stays";
    EXPECT_EQ(cache()->getTextureCount(), 1u);
    cache()->removeTextureForKey(url);
    EXPECT_EQ(cache()->getTextureForKey(url), nullptr);
}

TEST_F(TextureCacheTest, EmptyPictureOrKeyIsRefused) {
    EXPECT_EQ(cache()->addImage(engine::Image(), "http://x/empty.png"), nullptr);
    EXPECT_EQ(cache()->addImage(engine::Image(1, 1), ""), nullptr);
    EXPECT_EQ(cache()->getTextureCount(), 0u);
}

}  // namespace
