// Scissor clipping: children show only inside the clip rectangle, which is in world
// points (the node's position does not move it), goes through the view's scale, and
// intersects with an enclosing clip.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/LayerColor.h"

namespace rendertest {
namespace {

using engine::ClippingNode;
using engine::Color4B;
using engine::LayerColor;
using engine::Rect;
using engine::Vec2;

class ClippingNodeTest : public RenderFixture {
protected:
    // A clip node holding a layer much larger than the frame.
    ClippingNode* clipOverFullLayer(const Rect& clip) {
        ClippingNode* node = ClippingNode::create(clip);
        LayerColor* layer = LayerColor::create(Color4B(255, 255, 255, 255), 400, 400);
        layer->setPosition(Vec2(-200, -200));
        node->addChild(layer);
        return node;
    }
};

TEST_F(ClippingNodeTest, ChildrenShowOnlyInsideTheRectangleWhereverTheNodeIs) {
    const Vec2 positions[] = {Vec2(0, 0), Vec2(37, -15), Vec2(-60, 90)};
    for (const Vec2& position : positions) {
        SCOPED_TRACE(testing::Message() << "node at " << position.x << "," << position.y);
        // A band like the category list's: the full width, between y = 22 and y = 52.
        ClippingNode* node = clipOverFullLayer(Rect(0, 22, 100, 30));
        node->setPosition(position);
        EXPECT_EQ(litBox(renderFrame(node)), (PixelBox{0, 22, 100, 52}));
    }
}

TEST_F(ClippingNodeTest, ClipFollowsTheViewScale) {
    // A 50 x 40 point world on the 100 x 80 pixel frame: every point is two pixels.
    ClippingNode* node = clipOverFullLayer(Rect(10, 5, 20, 10));
    EXPECT_EQ(litBox(renderFrame(node, engine::Size(50, 40))), (PixelBox{20, 10, 60, 30}));
}

TEST_F(ClippingNodeTest, NestedClipsIntersect) {
    ClippingNode* outer = ClippingNode::create(Rect(10, 10, 50, 50));
    ClippingNode* inner = clipOverFullLayer(Rect(40, 30, 50, 40));
    outer->addChild(inner);
    LayerColor* afterInner = LayerColor::create(Color4B(255, 0, 0, 255), 100, 5);
    afterInner->setPosition(Vec2(0, 12));
    outer->addChild(afterInner);
    const engine::Image frame = renderFrame(outer);
    EXPECT_TRUE(isLit(frame, 50, 50));   // inside both
    EXPECT_FALSE(isLit(frame, 70, 50));  // inside the inner clip only
    EXPECT_FALSE(isLit(frame, 20, 50));  // inside the outer clip only
    // Once the inner clip ends, the outer one still holds.
    EXPECT_TRUE(colorNear(pixelAt(frame, 20, 14), {255, 0, 0, 255}));
    EXPECT_FALSE(isLit(frame, 5, 14));
    EXPECT_FALSE(isLit(frame, 70, 14));
}

TEST_F(ClippingNodeTest, DrawingAfterTheClipIsNotClipped) {
    engine::Node* root = engine::Node::create();
    root->addChild(clipOverFullLayer(Rect(0, 0, 10, 10)));
    LayerColor* after = LayerColor::create(Color4B(0, 255, 0, 255), 10, 10);
    after->setPosition(Vec2(80, 60));
    root->addChild(after);
    const engine::Image frame = renderFrame(root);
    EXPECT_TRUE(isLit(frame, 5, 5));
    EXPECT_TRUE(colorNear(pixelAt(frame, 85, 65), {0, 255, 0, 255}));
    EXPECT_FALSE(isLit(frame, 50, 40));
}

TEST_F(ClippingNodeTest, InvisibleClipDrawsNothing) {
    ClippingNode* node = clipOverFullLayer(Rect(0, 0, 100, 80));
    node->setVisible(false);
    EXPECT_TRUE(litBox(renderFrame(node)).empty());
    EXPECT_EQ(node->getContentSize().width, 100);
}

}  // namespace
}  // namespace rendertest
