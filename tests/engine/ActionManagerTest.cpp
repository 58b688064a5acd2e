// Actions run by the director's frames: only while their node is on stage, paused with
// it, stopped when done, and safe when an action removes its own node.
#include <gtest/gtest.h>

#include <functional>

#include "EngineFixture.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/scene/Scene.h"

namespace enginetest {
namespace {

using engine::Node;

// Moves its target's x from 0 to 100 over the duration; counts stops.
class SlideX : public engine::ActionInterval {
public:
    // The new action's reference goes to the autorelease pool, so callers never release it. A
    // non-null stops must outlive the action, because stop() writes through it; null turns the
    // counting off.
    static SlideX* create(float duration, int* stops = nullptr) {
        auto* action = new SlideX(stops);
        action->initWithDuration(duration);
        action->autorelease();
        return action;
    }
    // t is the elapsed share of the duration, so t = 0.5 puts the target at x = 50.
    void update(float t) override { getTarget()->setPositionX(100 * t); }
    // The count goes up on each call, so a test expecting 1 also catches an action that is stopped
    // twice.
    void stop() override {
        if (stops_) ++*stops_;
        ActionInterval::stop();
    }

private:
    explicit SlideX(int* stops) : stops_(stops) {}
    int* stops_;
};

// Runs a function once.
class Call : public engine::ActionInstant {
public:
    static Call* create(std::function<void()> fn) {
        auto* action = new Call(std::move(fn));
        action->autorelease();
        return action;
    }
    void update(float) override { fn_(); }

private:
    explicit Call(std::function<void()> fn) : fn_(std::move(fn)) {}
    std::function<void()> fn_;
};

class ActionManagerTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scene = engine::Scene::create();
        director()->runWithScene(scene);
        // A scene given to runWithScene only starts running at the next frame. Running it here
        // means nodes added by a test join a scene that is already on stage, and it uses up the
        // director's zero-length first frame.
        frame();
    }
    engine::Scene* scene = nullptr;
};

TEST_F(ActionManagerTest, IntervalActionReachesItsEndAndStops) {
    Node* node = Node::create();
    scene->addChild(node);
    int stops = 0;
    node->runAction(SlideX::create(1.0f, &stops));
    // Thirty frames of 1/60 s are half of the one-second action, hence x near 50. The tolerance
    // covers rounding in the summed steps.
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 50, 0.5);
    frames(30);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, ActionsWaitWhileTheNodeIsOffStageOrPaused) {
    Node* node = Node::create();
    // The node has no parent during the next ten frames and each frame empties the autorelease
    // pool, so this reference is what keeps it alive.
    node->retain();
    node->runAction(SlideX::create(1.0f));
    frames(10);
    EXPECT_EQ(node->getPositionX(), 0);

    scene->addChild(node);
    // Six frames are 0.1 s, which moves x by 10. Had the ten frames off stage counted as well, x
    // would be near 27.
    frames(6);
    const float moved = node->getPositionX();
    EXPECT_NEAR(moved, 10, 0.5);
    node->pause();
    frames(6);
    // Exact equality is right here: a paused action must not write the position at all.
    EXPECT_EQ(node->getPositionX(), moved);
    node->resume();
    frames(6);
    EXPECT_NEAR(node->getPositionX(), 20, 0.5);
    node->release();
}

TEST_F(ActionManagerTest, TaggedActionsCanBeFoundAndStopped) {
    Node* node = Node::create();
    scene->addChild(node);
    int stops = 0;
    engine::Action* slide = node->runAction(SlideX::create(2.0f, &stops));
    slide->setTag(42);
    EXPECT_EQ(node->getActionByTag(42), slide);
    node->stopActionByTag(42);
    EXPECT_EQ(node->getActionByTag(42), nullptr);
    EXPECT_EQ(stops, 1);
    // The frame after the stop shows that the action gets no further update; x would otherwise
    // have left 0.
    frame();
    EXPECT_EQ(node->getPositionX(), 0);
}

TEST_F(ActionManagerTest, ActionMayRemoveItsOwnNode) {
    Node* node = Node::create();
    scene->addChild(node);
    int stops = 0;
    // At five seconds this action cannot finish within the test, so the one counted stop can only
    // come from the node's removal.
    node->runAction(SlideX::create(5.0f, &stops));
    node->runAction(Call::create([node] { node->removeFromParent(); }));
    frame();  // the node dies inside the action step; nothing is touched afterwards
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(stops, 1);
    // Further frames would expose an action still registered for the node that is gone.
    frames(2);
}

TEST_F(ActionManagerTest, CleanupOfARemovedNodeStopsItsActions) {
    Node* node = Node::create();
    // The test's own reference keeps the node readable after its parent lets go of it; the release
    // at the end balances it.
    node->retain();
    scene->addChild(node);
    node->runAction(SlideX::create(1.0f));
    node->removeFromParent();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    node->release();
}

}  // namespace
}  // namespace enginetest
