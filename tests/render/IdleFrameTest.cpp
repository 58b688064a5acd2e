// The director draws a frame only when something changed: an idle screen is neither
// drawn nor swapped, every kind of change is drawn by the very next frame (and only
// that one, unless the change goes on), and what the surface shows after an idle
// stretch is the scene as it is now. The once-a-second callback of a clock draws once a
// second. A real GLES2 context, so drawn frames are real. (The play screen's own idle
// frames are tested beside the game's other screen tests.)
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <limits>
#include <string>

#include "RenderFixture.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveTo.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/GLView.h"
#include "engine/platform/desktop/FontconfigFontLookup.h"
#include "engine/render/FontLookup.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ControlSwitch.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace rendertest {
namespace {

using engine::Color3B;
using engine::Color4B;
using engine::Color4F;
using engine::Director;
using engine::Vec2;

// One of each kind of node that draws, in a 100 x 80 point world the size of the frame.
struct Stage {
    engine::Scene* scene = nullptr;
    engine::LayerColor* layer = nullptr;
    engine::LabelTTF* label = nullptr;
    engine::Sprite* sprite = nullptr;
    engine::DrawNode* shapes = nullptr;
    engine::ProgressTimer* bar = nullptr;
    engine::ControlSwitch* toggle = nullptr;
    // The sprite starts out showing the blue picture, so handing it this green texture is a real
    // change in the "sprite texture" case.
    engine::Texture2D* otherTexture = nullptr;
};

// Drives the director by hand: time moves only when a test moves `clock_`, and SetUp leaves the
// stage already drawn and idle, so a later drawn frame has its cause in the test itself.
class IdleFrameTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // The lookup has to be in place before buildStage, because the label is created from the
        // bare face name "Helvetica" and would stay empty without one.
        engine::FontconfigFontLookup::install();
        director()->reset();
        view_.setFrameSize(kWidth, kHeight);
        view_.setContextReady(true);
        view_.setSwapBuffersHook([this] { context_->swapBuffers(); });
        director()->setOpenGLView(&view_);
        // The director reads the test's clock instead of real time, so intervals and action
        // lengths come out the same however slowly the test runs.
        director()->setFrameClock([this] { return clock_; });
        buildStage();
        director()->runWithScene(stage_.scene);
        // This frame uses up the redraw that the new scene asks for. The next one proves the stage
        // is idle before the test body begins.
        ASSERT_TRUE(frame()) << "the first frame is drawn";
        ASSERT_FALSE(frame()) << "an unchanged frame is not";
    }
    void TearDown() override {
        // The director is a singleton that outlives the fixture, so it is reset while the view and
        // the GL context still exist; the base TearDown comes last.
        director()->reset();
        view_.setContextReady(false);
        engine::setFontLookup(nullptr);
        RenderFixture::TearDown();
    }

    void buildStage() {
        const std::string blue = writeSolidPicture("blue.png", 8, 8, {0, 0, 255, 255});
        const std::string green = writeSolidPicture("green.png", 8, 8, {0, 255, 0, 255});
        stage_.scene = engine::Scene::create();
        stage_.layer = engine::LayerColor::create(Color4B(255, 0, 0, 255), 20, 20);
        // The layer covers 10 to 30 on both axes, which the pixel checks at (15, 15) rely on.
        stage_.layer->setPosition(Vec2(10, 10));
        stage_.scene->addChild(stage_.layer);
        stage_.label = engine::LabelTTF::create("00:00", "Helvetica", 12);
        stage_.label->setPosition(Vec2(70, 70));
        stage_.scene->addChild(stage_.label);
        stage_.sprite = engine::Sprite::create(blue);
        stage_.sprite->setPosition(Vec2(50, 20));
        stage_.scene->addChild(stage_.sprite);
        stage_.otherTexture = engine::TextureCache::getInstance()->addImage(green);
        stage_.shapes = engine::DrawNode::create();
        stage_.shapes->drawDot(Vec2(80, 20), 4, Color4F(1, 1, 0, 1));
        stage_.scene->addChild(stage_.shapes);
        stage_.bar = engine::ProgressTimer::create(engine::Sprite::create(green));
        stage_.bar->setPosition(Vec2(50, 50));
        stage_.bar->setPercentage(50);
        stage_.scene->addChild(stage_.bar);
        stage_.toggle = engine::ControlSwitch::create(
            engine::Sprite::create(blue), engine::Sprite::create(green),
            engine::Sprite::create(blue), engine::Sprite::create(green));
        stage_.toggle->setPosition(Vec2(20, 60));
        stage_.scene->addChild(stage_.toggle);
    }

    static Director* director() { return Director::getInstance(); }

    // One frame of 1/60 s; true when it was drawn.
    bool frame() {
        // The clock moves before the loop runs, so the director sees 1/60 s gone by in each frame,
        // drawn or not.
        clock_ += 1.0 / 60.0;
        const unsigned swapsBefore = view_.getSwapCount();
        const bool drawn = director()->mainLoop();
        // Checked in every frame of every test: a swap without a draw, or a draw without a swap,
        // fails here.
        EXPECT_EQ(view_.getSwapCount() - swapsBefore, drawn ? 1u : 0u)
            << "a frame is swapped exactly when it is drawn";
        return drawn;
    }
    // Runs `count` frames and returns how many were drawn. Time passes for all of them, so
    // drawnFrames(30) also moves the clock on by half a second.
    int drawnFrames(int count) {
        int drawn = 0;
        for (int i = 0; i < count; ++i) drawn += frame() ? 1 : 0;
        return drawn;
    }

    engine::GLView view_;
    double clock_ = 10.0;
    Stage stage_;
};

