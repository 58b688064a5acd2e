// Shared set-up of the engine tests: a clean director (no scenes, empty scheduler and
// touch registrations) on a 320 x 480 view with no GL context, driven by a virtual clock,
// and a temporary directory removed at the end.
#pragma once

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/platform/GLView.h"

namespace enginetest {

using ::TempDir;

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        director()->reset();
        view_.setFrameSize(320, 480);
        director()->setOpenGLView(&view_);
        director()->setFrameClock([this] { return clock_; });
    }
    void TearDown() override {
        director()->reset();
        engine::AutoreleasePool::getInstance()->clear();
    }

    static engine::Director* director() { return engine::Director::getInstance(); }

    // One frame, dt seconds after the previous one.
    void frame(double dt = 1.0 / 60.0) {
        clock_ += dt;
        director()->mainLoop();
    }
    void frames(int count, double dt = 1.0 / 60.0) {
        for (int i = 0; i < count; ++i) frame(dt);
    }

    engine::GLView view_;
    double clock_ = 100.0;
};

}  // namespace enginetest
