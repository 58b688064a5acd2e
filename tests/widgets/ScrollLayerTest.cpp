// The scroll layer driven through the real touch dispatcher on a virtual clock: the
// drag threshold and touch stealing, following the finger point for point with
// resistance at the ends (never running ahead of a finger that stops), the release
// decision, the glide and spring-back formulas and caps, and the outer bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "WidgetFixture.h"
#include "engine/base/Scheduler.h"
#include "widgets/ScrollLayer.h"

namespace widgettest {
namespace {

constexpr float kX = 360.0f;
constexpr float kViewHeight = 1000.0f;
// Content of 3000 points in a 1000-point view: the resting range is 0 .. 2000.
constexpr float kLongContent = 3000.0f;

class ScrollLayerTest : public WidgetFixture {
public:
    ScrollLayer* makeLayer(float contentLength, float startPosition = 0.0f) {
        layer_ = ScrollLayer::create();
        layer_->setParam(kScrollVertical, engine::Size(kWidth, kViewHeight), contentLength);
        layer_->setScrollPosition(startPosition);
        scene_->addChild(layer_);
        return layer_;
    }
    float position() const { return layer_->getScrollPosition(); }
    ScrollLayer::State state() const { return layer_->getState(); }

    // A touch that moves `distance` points up in one move `ms` after going down and lifts
    // `ms` later, with no frame in between: its average speed is distance / (2 ms).
    void fling(float fromY, float distance, int ms) {
        down(kX, fromY);
        later(ms);
        move(kX, fromY + distance);
        later(ms);
        up(kX, fromY + distance);
    }
    // A touch that creeps `distance` points up in moves 100 ms apart, frames running.
    void slowDrag(float fromY, float distance, int moves) {
        down(kX, fromY);
        for (int i = 1; i <= moves; ++i) {
            frame(6);
            move(kX, fromY + distance * i / moves);
        }
        frame(6);
        up(kX, fromY + distance);
    }
    // Frames until the layer rests, checking the outer bounds on every one; a layer that
    // leaves them, or has not come to rest within `limit` frames, fails the test at once.
    int settle(int limit = 600) {
        return frameUntil([&] { return state() == ScrollLayer::kIdle; }, "come to rest", limit);
    }
    // Frames until `done` holds, at most `limit` of them, each checked against the outer
    // bounds; fails saying what the layer did not do when the frames run out. The frames
    // run, or -1 when they ran out or the layer left its bounds.
    int frameUntil(const std::function<bool()>& done, const char* what, int limit = 600) {
        int frames = 0;
        for (; !done(); ++frames) {
            if (frames == limit) {
                ADD_FAILURE() << "the layer did not " << what << " within " << limit
                              << " frames; at " << position() << ", state " << state();
                return -1;
            }
            frame();
            if (position() < layer_->getOuterMin() || position() > layer_->getOuterMax()) {
                ADD_FAILURE() << "at " << position() << ", outside the outer bounds "
                              << layer_->getOuterMin() << " .. " << layer_->getOuterMax();
                return -1;
            }
        }
        return frames;
    }
    void registerProbe(int priority) {
        dispatcher()->addTargetedDelegate(&probe_, priority, false);
    }

