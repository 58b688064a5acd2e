// Concrete actions driven the way the game drives them: run on a node of the running
// scene and advanced by the director's frames on a virtual clock.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/actions/ActionEase.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseCurves.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace {

using namespace engine;

// Runs engine actions on a node of a live scene and checks positions, scales, opacities, rotations
// and callback counts at chosen moments. The fixture gives the director a clock that stands still
// until run() moves it, so elapsed time depends on frame counts and not on the machine's speed. A
// test gives the node its starting values, hands it an action, lets run() play frames through the
// director's main loop, then reads the node back. Two tests differ: the ease curves are called as
// plain functions, and the refused actions are only created, with no frame run.
class ActionsTest : public testing::Test {
protected:
    void SetUp() override {
        director_->reset();
        // The lambda reads clock_ afresh at each call, which is how run() moves time for the
        // director. It captures this fixture, so it must not be called once the fixture is gone.
        director_->setFrameClock([this] { return clock_; });
        scene_ = Scene::create();
        director_->runWithScene(scene_);
        // Comes before the node exists, so the zero-length frame is spent here and run() can count
        // its frames as full steps.
        director_->mainLoop();  // applies the scene; dt 0
        node_ = Node::create();
        scene_->addChild(node_);
    }
    // The director is a singleton and outlives the fixture, so it is reset while clock_, which its
    // frame clock reads, still exists.
    void TearDown() override { director_->reset(); }

    // Advances the virtual clock by `seconds` in frames of `dt`.
    void run(double seconds, double dt = 1.0 / 60.0) {
        // Adding 0.5 rounds to the nearest frame count: 0.5 s at 1/60 gives 30 even if the
        // division lands just under it. A dt equal to `seconds` gives a single long frame.
        const int frames = static_cast<int>(seconds / dt + 0.5);
        for (int i = 0; i < frames; ++i) {
            // The clock moves before the frame, so that frame sees the new time.
            clock_ += dt;
            director_->mainLoop();
        }
    }

    Director* director_ = Director::getInstance();
    double clock_ = 100.0;
    // Borrowed pointers: the tests neither retain nor release the scene or the node.
    Scene* scene_ = nullptr;
    Node* node_ = nullptr;
};

// One row of the table below: `prepare` sets the starting value, `make` builds the action only
// when its row runs, and `read` picks the one value compared with `halfway` and `end`.
struct EndValueCase {
    const char* name;
    std::function<void(Node*)> prepare;
    std::function<Action*()> make;  // each lasts 1 s
    std::function<float(Node*)> read;
    float halfway;
    float end;
};

