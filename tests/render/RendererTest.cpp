// The renderer's batching (and its draw-call count) and the frame read-back to PNG.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include "RenderFixture.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"

namespace rendertest {
namespace {

using engine::Vec2;

class RendererTest : public RenderFixture {};

TEST_F(RendererTest, SpritesOfOneTextureShareADrawCallUnlessTheirStateDiffers) {
    const std::string path = writeSolidPicture("dot.png", 4, 4, {255, 255, 255, 255});
    // Leaves the frame as it was: drawn with the neighbours' blend it would show.
    constexpr engine::BlendFunc kKeepDestination{GL_ZERO, GL_ONE};
    struct Case {
        const char* name;
        bool layerBetween;
        bool middleKeepsDestination;
        bool drawnByState;
        unsigned drawCalls;
    } cases[] = {
        {"one texture, one blend", false, false, false, 1},
        {"a colour layer between", true, false, false, 3},
        {"another blend in the middle", false, true, false, 3},
        // Drawn state by state: the sprites, then the layer.
        {"a colour layer between, drawn by state", true, false, true, 2},
        {"another blend in the middle, drawn by state", false, true, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Node* root = engine::Node::create();
        root->setDrawnByState(c.drawnByState);
        for (int i = 0; i < 3; ++i) {
            engine::Sprite* sprite = engine::Sprite::create(path);
            sprite->setPosition(Vec2(10.0f + 20 * i, 10));
            if (c.middleKeepsDestination && i == 1) sprite->setBlendFunc(kKeepDestination);
            root->addChild(sprite);
            if (c.layerBetween && i == 0) {
                root->addChild(engine::LayerColor::create(engine::Color4B(255, 0, 0, 255), 5, 5));
            }
        }
        const engine::Image frame = renderFrame(root);
        EXPECT_EQ(renderer_.getDrawCallsLastFrame(), c.drawCalls);
        EXPECT_EQ(isLit(frame, 30, 10), !c.middleKeepsDestination);  // its own blend
        EXPECT_TRUE(isLit(frame, 50, 10));  // the last sprite was drawn too
        if (c.layerBetween) {
            EXPECT_TRUE(colorNear(pixelAt(frame, 2, 2), {255, 0, 0, 255}));
        }
    }
}

TEST_F(RendererTest, OwnGLCallsThroughTheStateCacheKeepThePaintersOrder) {
    // A node drawing with its own GL calls (as the game's line renderer does) changes
    // state through GLStateCache; the pending batch below it must be drawn first.
    struct OwnGLNode : engine::Node {
        void draw(engine::Renderer& renderer, const engine::AffineTransform&) override {
            engine::GLProgram* program =
                engine::ShaderCache::getInstance()->getProgram("ShaderPositionColor");
            program->use();
            program->setUniformsForBuiltins();
            engine::GLStateCache::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            engine::GLStateCache::enableVertexAttribs(engine::kVertexAttribFlagPosition |
                                                      engine::kVertexAttribFlagColor);
            const float positions[] = {0, 0, 100, 0, 0, 80, 100, 80};
            const uint8_t colors[] = {0, 255, 0, 255, 0, 255, 0, 255,
                                      0, 255, 0, 255, 0, 255, 0, 255};
            glVertexAttribPointer(engine::kVertexAttribPosition, 2, GL_FLOAT, GL_FALSE, 0,
                                  positions);
            glVertexAttribPointer(engine::kVertexAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0,
                                  colors);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            renderer.addDrawCalls(1);
        }
    };
    // Also inside a subtree drawn state by state: what it holds is drawn first.
    for (bool drawnByState : {false, true}) {
        SCOPED_TRACE(drawnByState ? "drawn by state" : "in tree order");
        engine::Node* root = engine::Node::create();
        root->setDrawnByState(drawnByState);
        root->addChild(engine::LayerColor::create(engine::Color4B(255, 0, 0, 255), 100, 80));
        OwnGLNode* own = new OwnGLNode();
        own->init();
        own->autorelease();
        root->addChild(own);
        const engine::Image frame = renderFrame(root);
        EXPECT_TRUE(colorNear(pixelAt(frame, 50, 40), {0, 255, 0, 255}));
        EXPECT_EQ(renderer_.getDrawCallsLastFrame(), 2u);
    }
}

TEST_F(RendererTest, FrameCaptureWritesTheFrameTopRowFirst) {
    engine::LayerColor* bottom =
        engine::LayerColor::create(engine::Color4B(0, 0, 255, 255), 100, 10);
    renderFrame(bottom);
    const std::string path = fixtureDir_ / "shot.png";
    std::string error;
    ASSERT_TRUE(engine::FrameCapture::saveToPng(path, kWidth, kHeight, &error)) << error;
    engine::Image shot;
    ASSERT_TRUE(shot.loadPngFile(path, &error)) << error;
    ASSERT_EQ(shot.width, kWidth);
    ASSERT_EQ(shot.height, kHeight);
    EXPECT_EQ(shot.pixel(5, kHeight - 1)[2], 255);  // the bottom band is the last row
    EXPECT_EQ(shot.pixel(5, 0)[2], 0);
    EXPECT_FALSE(engine::FrameCapture::saveToPng(fixtureDir_ / "none.png", 0, 0, &error));
}

}  // namespace
}  // namespace rendertest
