// The widget kit on a running scene of 720 x 1280 (support/RunningSceneFixture.h) whose
// virtual clock is also the game's wall clock, so touch timing and motion are exact:
// fingers go in at chosen milliseconds.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "engine/input/TouchDelegate.h"
#include "engine/input/TouchDispatcher.h"
#include "runtime/Clock.h"
#include "support/RunningSceneFixture.h"

namespace widgettest {

using scenefixture::CatchAllLayer;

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

class WidgetFixture : public scenefixture::RunningScene<720, 1280> {
public:
    void SetUp() override {
        Clock::setWallClockSource([this] { return nowMs(); });
        RunningScene::SetUp();
    }
    void TearDown() override {
        RunningScene::TearDown();
        Clock::setWallClockSource(nullptr);
    }

    int64_t nowMs() const { return static_cast<int64_t>(std::llround(clock_ * 1000.0)); }
    // Lets time pass without a frame (touches arriving between frames).
    void later(int ms) { clock_ += ms / 1000.0; }

    engine::TouchDispatcher* dispatcher() const { return director_->getTouchDispatcher(); }
};

}  // namespace widgettest