    ScrollLayer* layer_ = nullptr;
    TouchProbe probe_;
};

TEST_F(ScrollLayerTest, SetParamGivesTheEndsAndTheOuterBounds) {
    ScrollLayer* layer = makeLayer(kLongContent);
    EXPECT_EQ(layer->getMinPos(), 0.0f);
    EXPECT_EQ(layer->getMaxPos(), 2000.0f);
    EXPECT_EQ(layer->getOuterMin(), -1000.0f);
    EXPECT_EQ(layer->getOuterMax(), 3000.0f);

    layer->setParam(kScrollHorizontal, engine::Size(500, 100), 1200.0f);
    EXPECT_EQ(layer->getMinPos(), -700.0f);
    EXPECT_EQ(layer->getMaxPos(), 0.0f);
    EXPECT_EQ(layer->getOuterMin(), -1200.0f);
    EXPECT_EQ(layer->getOuterMax(), 500.0f);
    // Narrower than the view: nothing to scroll.
    layer->setParam(kScrollHorizontal, engine::Size(500, 100), 300.0f);
    EXPECT_EQ(layer->getMinPos(), 0.0f);
    layer->setParam(kScrollVertical, engine::Size(500, 100), 60.0f);
    EXPECT_EQ(layer->getMaxPos(), 0.0f);
}

// The edge cases of the layer's motion, each a short scripted touch.
struct ScrollCase {
    const char* name;
    void (*run)(ScrollLayerTest& t);
};

const ScrollCase kScrollCases[] = {
    {"ContentShorterThanTheViewSpringsBackToZero",
     [](ScrollLayerTest& t) {
         t.makeLayer(500.0f);
         t.down(kX, 300);
         for (int i = 1; i <= 6; ++i) {
             t.frame();
             t.move(kX, 300 + 20.0f * i);
         }
         t.frame(2);
         // Pulled with quarter steps: well short of the 120 points the finger went.
         EXPECT_GT(t.position(), 0.0f);
         EXPECT_LT(t.position(), 40.0f);
         t.up(kX, 420);
         EXPECT_EQ(t.state(), ScrollLayer::kSpringingBack);
         t.settle();
         EXPECT_EQ(t.position(), 0.0f);
     }},
    {"SlowReleaseDoesNotGlide",
     [](ScrollLayerTest& t) {
         t.makeLayer(kLongContent, 1000.0f);
         t.slowDrag(300, 90, 9);  // 90 points in a second
         EXPECT_EQ(t.state(), ScrollLayer::kIdle);
         const float rest = t.position();
         t.frame(30);
         EXPECT_EQ(t.position(), rest);
     }},
    {"SlowReleaseBeyondAnEndSpringsBack",
     [](ScrollLayerTest& t) {
         t.makeLayer(kLongContent, 0.0f);
         t.slowDrag(300, -90, 9);
         ASSERT_LT(t.position(), 0.0f);
         EXPECT_EQ(t.state(), ScrollLayer::kSpringingBack);
         EXPECT_TRUE(t.layer_->isSpringingToMin());
         t.settle();
         EXPECT_EQ(t.position(), 0.0f);
     }},
    {"FlingIsCappedAt20000PointsPerSecond",
     [](ScrollLayerTest& t) {
         t.makeLayer(kLongContent, 1000.0f);
         t.fling(300, 300, 5);  // 30 points per millisecond
         EXPECT_EQ(t.state(), ScrollLayer::kGliding);
         EXPECT_EQ(t.layer_->getVelocity(), 20000.0f);
         // The deceleration keeps the unclamped speed's value.
         EXPECT_EQ(t.layer_->getDeceleration(), 90000.0f);
     }},
    {"SpringBackStartsAtMost500PointsPerSecond",
     [](ScrollLayerTest& t) {
         t.makeLayer(kLongContent, 2000.0f);  // at the upper end
         t.fling(300, 300, 5);
         EXPECT_EQ(t.state(), ScrollLayer::kSpringingBack);
         EXPECT_EQ(t.layer_->getVelocity(), 500.0f);
         EXPECT_FALSE(t.layer_->isSpringingToMin());
         t.settle();
         EXPECT_EQ(t.position(), 2000.0f);
     }},
    {"TouchDuringSpringBackIsRefusedAndReachesBelow",
     [](ScrollLayerTest& t) {
         t.makeLayer(kLongContent, -200.0f);
         CatchAllLayer* below = CatchAllLayer::create(1);
         t.scene_->addChild(below);
         t.down(kX, 300);
         t.up(kX, 300);  // a release without motion beyond the end: spring back
         ASSERT_EQ(t.state(), ScrollLayer::kSpringingBack);
         EXPECT_EQ(below->began, 0);
         t.frame();
         t.down(kX, 500);
         EXPECT_EQ(below->began, 1);
         EXPECT_EQ(t.state(), ScrollLayer::kSpringingBack);
         t.up(kX, 500);
     }},
    {"TouchOutsideTheParentClipIsNotClaimed",
     [](ScrollLayerTest& t) {
         t.makeLayer(kLongContent);
         t.layer_->setParentClipRegion(engine::Rect(0, 220, ScrollLayerTest::kWidth, 960));
         CatchAllLayer* below = CatchAllLayer::create(1);
         t.scene_->addChild(below);
         t.down(kX, 100);
         EXPECT_EQ(below->began, 1);
         EXPECT_EQ(t.state(), ScrollLayer::kIdle);
         t.up(kX, 100);
         t.down(kX, 400);
         EXPECT_EQ(below->began, 1);
         EXPECT_EQ(t.state(), ScrollLayer::kFollowing);
         t.up(kX, 400);
     }},
    {"TouchDuringAGlideStopsItWhereItIs",
     [](ScrollLayerTest& t) {
         t.makeLayer(kLongContent, 1000.0f);
         t.fling(300, 150, 25);  // 3000 points per second
         t.frame(2);
         ASSERT_EQ(t.state(), ScrollLayer::kGliding);
         ASSERT_GT(t.position(), 1000.0f);
         t.down(kX, 500);
         EXPECT_EQ(t.state(), ScrollLayer::kFollowing);
         const float held = t.position();
         t.frame(10);
         EXPECT_EQ(t.position(), held);
         t.later(100);
         t.up(kX, 500);
         EXPECT_EQ(t.state(), ScrollLayer::kIdle);
     }},
    {"CancelledTouchIsMeasuredNotTheEarlierGlide",
     [](ScrollLayerTest& t) {
         t.makeLayer(kLongContent, 1000.0f);
         t.fling(300, 150, 25);
         t.frame(2);
         t.down(kX, 500);  // stops the glide; its speed is left in the layer
         t.later(100);
         t.cancel(kX, 500);
         EXPECT_EQ(t.state(), ScrollLayer::kIdle);
     }},
    {"PositionNeverLeavesTheOuterBounds",
     [](ScrollLayerTest& t) {
         t.makeLayer(kLongContent, 0.0f);
         t.down(kX, 1200);
         for (int i = 1; i <= 40; ++i) {
             t.frame();
             t.move(kX, 1200 - 150.0f * i);  // far past the lower end, fast
             EXPECT_GE(t.position(), t.layer_->getOuterMin());
         }
         t.frame(20);
         EXPECT_EQ(t.position(), t.layer_->getOuterMin());
         t.up(kX, -4800);
         t.settle();
         EXPECT_EQ(t.position(), 0.0f);
         // A fling towards the upper end glides into it and springs back.
         t.layer_->setScrollPosition(1500.0f);
         t.fling(100, 300, 5);  // the finger brings it to 1800, the glide past 2000
         ASSERT_EQ(t.state(), ScrollLayer::kGliding);
         t.frameUntil([&] { return t.position() > 2000.0f; }, "glide past the upper end", 120);
         EXPECT_EQ(t.state(), ScrollLayer::kSpringingBack);  // as soon as it passes the end
         t.settle();
         EXPECT_EQ(t.position(), 2000.0f);
     }},
    {"ReleaseInTheMillisecondOfTheTouchIsNotMoving",
     [](ScrollLayerTest& t) {
         t.makeLayer(kLongContent, 1000.0f);
         t.down(kX, 300);
         t.move(kX, 400);
         t.up(kX, 400);
         EXPECT_EQ(t.state(), ScrollLayer::kIdle);
         EXPECT_EQ(t.layer_->getVelocity(), 0.0f);
     }},
};

class ScrollCaseTest : public ScrollLayerTest, public testing::WithParamInterface<ScrollCase> {};

TEST_P(ScrollCaseTest, Behaves) {
    GetParam().run(*this);
}

INSTANTIATE_TEST_SUITE_P(EdgeCases, ScrollCaseTest, testing::ValuesIn(kScrollCases),
                         [](const testing::TestParamInfo<ScrollCase>& info) {
                             return std::string(info.param.name);
                         });

class DragThresholdTest : public ScrollLayerTest, public testing::WithParamInterface<float> {};

TEST_P(DragThresholdTest, ThirtyPointsStealTheTouchAndMoveTheLayerTwentyNineDoNot) {
    const float distance = GetParam();
    makeLayer(kLongContent, 1000.0f);
    registerProbe(-1);  // a button under the finger, served first
    down(kX, 300);
    later(20);
    move(kX, 300 + distance);
    frame(3);
    const bool drag = distance >= 30.0f;
    EXPECT_EQ(layer_->isDragging(), drag);
    EXPECT_EQ(probe_.cancelled, drag ? 1 : 0);
    EXPECT_EQ(position() != 1000.0f, drag);
    up(kX, 300 + distance);
    // The layer kept the stolen touch: its end reached the layer, not the button.
    EXPECT_EQ(probe_.ended, drag ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(AlongTheAxis, DragThresholdTest, testing::Values(29.0f, 30.0f));

TEST_F(ScrollLayerTest, FollowsTheFingerPointForPointWithAQuarterStepAtTheEnds) {
    makeLayer(kLongContent, 1000.0f);
    down(kX, 300);
    later(20);
    move(kX, 340);
    frame();
    EXPECT_EQ(position(), 1040.0f);
    move(kX, 330);
    EXPECT_EQ(position(), 1030.0f) << "back with the finger, no frame needed";
    up(kX, 330);
    settle();

    layer_->setScrollPosition(2000.0f);  // at the upper end
    down(kX, 300);
    later(20);
    move(kX, 340);
    frame();
    EXPECT_EQ(position(), 2010.0f);
    up(kX, 340);
}

// A quick drag (60 points a frame) that stops with the finger held: the layer has moved
// exactly as far as the finger and stays there, however long the finger rests; lifting
// the finger then glides as a fling does.
TEST_F(ScrollLayerTest, QuickDragThenHeldFingerKeepsTheLayerUnderTheFinger) {
    struct Case {
        float perFrame;
        int moves;
    };
    for (const Case c : {Case{60.0f, 8}, Case{30.0f, 16}}) {
        SCOPED_TRACE(c.perFrame);
        makeLayer(kLongContent, 500.0f);
        down(kX, 100);
        for (int i = 1; i <= c.moves; ++i) {
            frame();
            move(kX, 100 + c.perFrame * i);
        }
        const float travelled = c.perFrame * c.moves;  // 480 points
        EXPECT_EQ(position(), 500.0f + travelled);
        frame(60);  // a second with the finger still
        EXPECT_EQ(position(), 500.0f + travelled) << "ran ahead of the finger";
        up(kX, 100 + travelled);
        scene_->removeChild(layer_);
    }
    makeLayer(kLongContent, 500.0f);
    fling(300, 150, 25);
    EXPECT_EQ(state(), ScrollLayer::kGliding);
    frame(3);
    EXPECT_GT(position(), 650.0f) << "a fling still glides after release";
}

TEST_F(ScrollLayerTest, GlideDeceleratesAtThreeTimesTheReleaseSpeedInEitherDirection) {
    for (const float direction : {1.0f, -1.0f}) {
        makeLayer(kLongContent, 1000.0f);
        fling(300, 120 * direction, 50);  // 1.2 points per millisecond over the whole touch
        ASSERT_EQ(state(), ScrollLayer::kGliding) << direction;
        EXPECT_NEAR(layer_->getVelocity(), 1200.0f * direction, 0.01f);
        director_->setNextDeltaTimeZero();  // whole frames of 1/60 s from here
        const int frames = settle();
        // 120 points with the finger, then 1200 - 60 k points per second for 20 frames of
        // 1/60 s: 210 points.
        EXPECT_EQ(frames, 1 + 20) << direction;
        EXPECT_NEAR(position(), 1000.0f + 330.0f * direction, 0.1f);
        scene_->removeChild(layer_);
    }
}

TEST_F(ScrollLayerTest, SpringBackIsPulledAt10000AndSnapsWithinOnePoint) {
    makeLayer(kLongContent, -100.0f);
    down(kX, 300);
    up(kX, 300);
    ASSERT_EQ(state(), ScrollLayer::kSpringingBack);
    frame();  // starts at rest: the pull gives it 10000 / 60 points per second
    EXPECT_EQ(position(), -100.0f);
    frame();
    EXPECT_NEAR(position(), -100.0f + 10000.0f / 3600.0f, 0.01f);
    settle();
    EXPECT_EQ(position(), 0.0f);
}

// The mouse wheel's way in: the layer under the pointer is found through the scene, and
// a step scrolls it within its resting range, stopping a glide.
TEST_F(ScrollLayerTest, WheelStepsScrollTheLayerUnderThePointerWithinItsEnds) {
    makeLayer(kLongContent, 1000.0f);
    layer_->setParentClipRegion(engine::Rect(0, 200, kWidth, 600));
    EXPECT_EQ(ScrollLayer::findAt(scene_, engine::Vec2(kX, 100)), nullptr) << "outside its clip";
    ASSERT_EQ(ScrollLayer::findAt(scene_, engine::Vec2(kX, 400)), layer_);
    layer_->setVisible(false);
    EXPECT_EQ(ScrollLayer::findAt(scene_, engine::Vec2(kX, 400)), nullptr) << "hidden";
    layer_->setVisible(true);

    struct Step {
        float by, expected;
    };
    for (const Step step : {Step{80, 1080}, Step{-200, 880}, Step{5000, 2000}, Step{-9000, 0}}) {
        layer_->scrollBy(step.by);
        EXPECT_EQ(position(), step.expected) << step.by;
    }
    layer_->setScrollPosition(1000.0f);
    fling(300, 150, 25);
    ASSERT_EQ(state(), ScrollLayer::kGliding);
    layer_->scrollBy(10);
    EXPECT_EQ(state(), ScrollLayer::kIdle);
    EXPECT_EQ(position(), 1160.0f);
}

TEST_F(ScrollLayerTest, IdleLayerSchedulesNoFrameWork) {
    makeLayer(kLongContent, 1000.0f);
    engine::Scheduler* scheduler = director_->getScheduler();
    EXPECT_FALSE(scheduler->isUpdateScheduled(layer_));
    down(kX, 300);
    move(kX, 400);
    EXPECT_FALSE(scheduler->isUpdateScheduled(layer_)) << "a finger moves it, not frames";
    up(kX, 400);
    fling(300, 150, 25);
    EXPECT_TRUE(scheduler->isUpdateScheduled(layer_));
    settle();
    EXPECT_FALSE(scheduler->isUpdateScheduled(layer_));
    EXPECT_EQ(scheduler->secondsUntilNextCall(), std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace widgettest
