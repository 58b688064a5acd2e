// The play screen draws only when something changed: between the clock's ticks its
// frames are skipped, and a finger's touch and move after an idle stretch are drawn in
// the very next frame, selection line included. A real GLES2 context.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/base/Director.h"
#include "engine/platform/desktop/EglOffscreenContext.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/LabelTTF.h"
#include "puzzle/RenderedPlaySceneFixture.h"
#include "puzzle/WordGameScene.h"

namespace {

using engine::Director;
using engine::Vec2;

class IdlePlaySceneTest : public playtest::RenderedPlaySceneFixture {
protected:
    bool drawnFrame() {
        clockSeconds += 1.0 / 60.0;
        return Director::getInstance()->mainLoop();
    }
    int drawnFrames(int count) {
        int drawn = 0;
        for (int i = 0; i < count; ++i) drawn += drawnFrame() ? 1 : 0;
        return drawn;
    }
    // The green channel of the frame at a GL point (blue line over white lowers it).
    int greenAt(const Vec2& p) {
        engine::Image pixel;
        EXPECT_TRUE(engine::FrameCapture::readPixels(static_cast<int>(p.x), static_cast<int>(p.y),
                                                     1, 1, &pixel));
        return pixel.rgba.empty() ? -1 : pixel.rgba[1];
    }
};

TEST_F(IdlePlaySceneTest, DrawsOnlyForTheClockAndTheFingerAndAtOnce) {
    ASSERT_NE(startScene({"CATZZZZZZ", "DZZZZZZZZ", "OZZZZZZZZ", "GZZZZZZZZ", "ZZZZZZZZZ",
                          "ZZZZZZZZZ", "ZZZZZZZZZ", "ZZZZZZZZZ", "ZZZZZZZZZ"},
                         {"CAT", "DOG"}),
              nullptr);
    // Three seconds on the clock: one frame drawn per tick, nothing in between.
    EXPECT_EQ(drawnFrames(3 * 60 + 30), 3);
    EXPECT_EQ(scene->getTimeLabel()->getString(), "00:03");

    const Vec2 between = (scene->getPos(Grid(8, 0)) + scene->getPos(Grid(8, 1))) * 0.5f;
    EXPECT_GT(greenAt(between), 250) << "white grid before the drag";
    touchDown(Grid(8, 0));
    EXPECT_TRUE(drawnFrame()) << "the touch is drawn at once";
    touchMove(Grid(8, 2));
    EXPECT_TRUE(drawnFrame()) << "the move is drawn at once";
    EXPECT_LT(greenAt(between), 200) << "the selection line shows in that frame";
    EXPECT_EQ(drawnFrames(20), 0) << "a finger held still draws nothing";
    touchMove(scene->getPos(Grid(8, 2)) + Vec2(5, -5));
    EXPECT_FALSE(drawnFrame()) << "a move inside the same cell draws nothing";
    touchUp(Grid(8, 2));
    EXPECT_TRUE(drawnFrame());
    EXPECT_EQ(scene->getFoundCount(), 1);
}

}  // namespace
