// Sprites land where anchor and position say, show their frame's rectangle, mirror on
// request, and take tint and opacity with premultiplied alpha.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/platform/GLView.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace rendertest {
namespace {

using engine::Rect;
using engine::Sprite;
using engine::Vec2;

// Draws single sprites over a black frame and checks the box they light and the colours inside it.
// Many tests use one picture, red on the left and blue on the right, so the box proves place and
// size while the colours prove which part is shown and which way round. The sprite itself is the
// root given to renderFrame, so its position is directly in world points. Tests that change the
// shared frame cache or the view's scale factor put them back themselves, since the fixture's
// TearDown does not.
class SpriteTest : public RenderFixture {
protected:
    // 20 x 10: the left half red, the right half blue.
    std::string writeRedBluePicture() {
        engine::Image picture(20, 10);
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 20; ++x) {
                uint8_t* p = picture.pixel(x, y);
                p[0] = x < 10 ? 255 : 0;
                // Column 9 is the last red one and column 10 the first blue one.
                p[2] = x < 10 ? 0 : 255;
                p[3] = 255;
            }
        }
        return writePicture("redblue.png", picture);
    }
};

TEST_F(SpriteTest, LandsWhereAnchorAndPositionSay) {
    const std::string path = writeRedBluePicture();
    // The box starts at position minus anchor times size: anchor (1, 1) gives 50 - 20 = 30 and 40
    // - 10 = 30, and the centre anchor gives 50 - 10 = 40 and 40 - 5 = 35.
    struct Case {
        Vec2 anchor;
        Vec2 position;
        PixelBox expected;
    } cases[] = {
        {Vec2(0.5f, 0.5f), Vec2(50, 40), {40, 35, 60, 45}},
        {Vec2(0, 0), Vec2(50, 40), {50, 40, 70, 50}},
        {Vec2(1, 1), Vec2(50, 40), {30, 30, 50, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "anchor " << c.anchor.x << "," << c.anchor.y);
        Sprite* sprite = Sprite::create(path);
        ASSERT_NE(sprite, nullptr);
        sprite->setAnchorPoint(c.anchor);
        sprite->setPosition(c.position);
        const engine::Image frame = renderFrame(sprite);
        EXPECT_EQ(litBox(frame), c.expected);
        EXPECT_TRUE(
            colorNear(pixelAt(frame, c.expected.x0 + 1, c.expected.y0 + 1), {255, 0, 0, 255}));
        // x1 is exclusive, so x1 - 2 is one pixel inside the right edge; for the centred sprite
        // that is column 58.
        EXPECT_TRUE(
            colorNear(pixelAt(frame, c.expected.x1 - 2, c.expected.y0 + 1), {0, 0, 255, 255}));
    }
}

TEST_F(SpriteTest, MirroredSpriteSwapsItsHalves) {
    Sprite* sprite = Sprite::create(writeRedBluePicture());
    ASSERT_NE(sprite, nullptr);
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setPosition(Vec2(10, 10));
    // Mirroring happens within the sprite's own rectangle: the box stays at 10..30 and only the
    // colours change sides about x = 20.
    sprite->setFlippedX(true);
    const engine::Image frame = renderFrame(sprite);
    EXPECT_EQ(litBox(frame), (PixelBox{10, 10, 30, 20}));
    EXPECT_TRUE(colorNear(pixelAt(frame, 12, 15), {0, 0, 255, 255}));
    EXPECT_TRUE(colorNear(pixelAt(frame, 27, 15), {255, 0, 0, 255}));
}

TEST_F(SpriteTest, TextureRectangleChoosesThePartShown) {
    // The rectangle is in picture pixels and covers exactly the blue half; the content size must
    // follow it rather than the 20-pixel width.
    Sprite* sprite = Sprite::create(writeRedBluePicture(), Rect(10, 0, 10, 10));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize().width, 10);
    sprite->setAnchorPoint(Vec2(0, 0));
    const engine::Image frame = renderFrame(sprite);
    EXPECT_EQ(litBox(frame), (PixelBox{0, 0, 10, 10}));
    EXPECT_TRUE(colorNear(pixelAt(frame, 1, 1), {0, 0, 255, 255}));
}

