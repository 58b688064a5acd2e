// The host's back key on each of the game's screens, through the native the host calls:
// in play it opens the pause, in the pause it resumes the same game, on the category band
// and the settings it goes back one screen, from the result to the lobby, and in the
// lobby it is left to the host. Presses with no frame between them each take their own
// step, and a pop-up over a screen is closed first.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MenuSceneFixture.h"
#include "app/NativeEntry.h"
#include "engine/base/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "puzzle/WordGameScene.h"
#include "runtime/SceneFlow.h"
#include "scenes/WordGameFinishedScene.h"
#include "scenes/WordGameLobby.h"
#include "scenes/WordGamePausedScene.h"
#include "scenes/WordGameSelectSubjectScene.h"
#include "scenes/WordGameSetting.h"
#include "widgets/ModalLayer.h"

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

struct BurstCase {
    const char* screen;
    std::function<void()> open;
    // One answer per press; the presses come with no frame between them.
    std::vector<bool> answers;
    bool (*shownAfter)(const engine::Layer*);
    size_t depthAfter;
};

// Each press of a burst acts on the screen the press before it left, and answers for
// itself: two on the band reach the lobby and then leave the key to the host.
TEST_F(BackKeyTest, EachPressOfABurstActsOnTheScreenThePressBeforeLeft) {
    const SceneFlow::Table& table = SceneFlow::table();
    const auto band = [this] { runFirst(WordGameSelectSubjectScene::scene()); };
    const auto pause = [&] {
        startGame();
        pushOver(table.pause);
    };
    const auto result = [this] { runFirst(WordGameFinishedScene::scene()); };
    const auto settingsOverPause = [&] {
        pause();
        pushOver(table.settings);
    };
    const BurstCase cases[] = {
        {"band x1", band, {true}, shows<WordGameLobby>, 1},
        {"band x2", band, {true, false}, shows<WordGameLobby>, 1},
        {"band x3", band, {true, false, false}, shows<WordGameLobby>, 1},
        {"lobby x2",
         [this] { runFirst(WordGameLobby::scene()); },
         {false, false},
         shows<WordGameLobby>,
         1},
        {"play x2", [this] { startGame(); }, {true, true}, shows<WordGameScene>, 1},
        {"play x3", [this] { startGame(); }, {true, true, true}, shows<WordGamePausedScene>, 2},
        {"pause x1", pause, {true}, shows<WordGameScene>, 1},
        {"pause x2", pause, {true, true}, shows<WordGamePausedScene>, 2},
        {"pause x3", pause, {true, true, true}, shows<WordGameScene>, 1},
        {"result x2", result, {true, false}, shows<WordGameLobby>, 1},
        {"settings over the pause x2", settingsOverPause, {true, true}, shows<WordGameScene>, 1},
        {"settings over the pause x3",
         settingsOverPause,
         {true, true, true},
         shows<WordGamePausedScene>,
         2},
    };
    for (const BurstCase& c : cases) {
        SCOPED_TRACE(c.screen);
        TearDown();
        SetUp();
        c.open();
        std::vector<bool> answers;
        for (size_t i = 0; i < c.answers.size(); ++i) answers.push_back(nativeKeyBack());
        frame();
        EXPECT_EQ(answers, c.answers);
        EXPECT_TRUE(c.shownAfter(runningLayer()));
        EXPECT_EQ(stackDepth(), c.depthAfter);
    }
}

// A pop-up over the screen is what the key closes first; the next press is the screen's.
TEST_F(BackKeyTest, ThePressOverAPopupClosesThePopup) {
    const auto popUp = [] {
        ModalLayer* popup = ModalLayer::create(engine::Color4B(0, 0, 0, 128));
        engine::Director::getInstance()->getRunningScene()->addChild(popup);
        return popup;
    };
    const auto showsPopup = [] {
        for (const engine::Node* child :
             engine::Director::getInstance()->getRunningScene()->getChildren()) {
            if (dynamic_cast<const ModalLayer*>(child)) return true;
        }
        return false;
    };
    startGame();
    popUp();
    frame();
    EXPECT_TRUE(nativeKeyBack());
    EXPECT_FALSE(showsPopup()) << "the pop-up is closed";
    EXPECT_TRUE(shows<WordGameScene>(runningLayer())) << "the game stays under it";
    EXPECT_TRUE(nativeKeyBack());
    frame();
    EXPECT_TRUE(shows<WordGamePausedScene>(runningLayer()));

    runFirst(WordGameLobby::scene());
    popUp();
    frame();
    EXPECT_TRUE(nativeKeyBack()) << "over the lobby the pop-up takes the key";
    EXPECT_FALSE(nativeKeyBack()) << "then the lobby leaves it to the host";
    EXPECT_FALSE(showsPopup());
}

TEST_F(BackKeyTest, AScreenWithoutAnEntryLeavesTheKeyToTheHost) {
    SceneFlow::backTable().clear();
    startGame();
    EXPECT_FALSE(back());
    EXPECT_EQ(stackDepth(), 1u);
}

}  // namespace
}  // namespace scenestest
