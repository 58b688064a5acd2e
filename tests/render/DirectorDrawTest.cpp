// Frames drawn by the director through the shared GL view: the design resolution is
// letterboxed into the frame, clipping goes through the view's viewport and scale, and
// primitive drawing lands where its world points say.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/base/Director.h"
#include "engine/platform/GLView.h"
#include "engine/platform/desktop/FontconfigFontLookup.h"
#include "engine/render/DrawPrimitives.h"
#include "engine/render/FontLookup.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

namespace rendertest {
namespace {

using engine::Color4B;
using engine::Director;
using engine::GLView;
using engine::LayerColor;
using engine::Rect;
using engine::Vec2;

class DirectorDrawTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        view_ = GLView::getInstance();
        view_->setFrameSize(kWidth, kHeight);
        // 50 x 50 points shown whole in 100 x 80 pixels: 1.6 pixels per point, with
        // 10-pixel bars left and right.
        view_->setDesignResolutionSize(50, 50, engine::ResolutionPolicy::ShowAll);
        view_->setContextReady(true);
        Director::getInstance()->setOpenGLView(view_);
    }
    void TearDown() override {
        view_->setContextReady(false);
        Director::getInstance()->reset();
        RenderFixture::TearDown();
    }
    engine::Image drawOneFrame(engine::Scene* scene) {
        Director::getInstance()->runWithScene(scene);
        Director::getInstance()->mainLoop();
        engine::Image frame;
        EXPECT_TRUE(engine::FrameCapture::readPixels(0, 0, kWidth, kHeight, &frame));
        return frame;
    }
    GLView* view_ = nullptr;
};

TEST_F(DirectorDrawTest, DesignResolutionIsLetterboxedIntoTheFrame) {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(LayerColor::create(Color4B(255, 255, 255, 255)));  // the window, 50 x 50
    EXPECT_EQ(litBox(drawOneFrame(scene)), (PixelBox{10, 0, 90, 80}));
}

TEST_F(DirectorDrawTest, ClipRectangleGoesThroughTheViewportAndScale) {
    engine::Scene* scene = engine::Scene::create();
    engine::ClippingNode* clip = engine::ClippingNode::create(Rect(0, 0, 25, 25));
    clip->setPosition(Vec2(20, 20));  // does not move the clip
    LayerColor* cover = LayerColor::create(Color4B(255, 255, 255, 255), 50, 50);
    cover->setPosition(Vec2(-20, -20));  // the whole window, in world points
    clip->addChild(cover);
    scene->addChild(clip);
    EXPECT_EQ(litBox(drawOneFrame(scene)), (PixelBox{10, 0, 50, 40}));
}

TEST_F(DirectorDrawTest, PrimitivesDrawInWorldPoints) {
    struct Primitives : engine::Node {
        void draw(engine::Renderer& renderer, const engine::AffineTransform&) override {
            engine::DrawPrimitives::drawSolidRect(renderer, Vec2(0, 0), Vec2(10, 10),
                                                  engine::Color4F(1, 0, 0, 1));
            engine::DrawPrimitives::drawRect(renderer, Vec2(25, 25), Vec2(50, 50), 5,
                                             engine::Color4F(0, 1, 0, 1));
            engine::DrawPrimitives::drawLine(renderer, Vec2(0, 20), Vec2(20, 20), 2.5f,
                                             engine::Color4F(0, 0, 1, 1));
        }
    };
    engine::DrawPrimitives::init();
    engine::Scene* scene = engine::Scene::create();
    Primitives* primitives = new Primitives();
    primitives->init();
    primitives->autorelease();
    scene->addChild(primitives);
    const engine::Image frame = drawOneFrame(scene);
    EXPECT_TRUE(colorNear(pixelAt(frame, 14, 4), {255, 0, 0, 255}));  // solid rect
    EXPECT_FALSE(isLit(frame, 30, 20));
    EXPECT_TRUE(colorNear(pixelAt(frame, 52, 42), {0, 255, 0, 255}));  // outline edge
    EXPECT_FALSE(isLit(frame, 70, 60));                                // outline's inside
    EXPECT_TRUE(colorNear(pixelAt(frame, 20, 32), {0, 0, 255, 255}));  // line
    EXPECT_FALSE(isLit(frame, 20, 36));
}

// A glyph written into an atlas page after the frame began drawing makes the GL wait for
// the draws queued before it, so the director has every visible label place its glyphs
// first: on the first frame, and on a frame after a text changed or a label showed.
TEST_F(DirectorDrawTest, LabelsRenderTheirGlyphsBeforeTheFrameStartsDrawing) {
    engine::FontconfigFontLookup::install();
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(LayerColor::create(Color4B(255, 255, 255, 255)));  // drawn first
    // A size no other test uses, so every glyph is new to the process-wide atlas.
    engine::LabelTTF* shown = engine::LabelTTF::create("QUIZ", "Helvetica-Bold", 23.5f);
    engine::LabelTTF* hidden = engine::LabelTTF::create("JAM", "Helvetica-Bold", 23.5f);
    shown->setPosition(Vec2(25, 30));
    hidden->setPosition(Vec2(25, 10));
    hidden->setVisible(false);
    scene->addChild(shown);
    scene->addChild(hidden);
    const engine::GlyphAtlas* atlas = engine::GlyphAtlas::getInstance();
    const size_t before = atlas->getGlyphsRenderedWhileDrawing();

    drawOneFrame(scene);
    EXPECT_EQ(shown->getGlyphQuadCount(), 4u);
    EXPECT_EQ(hidden->getGlyphQuadCount(), 0u) << "a hidden label renders nothing";
    shown->setString("VEXT");
    hidden->setVisible(true);
    Director::getInstance()->mainLoop();
    EXPECT_EQ(shown->getGlyphQuadCount(), 4u);
    EXPECT_EQ(hidden->getGlyphQuadCount(), 3u);
    EXPECT_EQ(atlas->getGlyphsRenderedWhileDrawing(), before);
    engine::setFontLookup(nullptr);
}

}  // namespace
}  // namespace rendertest
