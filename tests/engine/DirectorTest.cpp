// The director's scene stack, frame timing and drawing gate.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "HookRecorder.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Scheduler.h"

namespace enginetest {
namespace {

// The scenes hold a pointer to log_ and write to it even from their destructors. The fixture's
// TearDown resets the director and clears the pool while log_ still exists, so late deletions have
// somewhere to write.
class DirectorTest : public EngineFixture {
protected:
    RecordingScene* scene(const std::string& name) { return RecordingScene::create(name, &log_); }
    // Taking the log also empties it, so each check sees just the hooks called since the previous
    // take.
    HookLog takeLog() {
        HookLog out;
        out.swap(log_);
        return out;
    }
    HookLog log_;
};

TEST_F(DirectorTest, SceneChangesTakeEffectAtTheStartOfTheNextFrame) {
    RecordingScene* lobby = scene("lobby");
    director()->runWithScene(lobby);
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_TRUE(takeLog().empty());

    frame();
    EXPECT_EQ(director()->getRunningScene(), lobby);
    EXPECT_EQ(takeLog(), (HookLog{"lobby enter", "lobby finish"}));

    RecordingScene* game = scene("game");
    director()->replaceScene(game);
    EXPECT_EQ(director()->getRunningScene(), lobby);
    frame();
    EXPECT_EQ(director()->getRunningScene(), game);
    // The old scene has exited and been cleaned up before the new one enters, and it is deleted
    // last. The comparison is on the full sequence, so an extra or reordered hook fails too.
    EXPECT_EQ(takeLog(), (HookLog{"lobby exit", "lobby cleanup", "game enter", "game finish",
                                  "lobby deleted"}));
}

TEST_F(DirectorTest, PushedSceneCoversWithoutCleanupAndPopUncovers) {
    RecordingScene* game = scene("game");
    director()->runWithScene(game);
    frame();
    takeLog();

    director()->pushScene(scene("pause"));
    frame();
    EXPECT_EQ(director()->getSceneStackSize(), 2u);
    // The covered scene exits without a cleanup entry, because it stays on the stack and will
    // enter again.
    EXPECT_EQ(takeLog(), (HookLog{"game exit", "pause enter", "pause finish"}));

    director()->popScene();
    frame();
    EXPECT_EQ(director()->getRunningScene(), game);
    // The popped scene gets its cleanup, while the uncovered one enters again as the same object.
    EXPECT_EQ(takeLog(), (HookLog{"pause exit", "pause cleanup", "game enter", "game finish",
                                  "pause deleted"}));
}

TEST_F(DirectorTest, ReplacingAPushedSceneKeepsTheCoveredOneIntact) {
    director()->runWithScene(scene("game"));
    frame();
    director()->pushScene(scene("pause"));
    frame();
    takeLog();

    // The pause scene's restart: a new game in place of the paused one.
    director()->replaceScene(scene("result"));
    frame();
    EXPECT_EQ(director()->getSceneStackSize(), 2u);
    // Replacing touches just the top of the stack: no hook of the covered game appears and the
    // size stays at 2.
    EXPECT_EQ(takeLog(), (HookLog{"pause exit", "pause cleanup", "result enter", "result finish",
                                  "pause deleted"}));
}

TEST_F(DirectorTest, ChangesWithinOneFrameCollapseToTheLastOne) {
    RecordingScene* game = scene("game");
    director()->runWithScene(game);
    frame();
    takeLog();

    // Pushed and popped before any frame: the pushed scene never enters.
    director()->pushScene(scene("pause"));
    director()->popScene();
    frame();
    EXPECT_EQ(director()->getRunningScene(), game);
    // The scene to run is the same as before when the frame starts, so the game gets neither exit
    // nor enter.
    EXPECT_EQ(takeLog(), (HookLog{"pause deleted"}));

    // Pushed then the top replaced: the covered scene exits but is not cleaned up.
    director()->pushScene(scene("pause"));
    director()->replaceScene(scene("settings"));
    frame();
    // The first pushed scene never ran, so its deletion is its only entry. The game lies beneath
    // the settings scene now, hence its exit without cleanup.
    EXPECT_EQ(takeLog(),
              (HookLog{"game exit", "settings enter", "settings finish", "pause deleted"}));
}

TEST_F(DirectorTest, TheLastSceneIsNeverPopped) {
    RecordingScene* only = scene("only");
    director()->runWithScene(only);
    frame();
    takeLog();
    // Alone, and again after a pushed scene was popped in the same frame: a pop that
    // would leave nothing to run is refused.
    director()->popScene();
    // With two scenes stacked the next pop is allowed and drops the pause scene; the one after it
    // finds a single scene again and is refused.
    director()->pushScene(scene("pause"));
    director()->popScene();
    director()->popScene();
    frame();
    EXPECT_EQ(director()->getRunningScene(), only);
    EXPECT_EQ(director()->getSceneStackSize(), 1u);
    EXPECT_EQ(takeLog(), (HookLog{"pause deleted"}));
}

TEST_F(DirectorTest, PopWithNoSceneIsRefused) {
    director()->popScene();
    frame();
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    // A refused pop must not leave a change waiting for a later frame.
    EXPECT_FALSE(director()->isSceneChangePending());
}

TEST_F(DirectorTest, FirstFrameAfterStartHasZeroDelta) {
    std::vector<float> deltas;
    int target = 0;
    // The callback writes to a local by reference, so no frame may run once this test body has
    // ended; TearDown resets the director without running one.
    director()->getScheduler()->scheduleUpdate([&](float dt) { deltas.push_back(dt); }, &target, 0,
                                               false);
    // The clock moves by 0.5 s, yet the first delta is 0, since there is no earlier frame to
    // measure from.
    frame(0.5);
    frame(0.25);
    director()->stopAnimation();
    frame(30);  // in the background: nothing runs
    // Starting again begins a new measurement, so the next frame reports 0 and not the 30.75 s
    // since the last one that ran. Four recorded deltas from five frames confirm that the stopped
    // one called nothing.
    director()->startAnimation();
    frame(0.75);
    frame(0.125);
    ASSERT_EQ(deltas.size(), 4u);
    EXPECT_FLOAT_EQ(deltas[0], 0.0f);
    EXPECT_FLOAT_EQ(deltas[1], 0.25f);
    EXPECT_FLOAT_EQ(deltas[2], 0.0f);
    EXPECT_FLOAT_EQ(deltas[3], 0.125f);
}

TEST_F(DirectorTest, StoppedDirectorNeitherChangesScenesNorDraws) {
    // With a live context, the stopped state is the only thing left that can hold back the
    // drawing.
    view_.setContextReady(true);
    int swaps = 0;
    view_.setSwapBuffersHook([&] { ++swaps; });
    director()->stopAnimation();
    director()->runWithScene(scene("lobby"));
    // mainLoop is called directly because frame() discards its result.
    EXPECT_FALSE(director()->mainLoop()) << "the host is told no frame was drawn";
    frames(2);
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_EQ(swaps, 0);
    view_.setContextReady(false);
}

TEST_F(DirectorTest, DrawsOnlyWithALiveContext) {
    int swaps = 0;
    view_.setSwapBuffersHook([&] { ++swaps; });
    director()->runWithScene(scene("lobby"));
    // The view has no context unless a test sets one, so the loop may run but cannot present a
    // picture.
    EXPECT_FALSE(director()->mainLoop()) << "the host is told no frame was drawn";
    frames(2);
    EXPECT_EQ(swaps, 0);
    EXPECT_EQ(view_.getSwapCount(), 0u);
    // The picture is still owed: the first frame with a live context draws it.
    EXPECT_TRUE(director()->needsRedraw());
}

TEST_F(DirectorTest, WindowSizeComesFromTheViewsDesignResolutionOrFrame) {
    // No design resolution is set yet, so the size is the fixture's 320 x 480 frame.
    EXPECT_EQ(director()->getWinSize(), engine::Size(320, 480));
    view_.setDesignResolutionSize(640, 960, engine::ResolutionPolicy::ShowAll);
    EXPECT_EQ(director()->getWinSize(), engine::Size(640, 960));
    director()->setOpenGLView(nullptr);
    EXPECT_EQ(director()->getWinSize(), engine::Size(0, 0));
}

TEST_F(DirectorTest, AutoreleasedObjectsLiveUntilTheEndOfTheFrame) {
    engine::Node* loose = engine::Node::create();
    engine::Node* kept = engine::Node::create();
    kept->retain();
    EXPECT_TRUE(engine::AutoreleasePool::getInstance()->contains(loose));
    frame();
    EXPECT_EQ(engine::AutoreleasePool::getInstance()->size(), 0u);
    // The count went from 2 to 1 when the pool let go. The other node had only the pool's
    // reference, so its pointer must not be used after the frame.
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
}

TEST_F(DirectorTest, AnimationIntervalKeepsTheExactValue) {
    director()->setAnimationInterval(1.0 / 60);
    // Exact comparison is intended: storing the interval as a float would round it and fail here.
    EXPECT_EQ(director()->getAnimationInterval(), 0.016666666666666666);
}

}  // namespace
}  // namespace enginetest
