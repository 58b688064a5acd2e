// The host's back key on each of the game's screens, through the native the host calls:
// in play it opens the pause, in the pause it resumes the same game, on the category band
// and the settings it goes back one screen, from the result to the lobby, and in the
// lobby it is left to the host. A second press before the next frame is taken without a
// second step.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MenuSceneFixture.h"
#include "app/NativeEntry.h"
#include "engine/base/Director.h"
#include "engine/scene/Layer.h"
#include "puzzle/WordGameScene.h"
#include "runtime/SceneFlow.h"
#include "scenes/WordGameFinishedScene.h"
#include "scenes/WordGameLobby.h"
#include "scenes/WordGamePausedScene.h"
#include "scenes/WordGameSelectSubjectScene.h"
#include "scenes/WordGameSetting.h"

namespace scenestest {
namespace {

const std::vector<std::string> kLetters = {
    "CATZZZZZZ", "ZZZZZZZZZ", "ZZZZZZZZZ", "ZZZZZZZZZ", "ZZZZZZZZZ",
    "ZZZZZZZZZ", "ZZZZZZZZZ", "ZZZZZZZZZ", "DOGZZZZZZ",
};

const std::vector<std::string> kWords = {"CAT", "DOG"};

template <class T>
bool shows(const engine::Layer* layer) {
    return dynamic_cast<const T*>(layer) != nullptr;
}

class BackKeyTest : public MenuSceneFixture {
protected:
    // Pushes a scene of the table over the running one and shows it.
    void pushOver(const SceneFlow::Factory& factory) {
        ASSERT_TRUE(SceneFlow::push(runningLayer(), factory));
        frame();
    }
    void startGame() { startScene(kLetters, kWords); }
    // Presses back, then lets the change it asked for take effect.
    bool back() {
        const bool handled = nativeKeyBack();
        frame();
        return handled;
    }
};

struct BackCase {
    const char* screen;
    // Brings the fixture to the screen the key is pressed on.
    std::function<void()> open;
    bool handled;
    // The screen shown afterwards and the depth of the scene stack.
    bool (*shownAfter)(const engine::Layer*);
    size_t depthAfter;
};

TEST_F(BackKeyTest, EachScreenTakesItsOwnBackStep) {
    const SceneFlow::Table& table = SceneFlow::table();
    const BackCase cases[] = {
        {"lobby", [this] { runFirst(WordGameLobby::scene()); }, false, shows<WordGameLobby>, 1},
        {"category band", [this] { runFirst(WordGameSelectSubjectScene::scene()); }, true,
         shows<WordGameLobby>, 1},
        {"play", [this] { startGame(); }, true, shows<WordGamePausedScene>, 2},
        {"pause",
         [&] {
             startGame();
             pushOver(table.pause);
         },
         true, shows<WordGameScene>, 1},
        {"settings over the lobby",
         [&] {
             runFirst(WordGameLobby::scene());
             pushOver(table.settings);
         },
         true, shows<WordGameLobby>, 1},
        {"settings over the pause",
         [&] {
             startGame();
             pushOver(table.pause);
             pushOver(table.settings);
         },
         true, shows<WordGamePausedScene>, 2},
        {"result", [this] { runFirst(WordGameFinishedScene::scene()); }, true, shows<WordGameLobby>,
         1},
    };
    for (const BackCase& c : cases) {
        SCOPED_TRACE(c.screen);
        TearDown();
        SetUp();
        c.open();
        EXPECT_EQ(back(), c.handled);
        EXPECT_TRUE(c.shownAfter(runningLayer()));
        EXPECT_EQ(stackDepth(), c.depthAfter);
    }
}

TEST_F(BackKeyTest, ThePauseResumesTheVeryGameItCovered) {
    startGame();
    WordGameScene* game = running<WordGameScene>();
    ASSERT_TRUE(back());
    ASSERT_TRUE(back());
    EXPECT_EQ(running<WordGameScene>(), game);
}

TEST_F(BackKeyTest, ASecondPressBeforeTheNextFrameIsTakenWithoutASecondStep) {
    startGame();
    EXPECT_TRUE(nativeKeyBack());
    EXPECT_TRUE(nativeKeyBack()) << "the game is leaving the screen: the host must not leave";
    frame();
    EXPECT_TRUE(shows<WordGamePausedScene>(runningLayer()));
    EXPECT_EQ(stackDepth(), 2u);
}

TEST_F(BackKeyTest, AScreenWithoutAnEntryLeavesTheKeyToTheHost) {
    SceneFlow::backTable().clear();
    startGame();
    EXPECT_FALSE(back());
    EXPECT_EQ(stackDepth(), 1u);
}

}  // namespace
}  // namespace scenestest
