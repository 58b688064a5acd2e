// The cached drawing node against drawing the same children directly, in a real GLES2
// context: the frame is the same to the pixel at whole and fractional scales, the second
// frame shows the texture without drawing the children again, and the children are drawn
// again after a change below the node, a new world size and a lost context. The render
// texture refuses a size GL cannot take.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/platform/desktop/FontconfigFontLookup.h"
#include "engine/render/FontLookup.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/CachedDrawingNode.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"

namespace rendertest {
namespace {

using engine::Color4B;
using engine::Color4F;
using engine::Rect;
using engine::Size;
using engine::Vec2;

// A backdrop over the whole world, and over it a cached area with an opaque background,
// soft translucent lines, a label and a clipped disc: what the play screen's grid is made
// of, on an area whose edges fall between pixels.
class CachedDrawingNodeTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        engine::FontconfigFontLookup::install();
        root = engine::Node::create();
        engine::LayerColor* backdrop =
            engine::LayerColor::create(Color4B(231, 200, 120, 255), 200, 200);
        root->addChild(backdrop);
        cached = engine::CachedDrawingNode::create(kArea);
        root->addChild(cached);
        engine::LayerColor* background = engine::LayerColor::create(
            Color4B(255, 255, 255, 255), kArea.size.width, kArea.size.height);
        background->setPosition(kArea.origin);
        cached->addChild(background, -1);
        lines = engine::DrawNode::create();
        lines->drawSegment(Vec2(18, 20), Vec2(60, 50), 7, Color4F(0.95f, 0.38f, 0.29f, 0.45f));
        cached->addChild(lines);
        engine::LabelTTF* label = engine::LabelTTF::create("Qg", "Helvetica-Bold", 17);
        label->setPosition(Vec2(40.3f, 33.7f));
        cached->addChild(label, 1);
        engine::ClippingNode* clip = engine::ClippingNode::create(Rect(50, 15, 12, 9));
        engine::DrawNode* disc = engine::DrawNode::create();
        disc->drawDot(Vec2(55, 18), 8, Color4F(0.2f, 0.4f, 1.0f, 0.8f));
        clip->addChild(disc);
        cached->addChild(clip, 2);
    }
    void TearDown() override {
        engine::setFontLookup(nullptr);
        RenderFixture::TearDown();
    }

    // The frame with the children drawn directly, then as the cache shows them.
    engine::Image direct(const Size& world) {
        cached->setCachingEnabled(false);
        const engine::Image frame = renderFrame(root, world);
        EXPECT_FALSE(cached->drewFromCache());
        cached->setCachingEnabled(true);
        return frame;
    }
    engine::Image fromCache(const Size& world) {
        const engine::Image frame = renderFrame(root, world);
        EXPECT_TRUE(cached->drewFromCache());
        return frame;
    }

    static constexpr Rect kArea{10.3f, 7.6f, 61.5f, 50.2f};
    engine::Node* root = nullptr;
    engine::CachedDrawingNode* cached = nullptr;
    engine::DrawNode* lines = nullptr;
};

TEST_F(CachedDrawingNodeTest, ShowsThePixelsOfTheDirectDrawingAtEveryScale) {
    const Size worlds[] = {{100, 80}, {90, 70}, {130, 97}, {77, 80}};
    for (const Size& world : worlds) {
        const engine::Image expected = direct(world);
        ASSERT_FALSE(litBox(expected).empty());
        EXPECT_EQ(fromCache(world).rgba, expected.rgba) << world.width << " x " << world.height;
    }
}

TEST_F(CachedDrawingNodeTest, LaterFramesShowTheTextureWithoutDrawingTheChildren) {
    const engine::Image first = fromCache(Size(90, 70));
    const unsigned redraws = cached->getRedrawCount();
    EXPECT_EQ(fromCache(Size(90, 70)).rgba, first.rgba);
    EXPECT_EQ(fromCache(Size(90, 70)).rgba, first.rgba);
    EXPECT_EQ(cached->getRedrawCount(), redraws);
    EXPECT_EQ(cached->getRenderTexture()->getFramebuffersMade(), 1u);
}

