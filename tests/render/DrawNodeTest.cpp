// Draw-node shapes: thick segments with round ends, filled and bordered polygons, clear().
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/scene/DrawNode.h"

namespace rendertest {
namespace {

using engine::Color4F;
using engine::DrawNode;
using engine::Vec2;

class DrawNodeTest : public RenderFixture {};

TEST_F(DrawNodeTest, ThickSegmentCoversItsCentreLineAndRoundEndsOnly) {
    DrawNode* node = DrawNode::create();
    node->drawSegment(Vec2(30, 40), Vec2(70, 40), 10, Color4F(0, 0, 1, 1));
    const engine::Image frame = renderFrame(node);
    for (int x = 22; x <= 78; x += 4) EXPECT_TRUE(isLit(frame, x, 40)) << "centre line at x=" << x;
    EXPECT_TRUE(isLit(frame, 50, 48));   // inside the band
    EXPECT_FALSE(isLit(frame, 50, 52));  // beyond the half-width
    EXPECT_TRUE(isLit(frame, 21, 40));   // the round cap reaches a radius past the end
    EXPECT_FALSE(isLit(frame, 22, 48));  // but a cap is round, not square
    EXPECT_FALSE(isLit(frame, 82, 40));  // the far side stays clear
    EXPECT_EQ(litBox(frame), (PixelBox{20, 30, 80, 50}));
}

TEST_F(DrawNodeTest, DiagonalSegmentFollowsItsDirection) {
    DrawNode* node = DrawNode::create();
    node->drawSegment(Vec2(20, 10), Vec2(80, 70), 4, Color4F(1, 1, 1, 1));
    const engine::Image frame = renderFrame(node);
    EXPECT_TRUE(isLit(frame, 50, 40));
    EXPECT_FALSE(isLit(frame, 80, 10));
    EXPECT_FALSE(isLit(frame, 20, 70));
}

TEST_F(DrawNodeTest, TranslucentSegmentIsEvenlyCoveredWhereCapsMeetTheBand) {
    DrawNode* node = DrawNode::create();
    node->drawSegment(Vec2(30, 40), Vec2(70, 40), 10, Color4F(0, 0, 1, 0.5f));
    const engine::Image frame = renderFrame(node);
    EXPECT_TRUE(colorNear(pixelAt(frame, 50, 40), {0, 0, 128, 255}));
    EXPECT_TRUE(colorNear(pixelAt(frame, 30, 40), {0, 0, 128, 255}));
    EXPECT_TRUE(colorNear(pixelAt(frame, 25, 40), {0, 0, 128, 255}));
}

TEST_F(DrawNodeTest, PolygonFillsItsCornersAndBorderFramesIt) {
    DrawNode* node = DrawNode::create();
    const Vec2 square[4] = {Vec2(20, 20), Vec2(60, 20), Vec2(60, 50), Vec2(20, 50)};
    node->drawPolygon(square, 4, Color4F(1, 0, 0, 1), 4, Color4F(0, 1, 0, 1));
    const engine::Image frame = renderFrame(node);
    EXPECT_TRUE(colorNear(pixelAt(frame, 40, 35), {255, 0, 0, 255}));
    EXPECT_TRUE(colorNear(pixelAt(frame, 40, 20), {0, 255, 0, 255}));
    EXPECT_EQ(litBox(frame), (PixelBox{18, 18, 62, 52}));
}

TEST_F(DrawNodeTest, PolygonWithoutBorderCoversExactlyItsArea) {
    DrawNode* node = DrawNode::create();
    const Vec2 box[4] = {Vec2(10, 10), Vec2(30, 10), Vec2(30, 25), Vec2(10, 25)};
    const Color4F highlight(0.2f, 0.4f, 0.6f, 0.5f);
    node->drawPolygon(box, 4, highlight, 0, highlight);
    const engine::Image frame = renderFrame(node);
    EXPECT_EQ(litBox(frame), (PixelBox{10, 10, 30, 25}));
    EXPECT_TRUE(colorNear(pixelAt(frame, 20, 15), {26, 51, 77, 255}));
}

TEST_F(DrawNodeTest, ClearRemovesEveryShape) {
    DrawNode* node = DrawNode::create();
    node->drawSegment(Vec2(10, 10), Vec2(50, 50), 5, Color4F(1, 1, 1, 1));
    renderFrame(node);
    node->clear();
    EXPECT_EQ(node->getVertexCount(), 0u);
    EXPECT_TRUE(litBox(renderFrame(node)).empty());
    node->drawSegment(Vec2(60, 10), Vec2(90, 10), 3, Color4F(1, 1, 1, 1));
    EXPECT_FALSE(isLit(renderFrame(node), 30, 30));
}

TEST_F(DrawNodeTest, ShapesMoveWithTheNode) {
    DrawNode* node = DrawNode::create();
    node->drawDot(Vec2(0, 0), 5, Color4F(1, 1, 1, 1));
    node->setPosition(Vec2(50, 40));
    const PixelBox box = litBox(renderFrame(node));
    EXPECT_EQ(box, (PixelBox{45, 35, 55, 45}));
}

}  // namespace
}  // namespace rendertest