TEST_F(ActionsTest, IntervalActionsPassTheMiddleAndStopAtTheirEndValues) {
    // The By actions work from the prepared value: MoveBy goes from 10 by -30 to -20, passing -5,
    // and ScaleBy multiplies 3 by 2 to reach 6, passing 4.5. Rotations are not wrapped, hence ends
    // such as 390 and 370.
    const std::vector<EndValueCase> cases = {
        {"MoveTo", [](Node* n) { n->setPosition(10, 20); },
         [] { return MoveTo::create(1.0f, Vec2(110, 220)); },
         [](Node* n) { return n->getPositionY(); }, 120.0f, 220.0f},
        {"MoveBy", [](Node* n) { n->setPosition(10, 20); },
         [] { return MoveBy::create(1.0f, Vec2(-30, 40)); },
         [](Node* n) { return n->getPositionX(); }, -5.0f, -20.0f},
        {"ScaleTo", [](Node* n) { n->setScale(0.3f); }, [] { return ScaleTo::create(1.0f, 1.0f); },
         [](Node* n) { return n->getScaleX(); }, 0.65f, 1.0f},
        {"ScaleBy", [](Node* n) { n->setScale(2.0f, 3.0f); },
         [] { return ScaleBy::create(1.0f, 2.0f); }, [](Node* n) { return n->getScaleY(); }, 4.5f,
         6.0f},
        {"FadeIn", [](Node* n) { n->setOpacity(0); }, [] { return FadeIn::create(1.0f); },
         [](Node* n) { return float(n->getOpacity()); }, 128.0f, 255.0f},
        {"FadeOut", [](Node* n) { n->setOpacity(200); }, [] { return FadeOut::create(1.0f); },
         [](Node* n) { return float(n->getOpacity()); }, 100.0f, 0.0f},
        {"FadeTo", [](Node* n) { n->setOpacity(40); }, [] { return FadeTo::create(1.0f, 140); },
         [](Node* n) { return float(n->getOpacity()); }, 90.0f, 140.0f},
        {"RotateBy", [](Node* n) { n->setRotation(30); },
         [] { return RotateBy::create(1.0f, 360.0f); }, [](Node* n) { return n->getRotation(); },
         210.0f, 390.0f},
        // 350 to 10 turns 20 degrees forward through 360, not 340 backwards.
        {"RotateTo the short way", [](Node* n) { n->setRotation(350); },
         [] { return RotateTo::create(1.0f, 10.0f); }, [](Node* n) { return n->getRotation(); },
         360.0f, 370.0f},
        // 750 is 30 modulo 360: from 90 that is 60 degrees back.
        {"RotateTo backwards", [](Node* n) { n->setRotation(90); },
         [] { return RotateTo::create(1.0f, 750.0f); }, [](Node* n) { return n->getRotation(); },
         60.0f, 30.0f},
    };
    // The rows share one node, so each must prepare the property it reads; the others keep what
    // earlier rows left.
    for (const EndValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare(node_);
        node_->runAction(c.make());
        run(0.5);
        // The tolerance covers opacity's whole numbers (127.5 against 128) but not a lost frame in
        // RotateBy, which turns 6 degrees per frame.
        EXPECT_NEAR(c.read(node_), c.halfway, 1.01f);
        // Brings the total to 1.1 s, past the 1 s duration, so the action has ended and must no
        // longer be counted as running.
        run(0.6);
        EXPECT_FLOAT_EQ(c.read(node_), c.end);
        EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionsTest, ALongFrameStillReachesTheEndExactly) {
    node_->setPosition(0, 0);
    node_->runAction(MoveTo::create(0.4f, Vec2(50, 60)));
    // One frame of 1 s against a 0.4 s move: the overshoot must be cut off at the target.
    run(1.0, 1.0);
    EXPECT_EQ(node_->getPosition(), Vec2(50, 60));
}

TEST_F(ActionsTest, SequenceRunsItsStepsInOrderAndEachCallOnce) {
    std::vector<std::string> log;
    auto note = [&log](const char* what) {
        return CallFunc::create([&log, what] { log.push_back(what); });
    };
    node_->setPosition(0, 0);
    // The timeline is move 0 to 0.5 s, wait to 1.0 s, scale to 1.25 s. The checks fall at 0.25,
    // 0.75 and 1.75 s, inside a step or after the end, so a frame of rounding cannot change the
    // log.
    node_->runAction(Sequence::create({note("start"), MoveTo::create(0.5f, Vec2(100, 0)),
                                       note("moved"), DelayTime::create(0.5f), note("waited"),
                                       ScaleTo::create(0.25f, 2.0f), note("scaled")}));
    run(0.25);
    EXPECT_EQ(log, std::vector<std::string>{"start"});
    EXPECT_NEAR(node_->getPositionX(), 50.0f, 2.0f);
    run(0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "moved"}));
    EXPECT_EQ(node_->getPositionX(), 100.0f);
    run(1.0);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "moved", "waited", "scaled"}));
    EXPECT_FLOAT_EQ(node_->getScale(), 2.0f);
    // Another second after the end shows that no call is repeated.
    run(1.0);
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(ActionsTest, SequenceJumpedOverInOneFrameStillRunsEveryStep) {
    int calls = 0;
    node_->runAction(Sequence::create(
        {MoveBy::create(0.3f, Vec2(10, 0)), CallFunc::create([&calls] { ++calls; }),
         MoveBy::create(0.3f, Vec2(0, 10)), CallFunc::create([&calls] { ++calls; })}));
    // A single 5 s frame covers the whole 0.6 s sequence. Reaching (10, 10) needs both moves
    // applied in full, not just the last step.
    run(5.0, 5.0);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(node_->getPosition(), Vec2(10, 10));
}

TEST_F(ActionsTest, CallFuncMayStopItsOwnTarget) {
    int calls = 0;
    Node* node = node_;
    // The call stops the sequence that is running it, at about 0.1 s. The delay after it means the
    // sequence still has a step left at that moment.
    node_->runAction(Sequence::create({DelayTime::create(0.1f), CallFunc::create([&calls, node] {
                                           ++calls;
                                           node->stopAllActions();
                                       }),
                                       DelayTime::create(0.1f)}));
    run(0.5);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatForeverKeepsRestartingItsAction) {
    node_->runAction(RepeatForever::create(RotateBy::create(1.0f, 360.0f)));
    run(2.5);
    // 2.5 turns of 360 degrees add up to 900, so each round starts from the angle the last one
    // reached. The tolerance allows one frame of 6 degrees.
    EXPECT_NEAR(node_->getRotation(), 900.0f, 6.5f);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 1u);

    int rounds = 0;
    Node* other = Node::create();
    scene_->addChild(other);
    other->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.5f), CallFunc::create([&rounds] { ++rounds; })})));
    run(2.0);
    // 2.0 s holds four rounds of 0.5 s, the last ending on the final frame, so time lost between
    // rounds would leave the count at 3.
    EXPECT_EQ(rounds, 4);
}

