// Scheduler order, intervals, pausing, changes during a tick, and nodes that only tick
// while they are on stage.
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/Scene.h"

namespace enginetest {
namespace {

using engine::kRepeatForever;
using engine::Scheduler;

// Each test registers lambdas with a scheduler, drives it with chosen frame lengths and checks
// what ran and how often. A target is just the address of a local int, which together with a key
// names a timer. The counters are captured by reference, so they must outlive the updates. The
// first tests own a local Scheduler and call update() directly, while the NodeScheduling tests go
// through the director, where entering and leaving the stage decides whether a node's callbacks
// tick.
TEST(SchedulerOrder, UpdatesRunByPriorityThenSchedulingOrder) {
    Scheduler scheduler;
    std::string order;
    int a = 0, b = 0, c = 0, d = 0;
    scheduler.scheduleUpdate([&](float) { order += "a"; }, &a, 5, false);
    scheduler.scheduleUpdate([&](float) { order += "b"; }, &b, -3, false);
    scheduler.scheduleUpdate([&](float) { order += "c"; }, &c, 5, false);
    scheduler.scheduleUpdate([&](float) { order += "d"; }, &d, 0, false);
    scheduler.update(0.1f);
    // Lower numbers run first: b at -3, d at 0, then a and c, which share 5 and keep the order in
    // which they were scheduled.
    EXPECT_EQ(order, "bdac");
}

struct IntervalCase {
    const char* name;
    float interval;
    // Counts the runs after the first one, so 2 means three runs and 0 means one.
    unsigned repeat;
    // Seconds until the first run, used in place of the first interval: with interval 0.2 and
    // delay 0.5 the runs fall in frames 5 and 7. With delay 0 the first run waits one interval.
    float delay;
    int frames;                       // of 0.1 s each
    std::vector<int> expectedFrames;  // frames (1-based) in which the callback ran
};

// GoogleTest finds this through argument-dependent lookup, so a failing case is reported by its
// name instead of its raw bytes.
void PrintTo(const IntervalCase& c, std::ostream* out) {
    *out << c.name;
}

class IntervalCallbacks : public ::testing::TestWithParam<IntervalCase> {};

TEST_P(IntervalCallbacks, RunAtTheirTimes) {
    const IntervalCase& c = GetParam();
    Scheduler scheduler;
    int target = 0;
    std::vector<int> ran;
    // Declared outside the loop because the callback reads it by reference to note the frame it
    // ran in.
    int currentFrame = 0;
    scheduler.schedule([&](float) { ran.push_back(currentFrame); }, &target, c.interval, c.repeat,
                       c.delay, false, "tick");
    for (currentFrame = 1; currentFrame <= c.frames; ++currentFrame) scheduler.update(0.1f);
    EXPECT_EQ(ran, c.expectedFrames) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Scheduler, IntervalCallbacks,
    ::testing::Values(IntervalCase{"every frame", 0.0f, kRepeatForever, 0.0f, 3, {1, 2, 3}},
                      IntervalCase{"every 0.3 s", 0.3f, kRepeatForever, 0.0f, 7, {3, 6}},
                      IntervalCase{"repeat 2 runs three times", 0.1f, 2, 0.0f, 6, {1, 2, 3}},
                      IntervalCase{"repeat 0 runs once", 0.2f, 0, 0.0f, 6, {2}},
                      IntervalCase{"delay before the first run", 0.2f, 1, 0.5f, 10, {5, 7}},
                      IntervalCase{"once after a delay", 0.0f, 0, 0.3f, 6, {3}}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name) {
            // GoogleTest accepts only letters, digits and underscores here, so "every 0.3 s"
            // becomes "every_0_3_s". Names must stay unique after this replacement. The cast is
            // needed because isalnum() is undefined for negative char values.
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

TEST(SchedulerTiming, LongFrameRunsEachMissedPeriod) {
    Scheduler scheduler;
    int target = 0;
    std::vector<float> deltas;
    scheduler.schedule([&](float dt) { deltas.push_back(dt); }, &target, 1.0f, false, "clock");
    scheduler.update(3.5f);
    // The 3.5 s frame holds three whole periods. Each run is told its own period, 1.0, not the
    // frame's length, and half a second is carried over.
    EXPECT_EQ(deltas, (std::vector<float>{1.0f, 1.0f, 1.0f}));
    scheduler.update(0.5f);
    // The 0.5 s carried over plus this 0.5 s completes the fourth period.
    EXPECT_EQ(deltas.size(), 4u);
}

TEST(SchedulerTiming, SixtyFramesOfASixtiethMakeOneSecond) {
    Scheduler scheduler;
    int target = 0;
    int seconds = 0;
    scheduler.schedule([&](float) { ++seconds; }, &target, 1.0f, false, "clock");
    // 1/60 has no exact float form, so the sum may end slightly off 1.0; the run must still come
    // by frame 60.
    for (int i = 0; i < 60; ++i) scheduler.update(1.0f / 60.0f);
    EXPECT_EQ(seconds, 1);
}

TEST(SchedulerPausing, PausedTargetIsSkippedAndLosesNoTime) {
    Scheduler scheduler;
    int paused = 0, running = 0;
    int pausedRuns = 0, runningRuns = 0, pausedUpdates = 0;
    scheduler.schedule([&](float) { ++pausedRuns; }, &paused, 0.2f, false, "t");
    scheduler.scheduleUpdate([&](float) { ++pausedUpdates; }, &paused, 0, false);
    scheduler.schedule([&](float) { ++runningRuns; }, &running, 0.2f, false, "t");
    // Leaves the paused target's timer halfway, 0.1 of 0.2 s, and gives its update callback its
    // single run.
    scheduler.update(0.1f);
    scheduler.pauseTarget(&paused);
    for (int i = 0; i < 5; ++i) scheduler.update(0.1f);
    EXPECT_EQ(pausedRuns, 0);
    EXPECT_EQ(pausedUpdates, 1);
    // Six frames of 0.1 s make 0.6 s, which is three periods of 0.2 s.
    EXPECT_EQ(runningRuns, 3);
    scheduler.resumeTarget(&paused);
    scheduler.update(0.1f);
    // The 0.1 s from before the pause still counts, so one more frame reaches 0.2 s. The five
    // paused frames add nothing.
    EXPECT_EQ(pausedRuns, 1);
}

TEST(SchedulerPausing, ScheduledPausedWaitsForResume) {
    Scheduler scheduler;
    int target = 0;
    int runs = 0;
    scheduler.schedule([&](float) { ++runs; }, &target, 0.0f, true, "t");
    scheduler.update(0.1f);
    EXPECT_EQ(runs, 0);
    scheduler.resumeTarget(&target);
    scheduler.update(0.1f);
    EXPECT_EQ(runs, 1);
}

TEST(SchedulerChanges, CallbacksMayChangeTheScheduleDuringTheTick) {
    Scheduler scheduler;
    int a = 0, b = 0, c = 0;
    std::string order;
    scheduler.scheduleUpdate(
        [&](float) {
            order += "a";
            scheduler.unscheduleUpdate(&a);  // itself
            scheduler.unscheduleUpdate(&b);  // one not run yet this tick
            // Priority -10 sorts ahead of the callback now running, yet c must wait for the next
            // tick.
            scheduler.scheduleUpdate([&](float) { order += "c"; }, &c, -10, false);
        },
        &a, 0, false);
    scheduler.scheduleUpdate([&](float) { order += "b"; }, &b, 1, false);
    scheduler.schedule(
        [&](float) {
            order += "t";
            // The next statement still uses this lambda's captures, so the scheduler must keep a
            // callback alive until it returns, even after it unschedules itself.
            scheduler.unschedule("t", &a);
            scheduler.schedule([&](float) { order += "u"; }, &a, 0.0f, false, "u");
        },
        &a, 0.0f, false, "t");
    scheduler.update(0.1f);
    EXPECT_EQ(order, "at");  // new work starts with the next tick
    scheduler.update(0.1f);
    // Only c and u are left; the update callback runs before the timer, as a did before t.
    EXPECT_EQ(order, "atcu");
}

TEST(SchedulerChanges, ReschedulingAKeyChangesItsInterval) {
    Scheduler scheduler;
    int target = 0, runs = 0;
    scheduler.schedule([&](float) { ++runs; }, &target, 1.0f, false, "k");
    scheduler.schedule([&](float) { ++runs; }, &target, 0.0f, false, "k");
    scheduler.update(0.1f);
    // One run shows both halves of the rule: the old 1.0 s interval no longer holds, and the
    // second call did not add a second timer.
    EXPECT_EQ(runs, 1);
}

class NodeScheduling : public EngineFixture {};

TEST_F(NodeScheduling, NodeOffStageDoesNotTick) {
    engine::Scene* scene = engine::Scene::create();
    director()->runWithScene(scene);
    frame();

    engine::Node* node = engine::Node::create();
    node->retain();  // kept across frames while off stage
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, 0.0f, "tick");
    frames(3);
    EXPECT_EQ(ticks, 0);

    scene->addChild(node);
    frames(2);
    EXPECT_EQ(ticks, 2);

    node->removeFromParentAndCleanup(false);  // off stage, callbacks kept
    frames(2);
    EXPECT_EQ(ticks, 2);
    scene->addChild(node);
    frame();
    EXPECT_EQ(ticks, 3);

    node->removeFromParent();  // with cleanup: the callback is gone
    EXPECT_FALSE(node->isScheduled("tick"));
    node->release();
}

TEST_F(NodeScheduling, CoveredSceneStopsTickingUntilUncovered) {
    engine::Scene* game = engine::Scene::create();
    int seconds = 0;
    game->schedule([&](float) { ++seconds; }, 1.0f, "clock");
    director()->runWithScene(game);
    frames(61);  // the first frame has dt 0
    EXPECT_EQ(seconds, 1);
    director()->pushScene(engine::Scene::create());
    frames(120);
    // Had the covered scene kept its clock running, these 120 frames would have added two more
    // seconds.
    EXPECT_EQ(seconds, 1);
    director()->popScene();
    frames(61);
    EXPECT_EQ(seconds, 2);
}

}  // namespace
}  // namespace enginetest
