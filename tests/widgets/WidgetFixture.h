// A running scene on a real GL view (no GL context) with one virtual clock behind both
// the frames and the game's wall clock, so touch timing and motion are exact: fingers go
// in through the view's host entry points at chosen milliseconds, and frames advance the
// clock by 1/60 s.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/input/TouchDelegate.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "runtime/Clock.h"

namespace widgettest {

// A full-screen layer at a chosen priority that claims every touch that reaches it.
class CatchAllLayer : public engine::Layer {
public:
    static CatchAllLayer* create(int priority) {
        return engine::createAutoreleased<CatchAllLayer>([priority](CatchAllLayer& layer) {
            if (!layer.init()) return false;
            layer.setTouchPriority(priority);
            layer.setTouchEnabled(true);
            return true;
        });
    }
    bool touchBegan(engine::Touch*) override {
        ++began;
        return true;
    }
    void touchEnded(engine::Touch*) override { ++ended; }
    int began = 0;
    int ended = 0;
};

// Holds every touch without swallowing it, as a button under a scroller does; counts
// what it hears.
class TouchProbe : public engine::TargetedTouchDelegate {
public:
    bool touchBegan(engine::Touch*) override {
        ++began;
        return true;
    }
    void touchMoved(engine::Touch*) override { ++moved; }
    void touchEnded(engine::Touch*) override { ++ended; }
    void touchCancelled(engine::Touch*) override { ++cancelled; }
    int began = 0, moved = 0, ended = 0, cancelled = 0;
};

class WidgetFixture : public testing::Test {
public:  // table-driven cases drive the fixture from outside
    static constexpr float kWidth = 720.0f;
    static constexpr float kHeight = 1280.0f;

    void SetUp() override {
        director_->reset();
        view_.setFrameSize(kWidth, kHeight);
        director_->setOpenGLView(&view_);
        director_->setFrameClock([this] { return clock_; });
        Clock::setWallClockSource([this] { return nowMs(); });
        scene_ = engine::Scene::create();
        director_->runWithScene(scene_);
        frame();
    }
    void TearDown() override {
        director_->reset();
        engine::AutoreleasePool::getInstance()->clear();
        Clock::setWallClockSource(nullptr);
    }

    int64_t nowMs() const { return static_cast<int64_t>(std::llround(clock_ * 1000.0)); }

    // Frames of 1/60 s each.
    void frame(int count = 1) {
        for (int i = 0; i < count; ++i) {
            clock_ += 1.0 / 60.0;
            director_->mainLoop();
        }
    }
    // Lets time pass without a frame (touches arriving between frames).
    void later(int ms) { clock_ += ms / 1000.0; }

    // Points with the origin bottom-left, turned into the view's top-left pixels.
    void down(float x, float y) { view_.handleTouchBegin(kFinger, x, kHeight - y); }
    void move(float x, float y) { view_.handleTouchMove(kFinger, x, kHeight - y); }
    void up(float x, float y) { view_.handleTouchEnd(kFinger, x, kHeight - y); }
    void cancel(float x, float y) { view_.handleTouchCancel(kFinger, x, kHeight - y); }

    engine::TouchDispatcher* dispatcher() const { return director_->getTouchDispatcher(); }

    static constexpr intptr_t kFinger = 7;
    engine::Director* director_ = engine::Director::getInstance();
    engine::GLView view_;
    double clock_ = 100.0;
    engine::Scene* scene_ = nullptr;
};

}  // namespace widgettest