TEST_F(SpriteTest, TintAndOpacityScaleTheTexture) {
    Sprite* sprite = Sprite::create(writeSolidPicture("white.png", 10, 10, {255, 255, 255, 255}));
    ASSERT_NE(sprite, nullptr);
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setColor(engine::Color3B(0, 255, 0));
    sprite->setOpacity(128);
    // White times the green tint leaves (0, 255, 0), and opacity 128 scales that to 255 * 128 /
    // 255 = 128 over black.
    EXPECT_TRUE(colorNear(pixelAt(renderFrame(sprite), 5, 5), {0, 128, 0, 255}));
}

TEST_F(SpriteTest, TranslucentPicturesBlendAsStraightAlpha) {
    // A half-transparent white picture over black must give mid grey, not white (which is
    // what premultiplying twice, or not at all, would show).
    Sprite* sprite =
        Sprite::create(writeSolidPicture("halfwhite.png", 10, 10, {255, 255, 255, 128}));
    ASSERT_NE(sprite, nullptr);
    sprite->setAnchorPoint(Vec2(0, 0));
    // Multiplied by alpha once, white becomes 255 * 128 / 255 = 128; the black behind it adds
    // nothing.
    EXPECT_TRUE(colorNear(pixelAt(renderFrame(sprite), 5, 5), {128, 128, 128, 255}));
}

TEST_F(SpriteTest, FramesAreSharedAndSizedWithoutGL) {
    const std::string path = writeRedBluePicture();
    Sprite* first = Sprite::create(path);
    ASSERT_NE(first, nullptr);
    // Built from the first sprite's frame, so it must take over both the texture and the 20 x 10
    // size without naming the file.
    Sprite* second = Sprite::createWithSpriteFrame(first->getSpriteFrame());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getTexture(), first->getTexture());
    EXPECT_EQ(second->getContentSize().width, 20);
    EXPECT_EQ(second->getContentSize().height, 10);

    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    // No sheet is loaded here: a picture's path serves as the frame name, and the cache makes a
    // frame from the file.
    engine::SpriteFrame* byName = cache->getSpriteFrameByName(path);
    ASSERT_NE(byName, nullptr);
    // The same pointer again shows that the second lookup found the stored frame instead of making
    // another.
    EXPECT_EQ(cache->getSpriteFrameByName(path), byName);
    EXPECT_EQ(byName->getTexture(), engine::TextureCache::getInstance()->addImage(path));
    cache->removeSpriteFrames();
}

TEST_F(SpriteTest, HighResolutionArtShowsAtItsPointSize) {
    engine::GLView* view = engine::GLView::getInstance();
    // At a factor of 2, two picture pixels make one point, so the 20 x 10 picture shows as 10 x 5
    // points.
    view->setContentScaleFactor(2.0f);
    Sprite* sprite = Sprite::create(writeRedBluePicture());
    ASSERT_NE(sprite, nullptr);
    sprite->setAnchorPoint(Vec2(0, 0));
    const engine::Image frame = renderFrame(sprite);
    // The view outlives the test, so the factor goes back to 1 before the checks but after the
    // drawing, which needs it. The sizes below still hold because the sprite took its size while
    // the factor was 2.
    view->setContentScaleFactor(1.0f);
    EXPECT_EQ(sprite->getContentSize().width, 10);
    EXPECT_EQ(sprite->getContentSize().height, 5);
    EXPECT_EQ(litBox(frame), (PixelBox{0, 0, 10, 5}));
    EXPECT_TRUE(colorNear(pixelAt(frame, 1, 1), {255, 0, 0, 255}));
    // The blue half now starts at x = 5, so column 8 lies well inside it.
    EXPECT_TRUE(colorNear(pixelAt(frame, 8, 1), {0, 0, 255, 255}));
}

TEST_F(SpriteTest, MissingOrBrokenPictureGivesNoSprite) {
    EXPECT_EQ(Sprite::create(fixtureDir_ / "absent.png"), nullptr);
    const std::string broken = fixtureDir_ / "broken.png";
    FILE* file = std::fopen(broken.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // This file exists and opens, so the refusal has to come from decoding its contents, unlike
    // the absent file above.
    std::fputs("not a picture", file);
    std::fclose(file);
    EXPECT_EQ(Sprite::create(broken), nullptr);
    // The name matches neither a cached frame nor a picture file, so there is nothing to fall back
    // on.
    EXPECT_EQ(Sprite::createWithSpriteFrameName("no such frame"), nullptr);
}

}  // namespace
}  // namespace rendertest
