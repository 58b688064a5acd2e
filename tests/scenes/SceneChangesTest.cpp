// The game's scenes leading to one another on the real scene table: the pause scene over
// a running game (its clock stands still; resume, restart and lobby leave the stack as
// deep as before the pause), the result scene after the last word, the settings over
// either and back, and a second choice in the same frame refused.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MenuSceneFixture.h"
#include "engine/base/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"
#include "puzzle/GameConfigs.h"
#include "puzzle/PlayFeedback.h"
#include "puzzle/ScriptedRandom.h"
#include "puzzle/WordGameScene.h"
#include "scenes/WordGameFinishedScene.h"
#include "scenes/WordGameLobby.h"
#include "scenes/WordGamePausedScene.h"
#include "scenes/WordGameSetting.h"
#include "scenes/WordGameStatisticsScene.h"

namespace scenestest {
namespace {

using engine::Vec2;

// Drives the game, pause, result, settings, statistics and lobby scenes through taps on rows and
// pictures, then checks which layer runs and how deep the scene stack is. Most tests start from
// one scripted puzzle, reach a scene with the class's helpers and compare the running layer by
// type, or by pointer where the very same scene must come back. A scene change takes effect only
// at the next frame, so tap() runs one, while the tests about choices in a single frame send raw
// touches and call frame() themselves.
const std::vector<std::string> kLetters = {
    "CATZZZZZZ", "ZZZZZZZZZ", "ZZZZZZZZZ", "ZZZZZZZZZ", "ZZZZZZZZZ",
    "ZZZZZZZZZ", "ZZZZZZZZZ", "ZZZZZZZZZ", "DOGZZZZZZ",
};
// Both words lie in columns 0 to 2 of the outer rows, 0 and 8, so finishGame() needs exactly two
// drags and one drag alone leaves the game open.
const std::vector<std::string> kQuestions = {"CAT", "DOG"};
const char* const kPauseButton = "common/play/wordsearch_play_pause.png";
// The pause, settings, statistics and result scenes all show this picture. A tap on it reaches the
// right one because pictureCentre() searches only the running scene.
const char* const kClose = "common/pause/wordsearch_paused_close.png";

class SceneChangesTest : public MenuSceneFixture {
protected:
    // Empties the sound list once the scene is up, so what a test takes later comes from its own
    // steps alone.
    WordGameScene* startGame() {
        WordGameScene* game = startScene(kLetters, kQuestions);
        takeSounds();
        return game;
    }
    void pauseGame() {
        tap(pictureCentre(kPauseButton));
        ASSERT_NE(running<WordGamePausedScene>(), nullptr);
    }
    // Needs the game itself to be running, not covered, since the drags go in as touches. The
    // quarter second beyond the celebration gives the change to the result scene time to happen.
    void finishGame() {
        dragLine(Grid(8, 0), Grid(8, 2));
        dragLine(Grid(0, 0), Grid(0, 2));
        // The win's celebration, then the result.
        advance(PlayFeedback::kCelebrationSeconds + 0.25);
    }
    // Reads the game the fixture holds rather than the running layer, so the time can still be
    // checked while the pause or settings scene covers it.
    std::string clock() const { return scene->getTimeLabel()->getString(); }
};

TEST_F(SceneChangesTest, ThePauseButtonCoversTheGameWithThePauseScene) {
    startGame();
    pauseGame();
    EXPECT_EQ(stackDepth(), 2u);
    EXPECT_EQ(takeSounds(), (std::vector<std::string>{"btn-click"}));
    EXPECT_EQ(running<WordGamePausedScene>()->getSubjectLabel()->getString(),
              GameConfigs::getInstance()->getCurrentSubject().name);
}

TEST_F(SceneChangesTest, ResumeAndCloseReturnToTheGameWithItsClockWhereItStopped) {
    // Each lambda looks up its target when called, not here, so the list can be built before any
    // pause scene exists and stays usable after the world is rebuilt.
    const std::vector<std::function<void()>> resumes = {
        [this] { tapRow("Resume"); },
        [this] { tap(pictureCentre(kClose)); },
    };
    for (size_t i = 0; i < resumes.size(); ++i) {
        SCOPED_TRACE(i == 0 ? "Resume" : "close button");
        // gtest has already run SetUp() for the test body. This pair swaps in a new world for each
        // way of resuming, and gtest's own TearDown() closes the last one.
        TearDown();
        SetUp();
        WordGameScene* game = startGame();
        advance(3.5);
        ASSERT_EQ(clock(), "00:03");
        pauseGame();
        advance(10);
        resumes[i]();
        // Comparing pointers shows that the same game came back, not a new one of the same type.
        EXPECT_EQ(running<WordGameScene>(), game);
        EXPECT_EQ(stackDepth(), 1u);
        EXPECT_EQ(clock(), "00:03");
        EXPECT_EQ(GameConfigs::getInstance()->getGameTime(), 3.0f);
        // The half second left of the current one is all that was owed.
        advance(0.5);
        EXPECT_EQ(clock(), "00:04");
    }
}

TEST_F(SceneChangesTest, RestartAndLobbyTakeThePausedGamesPlace) {
    struct Case {
        const char* row;
        std::function<bool(engine::Layer*)> isExpected;
    };
    const Case cases[] = {
        {"Restart", [](engine::Layer* l) { return dynamic_cast<WordGameScene*>(l) != nullptr; }},
        {"Lobby", [](engine::Layer* l) { return dynamic_cast<WordGameLobby*>(l) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        TearDown();
        SetUp();
        WordGameScene* paused = startGame();
        advance(2);
        pauseGame();
        tapRow(c.row);
        EXPECT_EQ(stackDepth(), 1u) << "no deeper than before the pause";
        EXPECT_TRUE(c.isExpected(runningLayer()));
        // Restart also ends in a WordGameScene, so the type check alone would pass if the paused
        // game were simply resumed.
        EXPECT_NE(runningLayer(), paused);
        EXPECT_EQ(GameConfigs::getInstance()->getCurrentSubjectId(), 3);
    }
}

TEST_F(SceneChangesTest, RestartStartsAFreshGameInTheSameCategory) {
    startGame();
    advance(5);
    pauseGame();
    tapRow("Restart");
    auto* fresh = running<WordGameScene>();
    ASSERT_NE(fresh, nullptr);
    // Read from the running layer, as clock() follows the game that startGame() made.
    EXPECT_EQ(fresh->getTimeLabel()->getString(), "00:00");
    EXPECT_EQ(fresh->getFoundCount(), 0);
    EXPECT_EQ(GameConfigs::getInstance()->getGameTime(), 0.0f);
}

// The statistics open over the lobby (its corner button) and over the settings (a row),
// and closing them goes back to the scene that opened them.
TEST_F(SceneChangesTest, StatisticsOpenFromTheLobbyAndTheSettings) {
    runFirst(WordGameLobby::scene());
    WordGameLobby* lobby = running<WordGameLobby>();
    tap(pictureCentre(WordGameLobby::kStatisticsPicture));
    ASSERT_NE(running<WordGameStatisticsScene>(), nullptr);
    EXPECT_EQ(stackDepth(), 2u);
    tap(pictureCentre(kClose));
    EXPECT_EQ(running<WordGameLobby>(), lobby);

    tap(pictureCentre("common/lobby/wordsearch_lobby_settings.png"));
    WordGameSetting* settings = running<WordGameSetting>();
    ASSERT_NE(settings, nullptr);
    tapRow("Statistics");
    ASSERT_NE(running<WordGameStatisticsScene>(), nullptr);
    // Lobby, settings and statistics: the first statistics scene was closed, so it no longer
    // counts.
    EXPECT_EQ(stackDepth(), 3u);
    tap(pictureCentre(kClose));
    EXPECT_EQ(running<WordGameSetting>(), settings);
}

TEST_F(SceneChangesTest, SettingsReturnToTheSceneThatOpenedThem) {
    // From the pause scene.
    startGame();
    pauseGame();
    WordGamePausedScene* pause = running<WordGamePausedScene>();
    tapRow("Setting");
    ASSERT_NE(running<WordGameSetting>(), nullptr);
    // Game, pause and settings are stacked here. Closing the settings must take off one scene
    // only, which leaves 2.
    EXPECT_EQ(stackDepth(), 3u);
    advance(5);
    EXPECT_EQ(clock(), "00:00") << "the game stands still under the settings too";
    tap(pictureCentre(kClose));
    EXPECT_EQ(running<WordGamePausedScene>(), pause);
    EXPECT_EQ(stackDepth(), 2u);

    // From the result scene.
    tapRow("Resume");
    finishGame();
    WordGameFinishedScene* result = running<WordGameFinishedScene>();
    ASSERT_NE(result, nullptr);
    tapRow("Setting");
    ASSERT_NE(running<WordGameSetting>(), nullptr);
    tap(pictureCentre(kClose));
    EXPECT_EQ(running<WordGameFinishedScene>(), result);
    EXPECT_EQ(stackDepth(), 1u);
}

TEST_F(SceneChangesTest, TheLastWordReplacesTheGameWithTheResult) {
    startGame();
    finishGame();
    EXPECT_NE(running<WordGameFinishedScene>(), nullptr);
    EXPECT_EQ(stackDepth(), 1u);
    const std::vector<std::string> sounds = takeSounds();
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.back(), "win-short_6");
}

TEST_F(SceneChangesTest, AGameEndedWhileThePauseWasComingShowsItsResultAfterResume) {
    WordGameScene* game = startGame();
    dragLine(Grid(8, 0), Grid(8, 2));
    // Called directly and with no frame after it, so the pause is requested but the game still
    // runs and receives the next drag.
    game->pauseBtnCallBack(nullptr);
    // The last word, found before the pause scene covers the game.
    dragLine(Grid(0, 0), Grid(0, 2));
    EXPECT_TRUE(game->isGameOver());
    frame();
    ASSERT_NE(running<WordGamePausedScene>(), nullptr);
    tapRow("Resume");
    frame();
    EXPECT_NE(running<WordGameScene>(), nullptr) << "the celebration goes on once resumed";
    advance(PlayFeedback::kCelebrationSeconds + 0.25);
    EXPECT_NE(running<WordGameFinishedScene>(), nullptr);
    EXPECT_EQ(stackDepth(), 1u);
}

TEST_F(SceneChangesTest, PlayAgainKeepsTheCategoryAndNewGameDrawsOne) {
    const int first = GameConfigs::getInstance()->getSubjects().begin()->first;
    // If the first category were also 3, the end of the test could not tell a new draw from a kept
    // category.
    ASSERT_NE(first, 3);
    startGame();
    finishGame();
    takeSounds();
    tapRow("Play again");
    EXPECT_NE(running<WordGameScene>(), nullptr);
    EXPECT_EQ(GameConfigs::getInstance()->getCurrentSubjectId(), 3);
    EXPECT_EQ(takeSounds(), (std::vector<std::string>{"btn-click"}));

    // Ends the replayed game without drags, so the test need not know where its words lie.
    running<WordGameScene>()->gameOver();
    advance(PlayFeedback::kCelebrationSeconds + 0.25);
    ASSERT_NE(running<WordGameFinishedScene>(), nullptr);
    // Created only after the replay has built its puzzle, so that puzzle's draws cannot use up the
    // scripted 0.
    ScriptedRandom random({0});  // the next draw picks the catalogue's first category
    tapRow("New game");
    EXPECT_NE(running<WordGameScene>(), nullptr);
    EXPECT_EQ(GameConfigs::getInstance()->getCurrentSubjectId(), first);
}

TEST_F(SceneChangesTest, LobbyAndCloseOnTheResultLeadToTheLobby) {
    for (const bool close : {false, true}) {
        SCOPED_TRACE(close ? "close button" : "Lobby row");
        TearDown();
        SetUp();
        startGame();
        finishGame();
        takeSounds();
        if (close) {
            tap(pictureCentre(kClose));
        } else {
            tapRow("Lobby");
        }
        EXPECT_NE(running<WordGameLobby>(), nullptr);
        EXPECT_EQ(stackDepth(), 1u);
        EXPECT_EQ(takeSounds(), (std::vector<std::string>{"btn-click"}));
    }
}

// Two releases before the next frame: the second choice is refused, whatever it is.
TEST_F(SceneChangesTest, ASecondChoiceInTheSameFrameChangesNothing) {
    struct Case {
        const char* name;
        std::function<void()> twice;  // two choices, one frame
        std::function<bool(engine::Layer*)> isRunning;
        // Expected stack depth: 1 when the choice leaves the pause scene, 3 when settings open
        // over game and pause. Settings pushed twice would give 4.
        size_t depth;
    };
    auto rowTwice = [this](const char* row) {
        return [this, row] {
            // Found once, before any touch, so both presses land on the same point.
            const Vec2 p = rowCentre(row);
            for (int i = 0; i < 2; ++i) {
                touchDown(p);
                touchUp(p);
            }
            frame();
        };
    };
    // The null pointer passed in only carries a type: decltype(probe) is the pointer type to cast
    // to, and its value is never used.
    auto is = [](auto* probe) {
        return [](engine::Layer* l) { return dynamic_cast<decltype(probe)>(l) != nullptr; };
    };
    const Case cases[] = {
        {"Lobby twice", rowTwice("Lobby"), is(static_cast<WordGameLobby*>(nullptr)), 1},
        {"Setting twice", rowTwice("Setting"), is(static_cast<WordGameSetting*>(nullptr)), 3},
        {"Resume twice", rowTwice("Resume"), is(static_cast<WordGameScene*>(nullptr)), 1},
        {"Restart twice", rowTwice("Restart"), is(static_cast<WordGameScene*>(nullptr)), 1},
        {"Resume then Lobby",
         [this] {
             // Both centres are taken while the pause scene is untouched. The first choice must
             // win, so the game is expected and not the lobby.
             const Vec2 resume = rowCentre("Resume");
             const Vec2 lobby = rowCentre("Lobby");
             touchDown(resume);
             touchUp(resume);
             touchDown(lobby);
             touchUp(lobby);
             frame();
         },
         is(static_cast<WordGameScene*>(nullptr)), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        startGame();
        pauseGame();
        c.twice();
        EXPECT_TRUE(c.isRunning(runningLayer()));
        EXPECT_EQ(stackDepth(), c.depth);
        // One more frame would bring out a second change that had merely been delayed.
        frame();
        EXPECT_EQ(stackDepth(), c.depth);
    }
}

TEST_F(SceneChangesTest, ThePauseButtonTwiceInOneFramePushesOnePauseScene) {
    startGame();
    const Vec2 button = pictureCentre(kPauseButton);
    for (int i = 0; i < 2; ++i) {
        touchDown(button);
        touchUp(button);
    }
    frame();
    EXPECT_EQ(stackDepth(), 2u);
    // Had two pause scenes been pushed, one Resume would uncover the other instead of the game.
    tapRow("Resume");
    EXPECT_NE(running<WordGameScene>(), nullptr);
}

// With no scene beneath to go back to, the close button must leave the stack at 1 instead of
// emptying it.
TEST_F(SceneChangesTest, ClosingSettingsThatAreTheOnlySceneKeepsThemRunning) {
    runFirst(WordGameSetting::scene());
    tap(pictureCentre(kClose));
    frame();
    EXPECT_NE(running<WordGameSetting>(), nullptr);
    EXPECT_EQ(stackDepth(), 1u);
}

}  // namespace
}  // namespace scenestest
