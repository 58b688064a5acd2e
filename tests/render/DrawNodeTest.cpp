// Draw-node shapes: thick segments with round ends, filled and bordered polygons, clear(),
// and their one-pixel soft edges at any scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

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

// ---- Soft edges ----------------------------------------------------------------------

// A shape in white whose top edge crosses the column x = 50 at y = 50.25 screen pixels,
// drawn at some design-to-surface scale (the world is designSize points on the 100 x 80
// pixel frame) and node scale.
struct EdgeCase {
    const char* name;
    engine::Size designSize;
    float nodeScale;
    std::function<void(DrawNode*)> drawShape;
};

const Color4F kWhite(1, 1, 1, 1);
constexpr float kEdgePixel = 50.25f;

// What a one-pixel soft edge gives the pixel row y: the part of the ramp from
// kEdgePixel - 0.5 to kEdgePixel + 0.5 that lies above its centre.
int expectedEdgeLevel(int y) {
    const float covered = std::min(1.0f, std::max(0.0f, kEdgePixel - static_cast<float>(y)));
    return static_cast<int>(std::lround(covered * 255));
}

TEST_F(DrawNodeTest, EdgesFadeOutOverOneScreenPixelAtAnyScale) {
    const Vec2 square[4] = {Vec2(30, 30), Vec2(70, 30), Vec2(70, 50.25f), Vec2(30, 50.25f)};
    const Vec2 clockwise[4] = {Vec2(30, 30), Vec2(30, 50.25f), Vec2(70, 50.25f), Vec2(70, 30)};
    const Vec2 framed[4] = {Vec2(30, 30), Vec2(70, 30), Vec2(70, 48.25f), Vec2(30, 48.25f)};
    const EdgeCase cases[] = {
        {"segment, design = surface",
         {100, 80},
         1,
         [](DrawNode* n) { n->drawSegment(Vec2(20, 40.25f), Vec2(80, 40.25f), 10, kWhite); }},
        {"segment, design half the surface",
         {50, 40},
         1,
         [](DrawNode* n) { n->drawSegment(Vec2(10, 20.125f), Vec2(40, 20.125f), 5, kWhite); }},
        {"segment, design twice the surface",
         {200, 160},
         1,
         [](DrawNode* n) { n->drawSegment(Vec2(40, 80.5f), Vec2(160, 80.5f), 20, kWhite); }},
        {"segment on a node scaled by 2",
         {100, 80},
         2,
         [](DrawNode* n) { n->drawSegment(Vec2(10, 20.125f), Vec2(40, 20.125f), 5, kWhite); }},
        {"disc", {100, 80}, 1, [](DrawNode* n) { n->drawDot(Vec2(50, 30.25f), 20, kWhite); }},
        {"polygon without border",
         {100, 80},
         1,
         [&](DrawNode* n) { n->drawPolygon(square, 4, kWhite, 0, kWhite); }},
        {"polygon wound clockwise",
         {100, 80},
         1,
         [&](DrawNode* n) { n->drawPolygon(clockwise, 4, kWhite, 0, kWhite); }},
        {"polygon's border",
         {100, 80},
         1,
         [&](DrawNode* n) { n->drawPolygon(framed, 4, kWhite, 4, kWhite); }},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        DrawNode* node = DrawNode::create();
        c.drawShape(node);
        node->setScale(c.nodeScale);
        renderFrame(node);  // first at one point per pixel: the scale changes after a draw
        const engine::Image frame = renderFrame(node, c.designSize);
        int partial = 0;
        for (int y = 46; y <= 54; ++y) {
            const int level = pixelAt(frame, 50, y).g;
            EXPECT_NEAR(level, expectedEdgeLevel(y), 16) << "row " << y;
            if (level > 8 && level < 247) ++partial;
        }
        // Full, partly covered, clear: the edge falls off in more than one step.
        EXPECT_GE(partial, 1);
    }
}

TEST_F(DrawNodeTest, DiagonalEdgeFallsOffMonotonicallyWithinTwoPixels) {
    DrawNode* node = DrawNode::create();
    node->drawSegment(Vec2(10, 10), Vec2(70, 70), 8, kWhite);
    const engine::Image frame = renderFrame(node);
    // Along the row y = 40 the segment's left edge is at x = 40 - 8 * sqrt(2) ~ 28.7; a
    // one-pixel fade across a 45-degree edge spans about 1.4 pixels of the row.
    int partial = 0;
    int previous = 0;
    for (int x = 20; x <= 40; ++x) {
        const int level = pixelAt(frame, x, 40).g;
        EXPECT_GE(level, previous) << "x=" << x;
        previous = level;
        if (level > 8 && level < 247) ++partial;
    }
    EXPECT_EQ(previous, 255);
    EXPECT_GE(partial, 1);
    EXPECT_LE(partial, 2);
}

TEST_F(DrawNodeTest, BorderThinnerThanAPixelKeepsItsWeight) {
    // A 0.4-pixel border: drawn one pixel wide would double its weight, cut to nothing it
    // would vanish. Across its top edge the pixels add up to about 0.4 of one full pixel.
    DrawNode* node = DrawNode::create();
    const Vec2 square[4] = {Vec2(30, 30), Vec2(70, 30), Vec2(70, 50.5f), Vec2(30, 50.5f)};
    node->drawPolygon(square, 4, Color4F(0, 0, 0, 0), 0.4f, kWhite);
    const engine::Image frame = renderFrame(node);
    int sum = 0;
    for (int y = 45; y <= 55; ++y) sum += pixelAt(frame, 50, y).g;
    EXPECT_NEAR(sum, 0.4f * 255, 20);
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
