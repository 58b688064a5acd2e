// The anti-aliased line node: the strip it builds for each segment, the growth of its
// vertex array, uploads only after a change, and real pixels through the off-screen GLES2
// context: round ends, edges that fade across the width, one draw call, the same picture
// again after the GL context was lost.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FileUtils.h"
#include "puzzle/AntiAliasingDrawNode.h"
#include "render/RenderFixture.h"

namespace rendertest {
namespace {

using engine::Color4F;
using engine::V2F_C4B_T2F;
using engine::Vec2;

const Color4F kWhite(1, 1, 1, 1);

class AntiAliasingDrawNodeTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        engine::FileUtils::getInstance()->setAssetsRoot(WORDSEARCH_ASSETS_DIR);
    }

    // A horizontal white line of radius 10 from (30, 40) to (70, 40).
    AntiAliasingDrawNode* horizontalLine() {
        AntiAliasingDrawNode* node = AntiAliasingDrawNode::create();
        node->drawSegment(Vec2(30, 40), Vec2(70, 40), 10, kWhite);
        return node;
    }
};

// The strip's geometry needs no GL, only the picture the node loads when it is made.
class AntiAliasingDrawNodeStripTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setAssetsRoot(WORDSEARCH_ASSETS_DIR);
    }
    // The nodes are autoreleased and no frame drains the pool here.
    void TearDown() override { engine::AutoreleasePool::getInstance()->clear(); }
};

bool samePosition(const V2F_C4B_T2F& vertex, Vec2 expected) {
    return std::fabs(vertex.x - expected.x) < 1e-4f && std::fabs(vertex.y - expected.y) < 1e-4f;
}

TEST_F(AntiAliasingDrawNodeStripTest, FirstSegmentHasEighteenVerticesAndEveryLaterOneTwelve) {
    AntiAliasingDrawNode* node = AntiAliasingDrawNode::create();
    EXPECT_EQ(node->getVertexCount(), 0u);
    node->drawSegment(Vec2(0, 0), Vec2(10, 0), 2, kWhite);
    EXPECT_EQ(node->getVertexCount(), 18u);
    node->drawSegment(Vec2(10, 0), Vec2(10, 10), 2, kWhite);
    EXPECT_EQ(node->getVertexCount(), 30u);
    node->drawSegment(Vec2(10, 10), Vec2(0, 10), 2, kWhite);
    EXPECT_EQ(node->getVertexCount(), 42u);
}

TEST_F(AntiAliasingDrawNodeStripTest, StripCornersAndTextureColumnsFollowTheSegment) {
    // Along +x with radius 2: T = (2, 0), N = (0, 2).
    AntiAliasingDrawNode* node = AntiAliasingDrawNode::create();
    node->drawSegment(Vec2(0, 0), Vec2(10, 0), 2, Color4F(1, 0, 0, 1));
    const V2F_C4B_T2F* v = node->getVertices();
    struct Expected {
        unsigned index;
        Vec2 position;
        float u, vCoord;
    };
    // The index list 0 1 2, 2 1 3, 2 3 4, 4 3 5, 4 5 6, 6 5 7 over the eight corners.
    const Expected cases[] = {
        {0, Vec2(-2, -2), 0, 0},  {1, Vec2(-2, 2), 0, 1},     {2, Vec2(0, -2), 0.5f, 0},
        {5, Vec2(0, 2), 0.5f, 1}, {8, Vec2(10, -2), 0.5f, 0}, {11, Vec2(10, 2), 0.5f, 1},
        {14, Vec2(12, -2), 1, 0}, {17, Vec2(12, 2), 1, 1},
    };
    for (const Expected& c : cases) {
        EXPECT_TRUE(samePosition(v[c.index], c.position)) << "vertex " << c.index;
        EXPECT_EQ(v[c.index].u, c.u) << "vertex " << c.index;
        EXPECT_EQ(v[c.index].v, c.vCoord) << "vertex " << c.index;
        EXPECT_EQ(v[c.index].r, 255);
        EXPECT_EQ(v[c.index].g, 0);
        EXPECT_EQ(v[c.index].a, 255);
    }
    // A continuing segment starts at its band (corner 2 = a - N), without a start cap.
    node->drawSegment(Vec2(10, 0), Vec2(10, 10), 2, kWhite);
    EXPECT_TRUE(samePosition(node->getVertices()[18], Vec2(12, 0)));
    EXPECT_EQ(node->getVertices()[18].u, 0.5f);
}

