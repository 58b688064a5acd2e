// Rectangle containment (edges inside), overlap, and affine transform algebra.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/base/Geometry.h"

namespace {

using engine::AffineTransform;
using engine::Rect;
using engine::Vec2;

// One point and whether the rectangle under test should contain it.
struct ContainsCase {
    Vec2 point;
    bool inside;
};

// Names the case by its point, so test listings read "(10, 20)" rather than raw bytes.
void PrintTo(const ContainsCase& c, std::ostream* out) {
    *out << "(" << c.point.x << ", " << c.point.y << ")";
}

// Holds no state; it gives each listed point a test of its own, so one failure does not hide the
// others.
class RectContains : public ::testing::TestWithParam<ContainsCase> {};

TEST_P(RectContains, EdgesAndCornersCountAsInside) {
    const Rect rect(10, 20, 30, 40);  // x 10..40, y 20..60
    EXPECT_EQ(rect.containsPoint(GetParam().point), GetParam().inside)
        << GetParam().point.x << "," << GetParam().point.y;
}

// Five points lie inside or exactly on the border, three of them corners. The other four each miss
// one side by 0.01, so all four comparisons are tested separately.
INSTANTIATE_TEST_SUITE_P(
    Geometry, RectContains,
    ::testing::Values(ContainsCase{Vec2(25, 40), true}, ContainsCase{Vec2(10, 20), true},
                      ContainsCase{Vec2(40, 60), true}, ContainsCase{Vec2(10, 60), true},
                      ContainsCase{Vec2(40, 35), true}, ContainsCase{Vec2(9.99f, 40), false},
                      ContainsCase{Vec2(40.01f, 40), false}, ContainsCase{Vec2(25, 19.99f), false},
                      ContainsCase{Vec2(25, 60.01f), false}));

TEST(RectOverlap, TouchingRectanglesIntersectAndApartOnesDoNot) {
    const Rect a(0, 0, 10, 10);
    EXPECT_TRUE(a.intersectsRect(Rect(5, 5, 10, 10)));
    // The two share just the line x = 10, which counts as an overlap; the next case leaves a gap
    // of 0.5 and does not.
    EXPECT_TRUE(a.intersectsRect(Rect(10, 0, 5, 5)));
    EXPECT_FALSE(a.intersectsRect(Rect(10.5f, 0, 5, 5)));
    // The union spans x 0 to 25 and y -5 to 10, so it is 25 wide and 15 high, including the empty
    // space between the two.
    EXPECT_EQ(a.unionWithRect(Rect(20, -5, 5, 5)), Rect(0, -5, 25, 15));
}

TEST(Transform, ConcatAppliesLeftThenRightAndInvertUndoes) {
    const AffineTransform move = AffineTransform::translation(10, -4);
    const AffineTransform turn = AffineTransform::rotation(static_cast<float>(M_PI / 2));
    const Vec2 p(3, 1);
    // The order matters: (3, 1) moves to (13, -3) and turns to (3, 13). Turning first would give
    // (9, -1).
    const Vec2 both = move.concat(turn).apply(p);
    const Vec2 stepwise = turn.apply(move.apply(p));
    EXPECT_NEAR(both.x, stepwise.x, 1e-4);
    EXPECT_NEAR(both.y, stepwise.y, 1e-4);

    const AffineTransform t = AffineTransform(2, 0.5f, -1, 3, 7, 9).concat(turn);
    const Vec2 back = t.invert().apply(t.apply(p));
    EXPECT_NEAR(back.x, p.x, 1e-4);
    EXPECT_NEAR(back.y, p.y, 1e-4);
    // Scaling x by 0 flattens the plane and cannot be undone; invert() answers with the identity
    // in that case.
    EXPECT_EQ(AffineTransform::scaling(0, 1).invert(), AffineTransform::identity());
}

TEST(Transform, RectangleMapsToTheBoxAroundItsCorners) {
    const AffineTransform turn = AffineTransform::rotation(static_cast<float>(M_PI / 2));
    // A quarter turn sends (x, y) to (-y, x), so the corner (10, 4) lands on (-4, 10) and the box
    // covers x -4 to 0 and y 0 to 10.
    const Rect box = turn.applyToRect(Rect(0, 0, 10, 4));
    EXPECT_NEAR(box.origin.x, -4, 1e-4);
    EXPECT_NEAR(box.origin.y, 0, 1e-4);
    EXPECT_NEAR(box.size.width, 4, 1e-4);
    EXPECT_NEAR(box.size.height, 10, 1e-4);
}

}  // namespace
