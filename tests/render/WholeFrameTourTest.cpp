// A played stretch of the play screen, every frame painting only what changed onto a back
// buffer that keeps the last frame (as the headless host's does), checked frame by frame
// against the same moment then drawn whole onto the same surface: byte for byte. (A
// framebuffer of another format would round soft edges a step apart; softpipe rounds a
// level apart under a scissor.) When the two are
// equal the surface holds what it held, so the next frame paints onto its own picture.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/Director.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/Image.h"
#include "engine/scene/LabelTTF.h"
#include "puzzle/RenderedPlaySceneFixture.h"
#include "puzzle/WordGameScene.h"

namespace {

using engine::Director;

class WholeFrameTourTest : public playtest::RenderedPlaySceneFixture {
protected:
    void SetUp() override {
        RenderedPlaySceneFixture::SetUp();
        view.setSwapBehaviour({false, true});
        // Softpipe (the emulated arm64 run's rasteriser) rounds soft edges a level apart
        // where a frame is cut to a scissor; what a missed damage rectangle leaves behind
        // is a stale picture, tens of levels off. Every other rasteriser here is exact.
        const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        if (renderer && std::strstr(renderer, "softpipe")) roundingAllowed_ = 1;
    }
    void TearDown() override {
        view.setSwapBehaviour({});
        RenderedPlaySceneFixture::TearDown();
    }

    static engine::Image readBack() {
        engine::Image frame;
        EXPECT_TRUE(engine::FrameCapture::readPixels(0, 0, kWidth, kHeight, &frame));
        return frame;
    }

    // One frame as the host runs it, then the same moment (no time passes, so nothing
    // moves) drawn whole.
    void frameAndCompare(const std::string& step) {
        clockSeconds += 1.0 / 60.0;
        partialFrames_ +=
            Director::getInstance()->mainLoop() && !Director::getInstance()->wasLastFrameWhole();
        const engine::Image shown = readBack();
        Director::getInstance()->setNeedsRedraw();
        Director::getInstance()->mainLoop();
        const engine::Image whole = readBack();
        ++compared_;
        ASSERT_EQ(shown.rgba.size(), whole.rgba.size());
        for (size_t i = 0; i < shown.rgba.size(); ++i) {
            if (std::abs(shown.rgba[i] - whole.rgba[i]) <= roundingAllowed_) continue;
            const size_t pixel = i / 4;
            ADD_FAILURE() << step << ": pixel (" << pixel % kWidth << ", " << pixel / kWidth
                          << " from the top) differs from the frame drawn whole";
            return;
        }
    }
    void dragAndCompare(const std::vector<Grid>& cells, const std::string& step) {
        touchDown(cells.front());
        frameAndCompare(step + ", down");
        for (size_t i = 1; i < cells.size(); ++i) {
            touchMove(cells[i]);
            frameAndCompare(step + ", move " + std::to_string(i));
        }
        touchUp(cells.back());
        frameAndCompare(step + ", up");
    }

    static constexpr int kWidth = static_cast<int>(playtest::kFrameWidth);
    static constexpr int kHeight = static_cast<int>(playtest::kFrameHeight);
    int compared_ = 0;
    int partialFrames_ = 0;
    int roundingAllowed_ = 0;  // levels a channel may differ by
};

TEST_F(WholeFrameTourTest, EveryFramePaintedInPartIsTheFrameDrawnWhole) {
    ASSERT_NE(startScene({"CATZZZZZZ", "DZZZZZZZZ", "OZZZZZZZZ", "GZZZZZZZZ", "ZZZZZZZZZ",
                          "ZZZZZZZZZ", "ZZZZZZZZZ", "ZZZZZZZZZ", "BIRDZZZZZ"},
                         {"CAT", "DOG", "BIRD"}),
              nullptr);
    frameAndCompare("start");
    dragAndCompare({Grid(8, 0), Grid(8, 1), Grid(8, 2)}, "CAT found");
    ASSERT_EQ(scene->getFoundCount(), 1);
    dragAndCompare({Grid(0, 0), Grid(1, 1), Grid(2, 2), Grid(3, 3), Grid(8, 8)},
                   "a diagonal, then back along it");
    dragAndCompare({Grid(7, 0), Grid(6, 0), Grid(5, 0)}, "DOG found upwards");
    ASSERT_EQ(scene->getFoundCount(), 2);
    dragAndCompare({Grid(8, 0), Grid(8, 1), Grid(8, 2)}, "CAT again, already found");
    // The clock's ticks, with idle frames between them.
    for (int i = 0; i < 70; ++i) frameAndCompare("clock, frame " + std::to_string(i));
    EXPECT_EQ(scene->getTimeLabel()->getString(), "00:01");
    EXPECT_GT(partialFrames_, 10) << "the frames were painted in part";
    EXPECT_GT(compared_, 80);
}

}  // namespace
