// Real pixels of a clipped band like the category list's: a clip node over a scrolled
// layer of tiles shows them only inside its rectangle, wherever the layer has moved them,
// and the rectangle takes the scale of the clip node's ancestors.
#include <gtest/gtest.h>

#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "render/RenderFixture.h"
#include "widgets/ClipNode.h"
#include "widgets/ScrollLayer.h"

namespace rendertest {
namespace {

TEST_F(RenderFixture, ClipBandShowsTheScrolledTilesOnlyInsideIt) {
    // The band (0, 22, W, H - 32) of a 100 x 80 window.
    ClipNode* band = ClipNode::create();
    band->setClipRect(engine::Rect(0, 22, kWidth, kHeight - 32));
    EXPECT_EQ(band->getContentSize(), engine::Size(kWidth, kHeight - 32));
    ScrollLayer* scroller = ScrollLayer::create();
    band->addChild(scroller);
    // Tiles 8 points high every 10 points, from far below the band to far above it.
    for (int i = -10; i < 20; ++i) {
        engine::LayerColor* tile =
            engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), kWidth, 8);
        tile->setPosition(0, 10.0f * i);
        scroller->addChild(tile);
    }
    for (float scrolled : {0.0f, 37.0f, -55.0f}) {
        SCOPED_TRACE(testing::Message() << "scrolled by " << scrolled);
        scroller->setScrollPosition(scrolled);
        band->setPosition(13, -40);  // the node's own position does not move the band
        const engine::Image frame = renderFrame(band);
        const PixelBox lit = litBox(frame);
        EXPECT_GE(lit.y0, 22);
        EXPECT_LE(lit.y1, 70);
        EXPECT_FALSE(isLit(frame, 50, 20));
        EXPECT_FALSE(isLit(frame, 50, 72));
    }
}

TEST_F(RenderFixture, TilesOutsideTheScrollersClipRegionAreNotDrawn) {
    ClipNode* band = ClipNode::create();
    band->setClipRect(engine::Rect(0, 22, kWidth, 30));
    ScrollLayer* scroller = ScrollLayer::create();
    band->addChild(scroller);
    // Ten tiles 10 points apart; each submission counted on its own.
    renderer_.setBatchingEnabled(false);
    for (int i = 0; i < 10; ++i) {
        engine::LayerColor* tile = engine::LayerColor::create(
            engine::Color4B(static_cast<uint8_t>(25 * i), 255, 0, 255), kWidth, 8);
        tile->setPosition(0, 10.0f * i);
        scroller->addChild(tile);
    }
    const engine::Image whole = renderFrame(band);
    const unsigned allDrawn = renderer_.getDrawCallsLastFrame();
    scroller->setParentClipRegion(engine::Rect(0, 22, kWidth, 30));
    const engine::Image culled = renderFrame(band);
    // Tiles at 20 .. 50 touch the band; the other six are left out, the picture is the same.
    EXPECT_EQ(allDrawn, 10u);
    EXPECT_EQ(renderer_.getDrawCallsLastFrame(), 4u);
    EXPECT_EQ(litBox(culled), litBox(whole));
    EXPECT_EQ(culled.rgba, whole.rgba);
}

// The clip rectangle is scaled by the node's ancestors: under a node scaled by one half
// the band of (0, 20, 60, 40) shows at (0, 10, 30, 20) on the screen. A rotation of an
// ancestor keeps the rectangle upright and of its scaled size. A white layer far larger
// than the window, under the clip, lights exactly the clipped box.
TEST_F(RenderFixture, ClipRectangleFollowsItsAncestorsScaleWhateverTheirRotation) {
    struct Case {
        float scale, rotation;
        PixelBox lit;
    };
    const Case cases[] = {
        {1.0f, 0.0f, {0, 20, 60, 60}},    {0.5f, 0.0f, {0, 10, 30, 30}},
        {1.0f, 90.0f, {0, 20, 60, 60}},   {0.5f, 30.0f, {0, 10, 30, 30}},
        {2.0f, -45.0f, {0, 40, 100, 80}},  // the scaled box reaches past the window
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << ", rotation " << c.rotation);
        engine::Node* ancestor = engine::Node::create();
        ancestor->setScale(c.scale);
        ancestor->setRotation(c.rotation);
        engine::Node* middle = engine::Node::create();
        ancestor->addChild(middle);
        ClipNode* clip = ClipNode::create();
        clip->setClipRect(engine::Rect(0, 20, 60, 40));
        middle->addChild(clip);
        engine::LayerColor* white = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255),
                                                               8 * kWidth, 8 * kHeight);
        white->setPosition(-4 * kWidth, -4 * kHeight);
        clip->addChild(white);
        EXPECT_EQ(litBox(renderFrame(ancestor)), c.lit);
    }
}

}  // namespace
}  // namespace rendertest
