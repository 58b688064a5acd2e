// A player's way through the game in the real headless host, found from its dumps as a
// script would find it: the lobby, quick play, the whole puzzle played from the letter
// labels, the result scene, "Play again" in the same category, the pause scene (its row
// darkening under the finger) and back to the lobby.
#include <gtest/gtest.h>
#include <json/value.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "HostProcess.h"
#include "SceneQueries.h"
#include "base/JsonText.h"
#include "support/TempDir.h"

namespace {

using namespace e2etest;

// Drives one host process through a single test, alternating commands with fresh JSON dumps of the
// scene tree. Each step takes a dump, looks up a node in it and turns that node into a touch, so
// positions come from the dump and not from fixed numbers. The node pointers point into the dump
// they were found in, and are used up before `scene` is assigned again.
class GameJourneyTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.empty());
        ASSERT_TRUE(host_.start(WORDSEARCH_HEADLESS_HOST, {"--stdin", "--data-dir", dir_}));
    }
    Json::Value dump() { return dumpScene(host_); }
    void tap(const Json::Value* node) { tapNode(host_, node); }
    // Takes its words and letter positions from the dump passed in, so that dump has to show the
    // puzzle now on screen. A failed ASSERT leaves just this method; the caller's check for the
    // result scene then stops the test.
    void playWholePuzzle(const Json::Value& play) {
        const Puzzle puzzle = readPuzzle(play);
        ASSERT_GE(puzzle.side, 9);
        ASSERT_FALSE(puzzle.words.empty());
        for (const std::string& word : puzzle.words) {
            SCOPED_TRACE(word);
            const std::string line = dragFor(puzzle, word);
            ASSERT_FALSE(line.empty());
            ASSERT_EQ(host_.ask(line), "ok");
        }
        // The win's short celebration, then the result.
        EXPECT_EQ(host_.ask("wait 1.5"), "ok");
    }

    TempDir tempDir_;
    // Declared after tempDir_, which it is initialised from, and before host_, so the host object
    // is destroyed first and the folder's owner last.
    const std::string dir_ = tempDir_.path();
    e2etest::HostProcess host_;
};

TEST_F(GameJourneyTest, LobbyQuickPlayResultPlayAgainPauseLobby) {
    Json::Value scene = dump();
    ASSERT_NE(byClass(scene, "WordGameLobby"), nullptr) << "the game opens on the lobby";
    tap(byPicture(scene, "common/lobby/wordsearch_quickplay.png"));

    scene = dump();
    const Json::Value* play = byClass(scene, "WordGameScene");
    ASSERT_NE(play, nullptr) << "quick play opens a puzzle";
    playWholePuzzle(*play);

    scene = dump();
    const Json::Value* result = byClass(scene, "WordGameFinishedScene");
    ASSERT_NE(result, nullptr) << "the result takes the finished game's place";
    EXPECT_NE(find(*result, [](const Json::Value& n) { return n["text"] == "YOU WIN!"; }), nullptr);
    // Kept as a string of its own, because it is compared with the pause scene's category after
    // `scene` has been replaced twice.
    const std::string category = textAfter(*result, "You Played:");
    EXPECT_FALSE(category.empty());
    tap(rowByCaption(scene, "Play again"));

    scene = dump();
    ASSERT_NE(byClass(scene, "WordGameScene"), nullptr) << "\"Play again\" opens a new puzzle";
    tap(byPicture(scene, "common/play/wordsearch_play_pause.png"));

    scene = dump();
    const Json::Value* pause = byClass(scene, "WordGamePausedScene");
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(textAfter(*pause, "Playing Category:"), category) << "the same category again";
    const Json::Value* lobbyRow = rowByCaption(scene, "Lobby");
    ASSERT_NE(lobbyRow, nullptr);
    EXPECT_FALSE((*lobbyRow)["pressed"].asBool());
    // The point is taken now because the next dump replaces the tree lobbyRow points into. Press
    // and release are sent separately so that a dump can catch the row in between.
    const Point lobby = centreOf(*lobbyRow);
    EXPECT_EQ(host_.ask(command("down", lobby)), "ok");
    scene = dump();
    const Json::Value* pressed = rowByCaption(scene, "Lobby");
    ASSERT_NE(pressed, nullptr);
    EXPECT_TRUE((*pressed)["pressed"].asBool()) << "the row darkens under the finger";
    // Json::Value equality compares type, length and elements, so just the integer array [40, 40,
    // 40] matches.
    Json::Value dark(Json::arrayValue);
    for (int channel = 0; channel < 3; ++channel) dark.append(40);
    EXPECT_EQ((*pressed)["color"], dark);
    EXPECT_EQ(host_.ask(command("up", lobby)), "ok");
    EXPECT_EQ(host_.ask("frames 1"), "ok");

    scene = dump();
    EXPECT_NE(byClass(scene, "WordGameLobby"), nullptr) << "\"Lobby\" leads back to the lobby";
    // The puzzle has to be gone from the tree, not merely covered by the lobby.
    EXPECT_EQ(byClass(scene, "WordGameScene"), nullptr);
    EXPECT_EQ(host_.ask("quit"), "ok");
    // A failed command makes the exit code 1, so zero also vouches for the commands sent along the
    // way.
    EXPECT_EQ(host_.finish(), 0);
}

}  // namespace
