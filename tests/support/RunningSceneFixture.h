// A running scene on a real GL view (no GL context): fingers go in through the view's
// host entry points in view pixels, exactly as a host feeds them, and frames advance a
// virtual clock by 1/60 s. The engine's own pieces and the widget kit are tested on it,
// each at the world size its cases are written for.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/platform/GLView.h"
#include "engine/platform/desktop/FontconfigFontLookup.h"
#include "engine/render/FontLookup.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace scenefixture {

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

template <int Width, int Height>
class RunningScene : public testing::Test {
public:  // table-driven cases drive the fixture from outside
    static constexpr float kWidth = static_cast<float>(Width);
    static constexpr float kHeight = static_cast<float>(Height);

    void SetUp() override {
        director_->reset();
        // Labels measure real text, so the game's face names must resolve.
        if (!engine::getFontLookup()) engine::FontconfigFontLookup::install();
        view_.setFrameSize(kWidth, kHeight);
        director_->setOpenGLView(&view_);
        director_->setFrameClock([this] { return clock_; });
        scene_ = engine::Scene::create();
        director_->runWithScene(scene_);
        frame();
    }
    void TearDown() override {
        director_->reset();
        engine::AutoreleasePool::getInstance()->clear();
    }

    // Frames of 1/60 s each.
    void frame(int count = 1) {
        for (int i = 0; i < count; ++i) {
            clock_ += 1.0 / 60.0;
            director_->mainLoop();
        }
    }

    // Points with the origin bottom-left, turned into the view's top-left pixels.
    void down(float x, float y) { view_.handleTouchBegin(kFinger, x, kHeight - y); }
    void move(float x, float y) { view_.handleTouchMove(kFinger, x, kHeight - y); }
    void up(float x, float y) { view_.handleTouchEnd(kFinger, x, kHeight - y); }
    void cancel(float x, float y) { view_.handleTouchCancel(kFinger, x, kHeight - y); }
    void tap(float x, float y) {
        down(x, y);
        up(x, y);
    }

    static constexpr intptr_t kFinger = 7;
    engine::Director* director_ = engine::Director::getInstance();
    engine::GLView view_;
    double clock_ = 100.0;
    engine::Scene* scene_ = nullptr;
};

}  // namespace scenefixture