TEST_F(CachedDrawingNodeTest, AChangeBelowTheNodeDrawsTheChildrenAgain) {
    fromCache(Size(90, 70));
    const unsigned redraws = cached->getRedrawCount();
    lines->drawSegment(Vec2(20, 50), Vec2(62, 22), 7, Color4F(0.35f, 0.7f, 0.96f, 0.45f));
    const engine::Image changed = fromCache(Size(90, 70));
    EXPECT_EQ(cached->getRedrawCount(), redraws + 1);
    EXPECT_EQ(changed.rgba, direct(Size(90, 70)).rgba);
}

TEST_F(CachedDrawingNodeTest, ANewWorldSizeOrAMovedAncestorDrawsTheChildrenAgain) {
    struct Case {
        const char* change;
        Size world;
        Vec2 rootAt;
    };
    // The same area size on the frame in the second case: only its place tells.
    const Case cases[] = {{"a wider world", {130, 97}, {0, 0}},
                          {"the root moved a tenth of a pixel", {100, 80}, {0.1f, 0.15f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        root->setPosition(Vec2(0, 0));
        fromCache(Size(100, 80));
        const unsigned redraws = cached->getRedrawCount();
        root->setPosition(c.rootAt);
        const engine::Image changed = fromCache(c.world);
        EXPECT_EQ(cached->getRedrawCount(), redraws + 1);
        EXPECT_EQ(changed.rgba, direct(c.world).rgba);
    }
}

TEST_F(CachedDrawingNodeTest, ANewContextGetsANewFramebufferAndTheChildrenDrawnAgain) {
    const engine::Image before = fromCache(Size(90, 70));
    const unsigned redraws = cached->getRedrawCount();
    replaceContext();
    recoverLikeTheApplication();
    const engine::Image after = fromCache(Size(90, 70));
    EXPECT_EQ(cached->getRedrawCount(), redraws + 1);
    EXPECT_EQ(cached->getRenderTexture()->getFramebuffersMade(), 2u);
    EXPECT_EQ(after.rgba, before.rgba);
}

TEST_F(CachedDrawingNodeTest, TheTextureIsUsedOnlyWhereItPays) {
    const Size world(90, 70);
    // Its children cost a handful of draw calls: below a threshold above that they are
    // drawn directly; with two more lines the texture is used.
    renderFrame(root, world);
    const unsigned cost = cached->getChildDrawCalls();
    ASSERT_GT(cost, 0u);
    cached->setDrawCallsWorthATexture(cost + 2);
    renderFrame(root, world);
    EXPECT_FALSE(cached->drewFromCache());
    for (int i = 0; i < 2; ++i) {
        engine::DrawNode* more = engine::DrawNode::create();
        more->drawSegment(Vec2(20, 40 + i * 5.0f), Vec2(50, 40), 3, Color4F(0, 0, 1, 0.5f));
        cached->addChild(more);
    }
    renderFrame(root, world);
    EXPECT_EQ(cached->getChildDrawCalls(), cost + 2);
    fromCache(world);
    // Where frames paint only what changed, the children are drawn directly.
    renderer_.setPaintsInPart(true);
    renderFrame(root, world);
    EXPECT_FALSE(cached->drewFromCache());
    renderer_.setPaintsInPart(false);
}

TEST_F(CachedDrawingNodeTest, TheRenderTextureRefusesASizeGLCannotTake) {
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    engine::RenderTexture* target = cached->getRenderTexture();
    EXPECT_FALSE(target->prepare(largest + 1, 4));
    EXPECT_FALSE(target->prepare(0, 4));
    EXPECT_EQ(target->getFramebuffersMade(), 0u);
    EXPECT_TRUE(target->prepare(8, 4));
    EXPECT_FALSE(target->holdsDrawing());
    EXPECT_EQ(target->getPixelsWide(), 8);
}

}  // namespace
}  // namespace rendertest