TEST_F(AntiAliasingDrawNodeStripTest, ZeroLengthSegmentIsAFiniteDiscSquare) {
    AntiAliasingDrawNode* node = AntiAliasingDrawNode::create();
    node->drawSegment(Vec2(0, 0), Vec2(10, 0), 2, kWhite);
    // After another segment too, a dot keeps both caps: the whole circle picture.
    node->drawSegment(Vec2(5, 5), Vec2(5, 5), 3, kWhite);
    ASSERT_EQ(node->getVertexCount(), 36u);
    const V2F_C4B_T2F* dot = node->getVertices() + 18;
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (int i = 0; i < 18; ++i) {
        ASSERT_TRUE(std::isfinite(dot[i].x) && std::isfinite(dot[i].y)) << "vertex " << i;
        minX = std::min(minX, dot[i].x);
        maxX = std::max(maxX, dot[i].x);
        minY = std::min(minY, dot[i].y);
        maxY = std::max(maxY, dot[i].y);
    }
    EXPECT_FLOAT_EQ(minX, 2);
    EXPECT_FLOAT_EQ(maxX, 8);
    EXPECT_FLOAT_EQ(minY, 2);
    EXPECT_FLOAT_EQ(maxY, 8);
}

TEST_F(AntiAliasingDrawNodeStripTest, VertexArrayGrowsGeometrically) {
    AntiAliasingDrawNode* node = AntiAliasingDrawNode::create();
    EXPECT_EQ(node->getCapacity(), AntiAliasingDrawNode::kInitialCapacity);
    std::set<unsigned> capacities{node->getCapacity()};
    for (int i = 0; i < 2000; ++i) {
        node->drawSegment(Vec2(i, 0), Vec2(i + 1, 0), 1, kWhite);
        ASSERT_LE(node->getVertexCount(), node->getCapacity());
        capacities.insert(node->getCapacity());
    }
    // 18 + 1999 x 12 vertices need eight doublings of 108, not one step per segment.
    EXPECT_EQ(node->getVertexCount(), 18u + 1999u * 12u);
    EXPECT_EQ(node->getCapacity(), 108u << 8);
    EXPECT_EQ(capacities.size(), 9u);
    // A request larger than the capacity grows by the request instead.
    AntiAliasingDrawNode* other = AntiAliasingDrawNode::create();
    other->ensureCapacity(500);
    EXPECT_EQ(other->getCapacity(), 108u + 500u);
}

TEST_F(AntiAliasingDrawNodeTest, ThickSegmentHasRoundEndsAndEdgesThatFadeAcrossItsWidth) {
    const engine::Image frame = renderFrame(horizontalLine());
    // Opaque along the centre line and to the inner part of the width.
    for (int x = 24; x <= 76; x += 4) EXPECT_EQ(pixelAt(frame, x, 40).r, 255) << "x=" << x;
    EXPECT_EQ(pixelAt(frame, 50, 46).r, 255);
    // Across the rim the coverage falls step by step to nothing past the radius.
    int previous = 255;
    for (int y = 48; y <= 50; ++y) {
        const int value = pixelAt(frame, 50, y).r;
        EXPECT_LT(value, previous) << "y=" << y;
        previous = value;
    }
    EXPECT_GT(pixelAt(frame, 50, 48).r, 40);
    EXPECT_FALSE(isLit(frame, 50, 51));
    // The caps are round: lit a radius past the ends on the axis, dark at the corners of
    // the square a flat cap would fill.
    EXPECT_TRUE(isLit(frame, 22, 40));
    EXPECT_TRUE(isLit(frame, 77, 40));
    EXPECT_FALSE(isLit(frame, 22, 47));
    EXPECT_FALSE(isLit(frame, 78, 33));
    EXPECT_FALSE(isLit(frame, 81, 40));
}