// easeOut raises t to 1/rate: 0.25 gives 0.5 at rate 2, 0.0625 at rate 0.5 and itself at rate 1.
// easeBackOut passes 1 on the way (1.0877 at 0.5) and returns to exactly 1.
TEST(EaseCurves, FollowTheirFormulas) {
    struct Case {
        float t;
        float backOut;
        float outRate2;   // sqrt(t)
        float outRate05;  // t^2
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 0.0f},         {0.25f, 0.8174f, 0.5f, 0.0625f},
        {0.5f, 1.0877f, 0.70711f, 0.25f}, {0.75f, 1.0641f, 0.86603f, 0.5625f},
        {1.0f, 1.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(easeBackOut(c.t), c.backOut, 1e-3f);
        EXPECT_NEAR(easeOut(c.t, 2.0f), c.outRate2, 1e-4f);
        EXPECT_NEAR(easeOut(c.t, 0.5f), c.outRate05, 1e-4f);
        EXPECT_FLOAT_EQ(easeOut(c.t, 1.0f), c.t);
    }
}

// A NaN duration or a missing inner action makes the factory return null. Nested calls rely on
// this: RotateBy refuses NaN, so RepeatForever receives null and refuses too.
TEST_F(ActionsTest, FactoriesRefuseActionsThatCouldNeverRun) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::function<Action*()> make;
    } cases[] = {
        {"move without a duration", [&] { return MoveTo::create(nan, Vec2(1, 1)); }},
        {"fade without a duration", [&] { return FadeOut::create(nan); }},
        {"wait without a duration", [&] { return DelayTime::create(nan); }},
        {"scale without a duration", [&] { return ScaleBy::create(nan, 2.0f, 2.0f); }},
        {"pair with a missing part",
         [] { return Sequence::createWithTwoActions(nullptr, DelayTime::create(1)); }},
        {"sequence of nothing",
         [] {
             return Sequence::create({nullptr, nullptr});
         }},
        {"repeat of nothing", [] { return RepeatForever::create(nullptr); }},
        {"repeat of a refused action",
         [&] { return RepeatForever::create(RotateBy::create(nan, 90)); }},
        {"ease of nothing", [] { return EaseOut::create(nullptr, 2.0f); }},
        {"back-out ease of nothing", [] { return EaseBackOut::create(nullptr); }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.make(), nullptr) << c.name;
    }
    // Running a refused action is a no-op.
    node_->runAction(nullptr);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, EaseBackOutOvershootsThenSettlesOnTheEnd) {
    node_->setScale(0.3f);
    node_->runAction(EaseBackOut::create(ScaleTo::create(0.4f, 1.0f)));
    float peak = 0.0f;
    // Steps one frame at a time to catch the peak; 30 frames are 0.5 s, enough for the 0.4 s
    // action to end.
    for (int i = 0; i < 30; ++i) {
        run(1.0 / 60.0);
        peak = std::max(peak, node_->getScale());
    }
    // Halfway, the curve's 1.0877 gives 0.3 + 0.7 * 1.0877, about 1.061, already above this bound.
    EXPECT_GT(peak, 1.05f);
    EXPECT_FLOAT_EQ(node_->getScale(), 1.0f);
}

TEST_F(ActionsTest, EasedStepsInsideASequence) {
    node_->setScale(10.0f);
    // Each ScaleTo starts from the scale the step before it left: 10 to 1, then 0.97, then 1.03.
    node_->runAction(Sequence::create({ScaleTo::create(0.5f, 1.0f),
                                       EaseOut::create(ScaleTo::create(0.3f, 0.97f), 1.0f),
                                       EaseOut::create(ScaleTo::create(0.3f, 1.03f), 2.0f)}));
    // Ends on the boundary between the two eased steps, where the scale should be 0.97.
    run(0.5 + 0.3);
    EXPECT_NEAR(node_->getScale(), 0.97f, 1e-3f);
    run(0.15);
    // Rate 2 is past the linear midpoint (1.0) halfway through.
    EXPECT_GT(node_->getScale(), 1.005f);
    run(0.5);
    EXPECT_FLOAT_EQ(node_->getScale(), 1.03f);
}

}  // namespace
