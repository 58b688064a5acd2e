// Pictures packed into one texture: each picture's frame shows its own pixels, sprites of
// different pictures share one draw call and still name their pictures, and a picture
// that cannot be read is left out and still shows from its own file.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/render/Renderer.h"
#include "engine/scene/PictureAtlas.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

namespace rendertest {
namespace {

using engine::Vec2;

class PictureAtlasTest : public RenderFixture {
protected:
    void TearDown() override {
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        RenderFixture::TearDown();
    }
};

TEST_F(PictureAtlasTest, SpritesOfPackedPicturesShowTheirOwnPixelsInOneDrawCall) {
    const std::string red = writeSolidPicture("red.png", 6, 4, {255, 0, 0, 255});
    const std::string blue = writeSolidPicture("blue.png", 4, 8, {0, 0, 255, 255});
    EXPECT_EQ(engine::PictureAtlas::pack({red, "no-such-picture.png", blue}), 2);

    engine::Node* root = engine::Node::create();
    engine::Sprite* left = engine::Sprite::createWithSpriteFrameName(red);
    engine::Sprite* right = engine::Sprite::createWithSpriteFrameName(blue);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(left->getTexture(), right->getTexture());
    EXPECT_EQ(left->getContentSize().width, 6);
    EXPECT_EQ(right->getContentSize().height, 8);
    EXPECT_NE(left->getPicturePath().find("red.png"), std::string::npos);
    EXPECT_NE(right->getPicturePath().find("blue.png"), std::string::npos);
    // Scaled up, so the edges are sampled between texels: still only their own colour.
    left->setPosition(Vec2(20, 40));
    left->setScale(4);
    right->setPosition(Vec2(70, 40));
    right->setScale(4);
    root->addChild(left);
    root->addChild(right);
    const engine::Image frame = renderFrame(root);
    EXPECT_EQ(renderer_.getDrawCallsLastFrame(), 1u);
    EXPECT_TRUE(colorNear(pixelAt(frame, 20, 40), {255, 0, 0, 255}));
    EXPECT_TRUE(colorNear(pixelAt(frame, 20 + 11, 40 + 7), {255, 0, 0, 255}));  // near its corner
    EXPECT_TRUE(colorNear(pixelAt(frame, 70, 40), {0, 0, 255, 255}));
    EXPECT_TRUE(colorNear(pixelAt(frame, 70 + 7, 40 + 15), {0, 0, 255, 255}));
}

}  // namespace
}  // namespace rendertest