TEST_F(AntiAliasingDrawNodeTest, PolylineIsDrawnInOneCall) {
    AntiAliasingDrawNode* node = AntiAliasingDrawNode::create();
    node->drawSegment(Vec2(10, 10), Vec2(50, 10), 4, kWhite);
    node->drawSegment(Vec2(50, 10), Vec2(50, 60), 4, kWhite);
    node->drawSegment(Vec2(50, 60), Vec2(90, 60), 4, kWhite);
    const engine::Image frame = renderFrame(node);
    EXPECT_EQ(renderer_.getDrawCallsLastFrame(), 1u);
    EXPECT_TRUE(isLit(frame, 30, 10));
    EXPECT_TRUE(isLit(frame, 50, 35));
    EXPECT_TRUE(isLit(frame, 70, 60));
    EXPECT_TRUE(isLit(frame, 50, 10));  // the corner where two segments meet is covered
    EXPECT_FALSE(isLit(frame, 30, 35));
}

TEST_F(AntiAliasingDrawNodeTest, BufferIsUploadedOnlyAfterSegmentsWereAdded) {
    AntiAliasingDrawNode* node = horizontalLine();
    renderFrame(node);
    renderFrame(node);
    EXPECT_EQ(node->getUploadCount(), 1u);
    node->drawSegment(Vec2(70, 40), Vec2(70, 70), 10, kWhite);
    const engine::Image frame = renderFrame(node);
    EXPECT_EQ(node->getUploadCount(), 2u);
    EXPECT_TRUE(isLit(frame, 70, 65));  // the added segment reached the GPU
    // Past the first capacity: the buffer grows and still holds every segment.
    for (int i = 0; i < 20; ++i) node->drawSegment(Vec2(70, 70), Vec2(70, 70), 2, kWhite);
    node->drawSegment(Vec2(10, 10), Vec2(10, 10), 5, kWhite);
    ASSERT_GT(node->getCapacity(), AntiAliasingDrawNode::kInitialCapacity);
    EXPECT_TRUE(isLit(renderFrame(node), 10, 10));
    renderFrame(node);
    EXPECT_EQ(node->getUploadCount(), 3u);
}

TEST_F(AntiAliasingDrawNodeTest, TranslucentColourBlendsAndARepeatedSegmentDrawsTwice) {
    AntiAliasingDrawNode* node = AntiAliasingDrawNode::create();
    node->drawSegment(Vec2(20, 40), Vec2(80, 40), 10, Color4F(1, 0, 0, 0.5f));
    EXPECT_TRUE(colorNear(pixelAt(renderFrame(node), 50, 40), {128, 0, 0, 255}));
    // Segments are never merged or removed: the same one again lies over the first.
    node->drawSegment(Vec2(80, 40), Vec2(20, 40), 10, Color4F(1, 0, 0, 0.5f));
    EXPECT_TRUE(colorNear(pixelAt(renderFrame(node), 50, 40), {191, 0, 0, 255}));
}

TEST_F(AntiAliasingDrawNodeTest, ZeroLengthSegmentDrawsARoundDot) {
    AntiAliasingDrawNode* node = AntiAliasingDrawNode::create();
    node->drawSegment(Vec2(50, 40), Vec2(50, 40), 10, kWhite);
    const engine::Image frame = renderFrame(node);
    EXPECT_EQ(pixelAt(frame, 50, 40).r, 255);
    EXPECT_TRUE(isLit(frame, 42, 40));
    EXPECT_TRUE(isLit(frame, 50, 32));
    EXPECT_FALSE(isLit(frame, 42, 32));  // round, not the square it is drawn on
    EXPECT_EQ(litBox(frame), (PixelBox{40, 30, 60, 50}));
}

TEST_F(AntiAliasingDrawNodeTest, SegmentsAreDrawnAgainInANewContext) {
    AntiAliasingDrawNode* node = horizontalLine();
    node->retain();
    const engine::Image before = renderFrame(node);
    ASSERT_FALSE(litBox(before).empty());
    replaceContext();
    recoverLikeTheApplication();
    const engine::Image after = renderFrame(node);
    EXPECT_EQ(after.rgba, before.rgba);
    EXPECT_EQ(node->getUploadCount(), 2u);
    node->release();
}

}  // namespace
}  // namespace rendertest
