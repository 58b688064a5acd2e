// Targeted touch dispatch: priority order, swallowing, claimed touches, cancellation,
// registration changes during a dispatch, and host input through the GL view.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDelegate.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace enginetest {
namespace {

using engine::Touch;
using engine::TouchDispatcher;

// Logs "name:began" etc.; claims when told to; runs an optional hook on each call.
struct LoggingDelegate : engine::TargetedTouchDelegate {
    // Several delegates share one log, so the order of entries shows the order of calls between
    // them. The pointer is not owned.
    LoggingDelegate(std::string n, std::vector<std::string>* l, bool c = true)
        : name(std::move(n)), log(l), claims(c) {}
    bool touchBegan(Touch*) override {
        log->push_back(name + ":began");
        // Runs after the entry is logged and before the answer is returned, so a hook acts in the
        // middle of a dispatch.
        if (onCall) onCall();
        return claims;
    }
    void touchMoved(Touch*) override {
        log->push_back(name + ":moved");
        if (onCall) onCall();
    }
    void touchEnded(Touch*) override { log->push_back(name + ":ended"); }
    // Neither this nor touchEnded() runs the hook, so a hook that cancels touches is not entered
    // again by its own cancellation.
    void touchCancelled(Touch*) override { log->push_back(name + ":cancelled"); }

    std::string name;
    std::vector<std::string>* log;
    bool claims;
    std::function<void()> onCall;
};

class TouchDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        touch = Touch::create(1);
        // Holds the touch for the whole test; TearDown() gives up this reference before it clears
        // the pool that holds the other.
        touch->retain();
        // The two heights mirror each other in a 480-point world: 480 - 10 = 470.
        touch->setTouchInfo(engine::Vec2(10, 10), engine::Vec2(10, 470));
    }
    void TearDown() override {
        touch->release();
        // Touch::create() autoreleased it; no director frame drains the pool here.
        engine::AutoreleasePool::getInstance()->clear();
    }

    // One whole touch, from down to up. Delegates that did not claim it at the first step hear
    // nothing of the other two.
    void tap() {
        dispatcher.touchesBegan({touch});
        dispatcher.touchesMoved({touch});
        dispatcher.touchesEnded({touch});
    }
    // Hands over the entries and leaves the log empty, so the next check sees only calls made
    // since this one.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }

    // Separate from the director's dispatcher. It is given the addresses of delegates that are
    // locals of the test body, so nothing may be dispatched from TearDown(), when they are already
    // gone.
    TouchDispatcher dispatcher;
    Touch* touch = nullptr;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(TouchDispatcherTest, LowerPriorityIsServedFirstAndSwallowingStopsTheRest) {
    LoggingDelegate tracker("tracker", &log), menu("menu", &log), modal("modal", &log, false);
    dispatcher.addTargetedDelegate(&tracker, 1, true);
    dispatcher.addTargetedDelegate(&menu, -128, true);
    dispatcher.addTargetedDelegate(&modal, -129, true);
    tap();
    // The modal layer refuses, so the menu gets the touch and swallows it.
    EXPECT_EQ(take(), (Log{"modal:began", "menu:began", "menu:moved", "menu:ended"}));
}

TEST_F(TouchDispatcherTest, NonSwallowingClaimerSharesTheTouch) {
    LoggingDelegate hitMenu("hit", &log), scroller("scroll", &log), below("below", &log);
    dispatcher.addTargetedDelegate(&hitMenu, -130, false);
    dispatcher.addTargetedDelegate(&scroller, -129, true);
    dispatcher.addTargetedDelegate(&below, 0, true);
    tap();
    // The claimer at -130 does not swallow, so the touch goes on to the scroller at -129, which
    // does; the delegate at 0 hears nothing. Each later step visits both claimers in the same
    // order.
    EXPECT_EQ(take(), (Log{"hit:began", "scroll:began", "hit:moved", "scroll:moved", "hit:ended",
                           "scroll:ended"}));
}