// One parameter of the change test. `what` is both the printed value and the source of the test's
// name, so it must stay distinct from the others once punctuation and spaces become underscores.
struct Change {
    const char* what;
    std::function<void(Stage&, engine::GLView&)> make;
};

// Every change of what is drawn, each made after an idle stretch.
const Change kChanges[] = {
    {"position", [](Stage& s, engine::GLView&) { s.layer->setPosition(Vec2(12, 10)); }},
    {"scale", [](Stage& s, engine::GLView&) { s.layer->setScale(1.5f); }},
    {"rotation", [](Stage& s, engine::GLView&) { s.layer->setRotation(10); }},
    {"visibility", [](Stage& s, engine::GLView&) { s.layer->setVisible(false); }},
    {"colour", [](Stage& s, engine::GLView&) { s.layer->setColor(Color3B(0, 0, 255)); }},
    {"opacity", [](Stage& s, engine::GLView&) { s.layer->setOpacity(100); }},
    {"content size",
     [](Stage& s, engine::GLView&) {
         s.layer->setContentSize({30, 20});
     }},
    {"anchor", [](Stage& s, engine::GLView&) { s.sprite->setAnchorPoint(Vec2(0, 0)); }},
    {"z-order", [](Stage& s, engine::GLView&) { s.layer->setLocalZOrder(5); }},
    {"child added",
     [](Stage& s, engine::GLView&) {
         s.scene->addChild(engine::LayerColor::create(Color4B(0, 255, 0, 255), 5, 5));
     }},
    {"child removed", [](Stage& s, engine::GLView&) { s.layer->removeFromParent(); }},
    {"label text", [](Stage& s, engine::GLView&) { s.label->setString("00:01"); }},
    {"label font size", [](Stage& s, engine::GLView&) { s.label->setFontSize(14); }},
    {"sprite texture", [](Stage& s, engine::GLView&) { s.sprite->setTexture(s.otherTexture); }},
    {"sprite frame rectangle",
     [](Stage& s, engine::GLView&) { s.sprite->setTextureRect(engine::Rect(0, 0, 4, 4)); }},
    {"sprite mirrored", [](Stage& s, engine::GLView&) { s.sprite->setFlipX(true); }},
    {"draw-node shape added",
     [](Stage& s, engine::GLView&) {
         s.shapes->drawSegment(Vec2(0, 0), Vec2(10, 10), 2, Color4F(1, 1, 1, 1));
     }},
    {"draw-node cleared", [](Stage& s, engine::GLView&) { s.shapes->clear(); }},
    {"progress percentage", [](Stage& s, engine::GLView&) { s.bar->setPercentage(80); }},
    {"switch state", [](Stage& s, engine::GLView&) { s.toggle->setOn(false, false); }},
    {"clear colour",
     [](Stage&, engine::GLView&) {
         // No node changes here: the background alone has to ask for a frame.
         Director::getInstance()->getRenderer()->setClearColor(Color4F(0.2f, 0.2f, 0.2f, 1));
     }},
    {"touch",
     [](Stage&, engine::GLView& view) {
         // Both events arrive before the next frame, so a single drawn frame has to cover them.
         view.handleTouchBegin(1, 5, 5);
         view.handleTouchEnd(1, 5, 5);
     }},
    {"scene replaced",
     [](Stage&, engine::GLView&) {
         // The incoming scene is empty. Nothing reads the `stage_` pointers after this, so it does
         // not matter to the test whether the old nodes live on.
         Director::getInstance()->replaceScene(engine::Scene::create());
     }},
    {"design size",
     [](Stage&, engine::GLView& view) {
         // 50 x 40 points on the 100 x 80 frame keep the same shape at two pixels per point, so
         // everything on the stage doubles in size.
         view.setDesignResolutionSize(50, 40, engine::ResolutionPolicy::ShowAll);
     }},
    {"GL state rebuilt",
     [](Stage&, engine::GLView&) { Director::getInstance()->setGLDefaultValues(); }},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Change.
// It makes a failure show the change's description.
void PrintTo(const Change& change, std::ostream* out) {
    *out << change.what;
}

// SetUp runs anew for each parameter, so no change sees the effects of another.
class IdleFrameChangeTest : public IdleFrameTest, public ::testing::WithParamInterface<Change> {};

// The redraw request is checked before frame(), since drawing uses it up. After `make` the test
// touches only the director, which lets a change remove nodes or replace the whole scene.
TEST_P(IdleFrameChangeTest, IsDrawnInTheNextFrameAndOnlyThen) {
    EXPECT_EQ(drawnFrames(30), 0) << "idle frames are not drawn";
    GetParam().make(stage_, view_);
    EXPECT_TRUE(director()->needsRedraw());
    EXPECT_TRUE(frame()) << "the change is drawn in the very next frame";
    EXPECT_EQ(drawnFrames(5), 0) << "and the screen is idle again after it";
}

INSTANTIATE_TEST_SUITE_P(EveryKind, IdleFrameChangeTest, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<Change>& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "z-order" becomes "z_order". The cast matters because isalnum is
                             // undefined for negative char values.
                             std::string name = info.param.what;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

// The values repeat what buildStage set, or the defaults it left alone, such as scale 1 and no
// flip. If buildStage changes, these must change with it.
TEST_F(IdleFrameTest, SettingWhatIsAlreadyShownDrawsNothing) {
    stage_.layer->setPosition(Vec2(10, 10));
    stage_.layer->setVisible(true);
    stage_.layer->setColor(Color3B(255, 0, 0));
    stage_.layer->setOpacity(255);
    stage_.layer->setScale(1.0f);
    stage_.label->setString("00:00");
    stage_.bar->setPercentage(50);
    stage_.sprite->setFlipX(false);
    // A callback that runs every frame but changes nothing.
    int calls = 0;
    director()->getScheduler()->schedule([&](float) { ++calls; }, this, 0.0f, false, "noop");
    EXPECT_EQ(drawnFrames(20), 0);
    EXPECT_EQ(calls, 20) << "scheduled callbacks still run on undrawn frames";
    // The callback holds a reference to the local `calls`, so it must leave the scheduler before
    // the test returns.
    director()->getScheduler()->unschedule("noop", this);
}

TEST_F(IdleFrameTest, AClockTickingOnceASecondDrawsOnceASecond) {
    int seconds = 0;
    // Each tick writes a new string, "00:01" up to "00:03", so each one is a visible change.
    director()->getScheduler()->schedule(
        [&](float) { stage_.label->setString("00:0" + std::to_string(++seconds)); }, this, 1.0f,
        false, "clock");
    int drawn = 0;
    // 180 frames of 1/60 s make three seconds, with ticks due at frames 60, 120 and 180. A tick
    // that slips by even one frame fails the check below.
    for (int i = 1; i <= 180; ++i) {
        const bool tick = frame();
        drawn += tick ? 1 : 0;
        // The frame that ran the tick is the one drawn.
        if (tick) {
            EXPECT_EQ(i % 60, 0) << "frame " << i;
        }
    }
    EXPECT_EQ(seconds, 3);
    EXPECT_EQ(drawn, 3);
    director()->getScheduler()->unschedule("clock", this);
}

TEST_F(IdleFrameTest, RunningActionsDrawEveryFrameUntilTheyEnd) {
    stage_.layer->runAction(engine::MoveBy::create(0.25f, Vec2(20, 0)));
    // A delay moves nothing but is a running action all the same.
    stage_.sprite->runAction(engine::DelayTime::create(0.5f));
    // 28 frames are about 0.47 s. The move is over after some 15 of them, so the rest are drawn
    // for the delay alone.
    EXPECT_EQ(drawnFrames(28), 28);
    // The count is ignored because the delay ends somewhere within these frames.
    drawnFrames(5);  // the delay ends
    EXPECT_EQ(drawnFrames(20), 0) << "idle once no action runs";
}

// What a host that draws only on request is told: when to ask for the next frame.
TEST_F(IdleFrameTest, TellsAHostDrawingOnRequestWhenTheNextFrameIsNeeded) {
    const double never = std::numeric_limits<double>::infinity();
    EXPECT_EQ(director()->getSecondsUntilNextFrame(), never) << "only input can change it";

    engine::Scheduler* scheduler = director()->getScheduler();
    scheduler->schedule([](float) {}, this, 1.0f, false, "clock");
    // The timer's callback does nothing, yet its due time counts: the answer comes from the
    // schedule, not from what the callback will change.
    EXPECT_NEAR(director()->getSecondsUntilNextFrame(), 1.0, 1e-6);
    drawnFrames(30);
    EXPECT_NEAR(director()->getSecondsUntilNextFrame(), 0.5, 1e-6);
    scheduler->setTimeScale(0.5f);
    // Half a second of scheduler time is left, and at half speed it takes 0.5 / 0.5 = 1 second of
    // real time.
    EXPECT_NEAR(director()->getSecondsUntilNextFrame(), 1.0, 1e-6) << "time runs at half speed";
    scheduler->setTimeScale(1.0f);
    scheduler->pauseTarget(this);
    EXPECT_EQ(director()->getSecondsUntilNextFrame(), never) << "a paused target waits";
    scheduler->resumeTarget(this);

    stage_.layer->setPosition(Vec2(11, 10));
    EXPECT_EQ(director()->getSecondsUntilNextFrame(), 0.0) << "a change waits to be drawn";
    frame();
    // The clock timer still has a little under half a second to go, so the wait is positive but
    // finite.
    EXPECT_GT(director()->getSecondsUntilNextFrame(), 0.0);

    stage_.layer->runAction(engine::MoveBy::create(0.1f, Vec2(5, 0)));
    frame();
    EXPECT_EQ(director()->getSecondsUntilNextFrame(), 0.0) << "an action runs every frame";
    // Ten frames are about 0.17 s and outlast the 0.1 s move. The one-second timer is not due yet,
    // so it cannot bring the wait to zero.
    drawnFrames(10);
    EXPECT_GT(director()->getSecondsUntilNextFrame(), 0.0) << "the action is over";

    scheduler->scheduleUpdate([](float) {}, stage_.sprite, 0, false);
    EXPECT_EQ(director()->getSecondsUntilNextFrame(), 0.0) << "a per-frame update";
    scheduler->unscheduleUpdate(stage_.sprite);

    director()->stopAnimation();
    // Stopping outranks the clock timer, which is still scheduled here.
    EXPECT_EQ(director()->getSecondsUntilNextFrame(), never);
    director()->startAnimation();
    scheduler->unschedule("clock", this);
}

// Work whose wake test says it can wait runs with the next frame that comes, asking for
// none of its own; while the test answers true it asks as any work does.
TEST_F(IdleFrameTest, WorkThatCanWaitAsksForNoFrameOfItsOwn) {
    const double never = std::numeric_limits<double>::infinity();
    engine::Scheduler* scheduler = director()->getScheduler();
    int ticks = 0;
    bool hasWork = false;
    scheduler->schedule([&ticks](float) { ++ticks; }, this, 1.0f, false, "countdown");
    scheduler->scheduleUpdate([](float) {}, stage_.sprite, 0, false);
    // The wake test belongs to a target, so each of the two targets needs its own. Both read the
    // same flag by reference, and flipping it switches them together.
    scheduler->setWakeTest(this, [&hasWork] { return hasWork; });
    scheduler->setWakeTest(stage_.sprite, [&hasWork] { return hasWork; });
    EXPECT_EQ(director()->getSecondsUntilNextFrame(), never);
    hasWork = true;
    EXPECT_EQ(director()->getSecondsUntilNextFrame(), 0.0) << "the per-frame update has work";
    // The per-frame update would hold the answer at zero, so it has to go before the timer's own
    // wait can be seen.
    scheduler->unscheduleUpdate(stage_.sprite);
    EXPECT_NEAR(director()->getSecondsUntilNextFrame(), 1.0, 1e-6) << "the timer has work";
    hasWork = false;
    // With the 1/60 s that frame() adds, 3 + 1/60 s pass at once: three full periods run and 1/60
    // s carries over into the next, hence the 1 - 1/60 expected below. The ticks run although the
    // wake test answers false, as it governs only the asking.
    clock_ += 3.0;
    frame();
    EXPECT_EQ(ticks, 3) << "a late frame runs every period it covers";
    scheduler->setWakeTest(this, nullptr);
    EXPECT_NEAR(director()->getSecondsUntilNextFrame(), 1.0 - 1.0 / 60, 1e-4)
        << "the default again";
    scheduler->unschedule("countdown", this);
}

TEST_F(IdleFrameTest, TheSurfaceShowsTheSceneAsItIsAfterAnIdleStretch) {
    EXPECT_EQ(drawnFrames(40), 0);
    engine::Image before;
    ASSERT_TRUE(engine::FrameCapture::readPixels(0, 0, kWidth, kHeight, &before));
    EXPECT_TRUE(colorNear(pixelAt(before, 15, 15), {255, 0, 0, 255}));
    // The layer now covers 45 to 65 in height, so (15, 15) falls on the background and (15, 50)
    // inside it.
    stage_.layer->setPosition(Vec2(10, 45));
    ASSERT_TRUE(frame());
    engine::Image after;
    ASSERT_TRUE(engine::FrameCapture::readPixels(0, 0, kWidth, kHeight, &after));
    EXPECT_TRUE(colorNear(pixelAt(after, 15, 15), {0, 0, 0, 255})) << "moved away";
    EXPECT_TRUE(colorNear(pixelAt(after, 15, 50), {255, 0, 0, 255})) << "drawn where it is";
    // Idle again: the surface keeps that picture.
    EXPECT_EQ(drawnFrames(10), 0);
    engine::Image later;
    ASSERT_TRUE(engine::FrameCapture::readPixels(0, 0, kWidth, kHeight, &later));
    // The match is exact, with no colour tolerance, because nothing was drawn between the two
    // reads.
    EXPECT_EQ(later.rgba, after.rgba);
}

}  // namespace
}  // namespace rendertest
