// The rectangles a frame paints again: rounded out to whole pixels with a margin, kept
// inside the framebuffer, one inside another or close beside it joined, far apart kept
// apart, and never more than a handful.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/render/DamageRegion.h"

namespace {

using engine::DamageRegion;
using engine::Rect;

constexpr int kMargin = DamageRegion::kMarginPixels;

// Gives a 200 by 100 framebuffer; the rectangles and limits in the tests below are chosen against
// that size.
DamageRegion region() {
    DamageRegion r;
    r.setBounds(200, 100);
    return r;
}

TEST(DamageRegionTest, ARectangleIsRoundedOutAndGrownByTheMargin) {
    DamageRegion r = region();
    // Spans x 10.4 to 15.6 and y 20.6 to 23.6, so rounding outwards gives 10 to 16 and 20 to 24: 6
    // by 4 pixels. The margin then moves the origin back once and adds to each size twice.
    r.addPixels(Rect(10.4f, 20.6f, 5.2f, 3.0f));
    ASSERT_EQ(r.getRects().size(), 1u);
    EXPECT_EQ(r.getRects()[0], Rect(10 - kMargin, 20 - kMargin, 6 + 2 * kMargin, 4 + 2 * kMargin));
    EXPECT_TRUE(r.containsPixel(12, 22));
    EXPECT_FALSE(r.containsPixel(40, 22));
}

TEST(DamageRegionTest, RectanglesAreKeptInsideTheFramebuffer) {
    struct Case {
        const char* name;
        Rect pixels;
        bool empty;
    };
    // The first ends at x = -30 and the last starts at y = 150, too far out for the margin to
    // bring them back in; the middle one runs to x = 230 and must be cut at 200.
    const Case cases[] = {
        {"off the left", Rect(-50, 10, 20, 20), true},
        {"over the right edge", Rect(190, 10, 40, 20), false},
        {"wholly above", Rect(10, 150, 20, 20), true},
    };
    for (const Case& c : cases) {
        DamageRegion r = region();
        r.addPixels(c.pixels);
        EXPECT_EQ(r.isEmpty(), c.empty) << c.name;
        for (const Rect& box : r.getRects()) {
            EXPECT_GE(box.getMinX(), 0) << c.name;
            EXPECT_LE(box.getMaxX(), 200) << c.name;
            EXPECT_LE(box.getMaxY(), 100) << c.name;
        }
    }
}

TEST(DamageRegionTest, NearRectanglesJoinAndFarOnesStayApart) {
    DamageRegion r = region();
    r.addPixels(Rect(10, 10, 20, 20));
    r.addPixels(Rect(12, 12, 5, 5));  // inside the first
    EXPECT_EQ(r.getRects().size(), 1u);
    r.addPixels(Rect(31, 10, 20, 20));  // just beside it: joining wastes nothing
    EXPECT_EQ(r.getRects().size(), 1u);
    r.addPixels(Rect(150, 70, 10, 10));  // far off
    EXPECT_EQ(r.getRects().size(), 2u);
    // One box around both would span about x 10 to 160 and y 10 to 80 and so take in this pixel.
    EXPECT_FALSE(r.containsPixel(100, 50)) << "nothing between them is painted";
}

TEST(DamageRegionTest, ManyRectanglesAreJoinedToAHandfulCoveringThemAll) {
    DamageRegion r = region();
    // The multiplier scatters the heights (0, 37, 74, 21, ...) while x steps by 10, so the squares
    // don't line up in a row, yet all stay within bounds.
    for (int i = 0; i < 20; ++i) r.addPixels(Rect(i * 10.0f, (i * 37) % 90, 2, 2));
    EXPECT_LE(r.getRects().size(), DamageRegion::kMaxRects);
    for (int i = 0; i < 20; ++i) {
        EXPECT_TRUE(r.containsPixel(i * 10, (i * 37) % 90)) << i;
    }
}

TEST(DamageRegionTest, AnUnboundedRectangleMeansEverything) {
    DamageRegion r = region();
    r.addPixels(Rect(std::numeric_limits<float>::infinity(), 0, 1, 1));
    EXPECT_TRUE(r.coversEverything());
    DamageRegion nan = region();
    // NaN compares false with every limit, so it is tried separately from infinity, and in y
    // rather than x.
    nan.addPixels(Rect(0, std::nanf(""), 1, 1));
    EXPECT_TRUE(nan.coversEverything());
}

}  // namespace