TEST_F(TouchDispatcherTest, OnlyClaimersHearTheRestOfTheTouch) {
    LoggingDelegate refuses("refuses", &log, false), claims("claims", &log);
    dispatcher.addTargetedDelegate(&refuses, 0, false);
    dispatcher.addTargetedDelegate(&claims, 5, false);
    tap();
    EXPECT_EQ(take(), (Log{"refuses:began", "claims:began", "claims:moved", "claims:ended"}));
    // A claim lasts only as long as its touch, so none is left after the end.
    EXPECT_FALSE(dispatcher.findHandler(&claims)->hasClaimed(touch));
}

TEST_F(TouchDispatcherTest, EqualPrioritiesKeepRegistrationOrder) {
    LoggingDelegate first("first", &log, false), second("second", &log, false);
    dispatcher.addTargetedDelegate(&first, 0, true);
    dispatcher.addTargetedDelegate(&second, 0, true);
    dispatcher.touchesBegan({touch});
    // Both registrations swallow, but swallowing takes effect only together with a claim; a
    // refusal lets the touch pass on.
    EXPECT_EQ(take(), (Log{"first:began", "second:began"}));
}

TEST_F(TouchDispatcherTest, FirstRegistrationOfADelegateStands) {
    LoggingDelegate menu("menu", &log), scroller("scroll", &log);
    dispatcher.addTargetedDelegate(&menu, -130, false);
    dispatcher.addTargetedDelegate(&menu, -130, true);  // ignored: stays non-swallowing
    dispatcher.addTargetedDelegate(&scroller, -129, true);
    dispatcher.touchesBegan({touch});
    // The scroller hears the touch only because the menu still does not swallow. Had the second
    // registration replaced the first, the log would end after the menu.
    EXPECT_EQ(take(), (Log{"menu:began", "scroll:began"}));
    EXPECT_EQ(dispatcher.getHandlerCount(), 2u);
    EXPECT_FALSE(dispatcher.findHandler(&menu)->isSwallowsTouches());
}

TEST_F(TouchDispatcherTest, CancellingSendsCancelToEveryHolder) {
    LoggingDelegate hitMenu("hit", &log), scroller("scroll", &log), idle("idle", &log, false);
    dispatcher.addTargetedDelegate(&hitMenu, -130, false);
    dispatcher.addTargetedDelegate(&scroller, -129, true);
    dispatcher.addTargetedDelegate(&idle, -200, false);
    dispatcher.touchesBegan({touch});
    // Drops the entries for the start of the touch, so the next check begins with the move.
    take();

    // The scroller steals the touch: cancels it for everyone, then claims it back.
    scroller.onCall = [&] {
        // Runs inside touchesMoved(), and the scroller is itself a holder, so it gets a cancel
        // too.
        dispatcher.cancelTouches({touch});
        // Must follow the cancel, which ends the claims held so far, the scroller's own included.
        dispatcher.claimTouch(&scroller, touch);
    };
    dispatcher.touchesMoved({touch});
    // The idle delegate refused the touch at its start, so it gets no cancel.
    EXPECT_EQ(take(), (Log{"hit:moved", "scroll:moved", "hit:cancelled", "scroll:cancelled"}));

    // Otherwise the next move would cancel and claim the touch again.
    scroller.onCall = nullptr;
    dispatcher.touchesMoved({touch});
    dispatcher.touchesEnded({touch});
    // The hit delegate lost its claim with the cancel; only the scroller took the touch back.
    EXPECT_EQ(take(), (Log{"scroll:moved", "scroll:ended"}));
}

