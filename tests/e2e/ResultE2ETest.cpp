// The result screen through the real headless host: a quick game's own time beside the
// stored best with "New best!", then the same category played again more slowly, whose
// result shows its own slower time beside the unchanged best and no "New best!".
#include <gtest/gtest.h>
#include <json/value.h>

#include <memory>
#include <string>

#include "HostProcess.h"
#include "SceneQueries.h"
#include "support/TempDir.h"

namespace {

using namespace e2etest;

class ResultE2ETest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host_.start(WORDSEARCH_HEADLESS_HOST, {"--stdin", "--data-dir", dir_.path()}));
    }
    // Finds every word of the puzzle on screen, waiting `seconds` before the last one,
    // and returns the result scene's dump.
    Json::Value playThrough(double seconds) {
        const Json::Value scene = dumpScene(host_);
        const Json::Value* play = byClass(scene, "WordGameScene");
        EXPECT_NE(play, nullptr);
        if (!play) return Json::Value();
        const Puzzle puzzle = readPuzzle(*play);
        for (size_t i = 0; i < puzzle.words.size(); ++i) {
            if (i + 1 == puzzle.words.size()) {
                EXPECT_EQ(host_.ask("wait " + std::to_string(seconds)), "ok");
            }
            EXPECT_EQ(host_.ask(dragFor(puzzle, puzzle.words[i])), "ok") << puzzle.words[i];
        }
        EXPECT_EQ(host_.ask("wait 2"), "ok");
        return dumpScene(host_);
    }
    // The stored best time: the first text after "Best Time:" (the difficulty's picture
    // stands between them).
    std::string bestTime(const Json::Value& finished) {
        bool seen = false;
        for (const Json::Value& child : finished["children"]) {
            const std::string text = child["text"].asString();
            if (seen && !text.empty()) return text;
            seen = seen || text == "Best Time:";
        }
        return "";
    }
    std::string gameLine(const Json::Value& result) {
        const Json::Value* line = e2etest::find(result, [](const Json::Value& n) {
            return n["text"].asString().rfind("This game: ", 0) == 0;
        });
        return line ? (*line)["text"].asString() : "";
    }

    TempDir dir_;
    HostProcess host_;
};

TEST_F(ResultE2ETest, TheGameJustPlayedStandsBesideTheStoredBest) {
    tapNode(host_, byPicture(dumpScene(host_), "common/lobby/wordsearch_quickplay.png"));
    Json::Value result = playThrough(3);
    const Json::Value* finished = byClass(result, "WordGameFinishedScene");
    ASSERT_NE(finished, nullptr) << "the last word ends the game";
    const std::string best = bestTime(*finished);
    const std::string firstGame = gameLine(result);
    ASSERT_EQ(firstGame.rfind("This game: 00:0", 0), 0u) << firstGame;
    EXPECT_EQ(firstGame.substr(11, 5), best) << "a first game is the record";
    EXPECT_NE(byText(result, "New best!"), nullptr);
    EXPECT_NE(byPicture(result, "common/pause/wordsearch_result_newgame.png"), nullptr);
    ASSERT_EQ(host_.ask("shot " + (dir_ / "result.png")), "ok");

    tapNode(host_, rowByCaption(result, "Play again"));
    result = playThrough(20);
    finished = byClass(result, "WordGameFinishedScene");
    ASSERT_NE(finished, nullptr);
    EXPECT_EQ(bestTime(*finished), best) << "a slower game leaves the record";
    const std::string secondGame = gameLine(result);
    EXPECT_GT(secondGame.substr(11, 5), best) << secondGame;
    EXPECT_EQ(byText(result, "New best!"), nullptr);
    EXPECT_EQ(host_.ask("quit"), "ok");
    EXPECT_EQ(host_.finish(), 0);
}

}  // namespace
