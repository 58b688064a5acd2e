// A bar progress timer shows the part of its sprite that its percentage, midpoint and
// bar change rate select.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

namespace rendertest {
namespace {

using engine::ProgressTimer;
using engine::Sprite;
using engine::Vec2;

class ProgressTimerTest : public RenderFixture {
protected:
    ProgressTimer* barOverWhite(Vec2 midpoint, Vec2 rate, float percentage) {
        Sprite* sprite = Sprite::create(writeSolidPicture("lit.png", 50, 20, {255, 255, 255, 255}));
        ProgressTimer* timer = ProgressTimer::create(sprite);
        timer->setType(ProgressTimer::Type::Bar);
        timer->setMidpoint(midpoint);
        timer->setBarChangeRate(rate);
        timer->setPercentage(percentage);
        timer->setPosition(Vec2(50, 40));  // anchor in the middle: the sprite spans 25..75 x 30..50
        return timer;
    }
};

TEST_F(ProgressTimerTest, BarShowsTheSelectedPart) {
    struct Case {
        Vec2 midpoint, rate;
        float percentage;
        PixelBox expected;
    } cases[] = {
        {Vec2(0, 0.5f), Vec2(1, 0), 40, {25, 30, 45, 50}},  // left 40 %, as the stars fill
        {Vec2(0, 0.5f), Vec2(1, 0), 100, {25, 30, 75, 50}}, {Vec2(0, 0.5f), Vec2(1, 0), 0, {}},
        {Vec2(1, 0.5f), Vec2(1, 0), 40, {55, 30, 75, 50}},  // from the right edge
        {Vec2(0.5f, 0), Vec2(0, 1), 50, {25, 30, 75, 40}},  // vertical, from the bottom
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.percentage << "% mid " << c.midpoint.x << "," << c.midpoint.y);
        EXPECT_EQ(litBox(renderFrame(barOverWhite(c.midpoint, c.rate, c.percentage))), c.expected);
    }
}

TEST_F(ProgressTimerTest, PercentageIsClampedAndSizeIsTheSprites) {
    ProgressTimer* timer = barOverWhite(Vec2(0, 0.5f), Vec2(1, 0), 140);
    EXPECT_EQ(timer->getPercentage(), 100);
    timer->setPercentage(-3);
    EXPECT_EQ(timer->getPercentage(), 0);
    EXPECT_EQ(timer->getContentSize().width, 50);
    EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);
}

}  // namespace
}  // namespace rendertest