TEST_F(TouchDispatcherTest, RegistrationChangesDuringADispatchApplyAfterIt) {
    LoggingDelegate first("first", &log, false), removed("removed", &log), added("added", &log);
    dispatcher.addTargetedDelegate(&first, 0, false);
    dispatcher.addTargetedDelegate(&removed, 10, false);
    first.onCall = [&] {
        // At priority 10 this delegate has not been reached yet, so the removal must already keep
        // it from hearing this touch.
        dispatcher.removeDelegate(&removed);
        // Priority 5 lies after the running delegate's 0, so adding it at once would let this same
        // dispatch reach it.
        dispatcher.addTargetedDelegate(&added, 5, false);
    };
    dispatcher.touchesBegan({touch});
    // The removed delegate hears nothing more; the new one waits for the next touch.
    EXPECT_EQ(take(), (Log{"first:began"}));
    // The second touch below calls this delegate again, and the hook would repeat its changes.
    first.onCall = nullptr;
    dispatcher.touchesMoved({touch});
    // The first delegate refused, the second is gone, and the added one never saw the start of
    // this touch, so it holds no claim.
    EXPECT_TRUE(take().empty());
    dispatcher.touchesEnded({touch});

    dispatcher.touchesBegan({touch});
    EXPECT_EQ(take(), (Log{"first:began", "added:began"}));
    EXPECT_EQ(dispatcher.getHandlerCount(), 2u);
}

TEST_F(TouchDispatcherTest, RemovingAndReaddingDuringADispatchTakesTheNewRegistration) {
    LoggingDelegate self("self", &log);
    dispatcher.addTargetedDelegate(&self, 0, true);
    self.onCall = [&] {
        dispatcher.removeDelegate(&self);
        // A second registration is normally ignored, so the removal just before must count first.
        // Were the removal applied last, the delegate would end up not registered at all.
        dispatcher.addTargetedDelegate(&self, -5, true);
        self.onCall = nullptr;
    };
    dispatcher.touchesBegan({touch});
    // Stops the test here if the handler is missing, since the next line dereferences it.
    ASSERT_NE(dispatcher.findHandler(&self), nullptr);
    EXPECT_EQ(dispatcher.findHandler(&self)->getPriority(), -5);
    EXPECT_EQ(dispatcher.getHandlerCount(), 1u);
}

// A layer registered while on stage; claims every touch.
class ClaimingLayer : public engine::Layer {
public:
    // The priority is set before init() runs, so it is in place before the layer can register
    // itself. The result is autoreleased; a caller keeps it alive by adding it to a scene.
    static ClaimingLayer* create(int priority) {
        return engine::createAutoreleased<ClaimingLayer>([priority](ClaimingLayer& layer) {
            layer.priority_ = priority;
            return layer.init();
        });
    }
    // Replaces the layer's default registration so that the test chooses the priority; the layer
    // always swallows what it claims.
    void registerWithTouchDispatcher() override {
        engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, priority_,
                                                                                   true);
    }
    bool touchBegan(Touch* t) override {
        began.push_back(t->getLocation());
        // Keeps the view position next to the GL one, so a test can convert it and compare the
        // two.
        beganInView.push_back(t->getLocationInView());
        return true;
    }
    void touchMoved(Touch*) override { ++moves; }
    void touchEnded(Touch*) override { ++ends; }
    std::vector<engine::Vec2> began;
    std::vector<engine::Vec2> beganInView;
    int moves = 0;
    int ends = 0;

private:
    // The constructor is private, so the factory behind create() needs this access.
    friend class engine::RefFactory;
    ClaimingLayer() = default;
    int priority_ = 0;
};

// Uses the director's own dispatcher and the fixture's view, so touches travel the whole way from
// host input to layer.
class LayerTouchTest : public EngineFixture {};

TEST_F(LayerTouchTest, LayerIsRegisteredOnlyWhileOnStage) {
    TouchDispatcher* dispatcher = director()->getTouchDispatcher();
    engine::Scene* scene = engine::Scene::create();
    ClaimingLayer* layer = ClaimingLayer::create(1);
    layer->setTouchEnabled(true);
    scene->addChild(layer);
    // Being enabled and having a parent is not enough, because the scene itself is not on stage
    // yet.
    EXPECT_EQ(dispatcher->findHandler(layer), nullptr);

    director()->runWithScene(scene);
    frame();
    ASSERT_NE(dispatcher->findHandler(layer), nullptr);
    EXPECT_EQ(dispatcher->findHandler(layer)->getPriority(), 1);

    director()->pushScene(engine::Scene::create());
    frame();
    // The pushed scene covers this one, which takes the layer off stage; popping brings the
    // registration back.
    EXPECT_EQ(dispatcher->findHandler(layer), nullptr);
    director()->popScene();
    frame();
    EXPECT_NE(dispatcher->findHandler(layer), nullptr);

    layer->setTouchEnabled(false);
    // No frame runs in between: switching touches off unregisters the layer at once.
    EXPECT_EQ(dispatcher->findHandler(layer), nullptr);
}

TEST_F(LayerTouchTest, ViewPixelsBecomeGLPointsThroughTheViewScale) {
    // A 640 x 960 pixel frame showing a 320 x 480 point world: 2 pixels per point.
    view_.setFrameSize(640, 960);
    // ShowAll takes the smaller of 640/320 and 960/480; both are 2, so there are no bars.
    view_.setDesignResolutionSize(320, 480, engine::ResolutionPolicy::ShowAll);
    engine::Scene* scene = engine::Scene::create();
    ClaimingLayer* layer = ClaimingLayer::create(0);
    layer->setTouchEnabled(true);
    scene->addChild(layer);
    director()->runWithScene(scene);
    frame();

    view_.handleTouchBegin(7, 100, 200);  // top-left origin, pixels
    view_.handleTouchEnd(7, 100, 200);
    ASSERT_EQ(layer->began.size(), 1u);
    // 100 / 2 = 50 across and 200 / 2 = 100 down from the top; GL counts from the bottom, so y is
    // 480 - 100 = 380.
    EXPECT_EQ(layer->began[0], engine::Vec2(50, 380));
    // Scenes convert view locations themselves; both routes agree.
    EXPECT_EQ(director()->convertToGL(layer->beganInView[0]), layer->began[0]);
    EXPECT_EQ(view_.getActiveTouchCount(), 0u);
}

TEST_F(LayerTouchTest, HostInputForFingersNotDownIsIgnored) {
    engine::Scene* scene = engine::Scene::create();
    ClaimingLayer* layer = ClaimingLayer::create(0);
    layer->setTouchEnabled(true);
    scene->addChild(layer);
    director()->runWithScene(scene);
    frame();

    view_.handleTouchMove(3, 10, 10);  // never went down
    view_.handleTouchBegin(1, 10, 10);
    view_.handleTouchBegin(1, 20, 20);  // already down
    view_.handleTouchMove(1, 30, 30);
    view_.handleTouchEnd(1, 30, 30);
    view_.handleTouchEnd(1, 30, 30);  // already up
    // The second press of finger 1 is dropped while the finger is down, and finger 3 never counts,
    // so one begin, one move and one end arrive.
    EXPECT_EQ(layer->began.size(), 1u);
    EXPECT_EQ(layer->moves, 1);
    EXPECT_EQ(layer->ends, 1);
}

TEST_F(LayerTouchTest, LetterboxedViewOffsetsTouches) {
    // A wide frame shows the design with bars left and right: 1.5 pixels per point,
    // viewport 480 x 720 centred in 800 x 720.
    view_.setFrameSize(800, 720);
    view_.setDesignResolutionSize(320, 480, engine::ResolutionPolicy::ShowAll);
    // The scale is the smaller of 800/320 = 2.5 and 720/480 = 1.5. The width becomes 320 * 1.5 =
    // 480, leaving (800 - 480) / 2 = 160 pixels on each side.
    EXPECT_EQ(view_.getViewPortRect(), engine::Rect(160, 0, 480, 720));
    EXPECT_EQ(view_.pixelsToGLPoints(160, 0), engine::Vec2(0, 480));
    // (640 - 160) / 1.5 = 320 across, and 720 / 1.5 = 480 down from the top, which is y 0 in GL.
    EXPECT_EQ(view_.pixelsToGLPoints(640, 720), engine::Vec2(320, 0));
}

}  // namespace
}  // namespace enginetest
