// The daily puzzle and the statistics through the real headless host: two hosts on the
// same date show byte-identical daily grids; and a scripted run of games (a classical win,
// a blitz game run out, the daily puzzle) is counted on the statistics screen, reached
// from the lobby, and the lobby's daily line says today's is done with a streak of one.
#include <gtest/gtest.h>
#include <json/value.h>

#include <memory>
#include <string>
#include <vector>

#include "HostProcess.h"
#include "SceneQueries.h"
#include "support/TempDir.h"

namespace {

using namespace e2etest;

class StatisticsE2ETest : public testing::Test {
protected:
    void startHost() {
        host_ = std::make_unique<HostProcess>();
        ASSERT_TRUE(host_->start(WORDSEARCH_HEADLESS_HOST, {"--stdin", "--data-dir", dir_.path()}));
    }
    const Json::Value* startingWith(const Json::Value& scene, const std::string& start) {
        return e2etest::find(
            scene, [&](const Json::Value& n) { return n["text"].asString().rfind(start, 0) == 0; });
    }
    // The puzzle on screen, every word found, the result reached; its letters.
    std::map<std::pair<int, int>, char> playThrough() {
        const Json::Value scene = dumpScene(*host_);
        const Puzzle puzzle = readPuzzle(*byClass(scene, "WordGameScene"));
        for (const std::string& word : puzzle.words) {
            EXPECT_EQ(host_->ask(dragFor(puzzle, word)), "ok") << word;
        }
        EXPECT_EQ(host_->ask("wait 1.5"), "ok");
        EXPECT_NE(byClass(dumpScene(*host_), "WordGameFinishedScene"), nullptr);
        return puzzle.letters;
    }
    void toLobby() { tapNode(*host_, rowByCaption(dumpScene(*host_), "Lobby")); }
    // The texts of the statistics row that starts with `caption`.
    std::vector<std::string> statisticsRow(const Json::Value& scene, const std::string& caption) {
        const Json::Value* stats = byClass(scene, "WordGameStatisticsScene");
        std::vector<std::string> row;
        if (!stats) return row;
        const Json::Value& children = (*stats)["children"];
        for (Json::ArrayIndex i = 0; i < children.size(); ++i) {
            if (children[i]["text"].asString() != caption) continue;
            for (Json::ArrayIndex j = i; j < i + 5 && j < children.size(); ++j) {
                row.push_back(children[j]["text"].asString());
            }
        }
        return row;
    }

    TempDir dir_;
    std::unique_ptr<HostProcess> host_;
};

TEST_F(StatisticsE2ETest, ADailyPuzzleAndARunOfGamesAreCounted) {
    startHost();
    ASSERT_NE(startingWith(dumpScene(*host_), "20"), nullptr) << "the lobby names the date";
    EXPECT_NE(e2etest::find(dumpScene(*host_),
                            [](const Json::Value& n) {
                                return n["text"].asString().find("not done yet") !=
                                       std::string::npos;
                            }),
              nullptr);
    // A classical win, then a blitz game run out.
    tapNode(*host_, byPicture(dumpScene(*host_), "common/lobby/wordsearch_quickplay.png"));
    playThrough();
    toLobby();
    const Json::Value lobby = dumpScene(*host_);
    const Json::Value* type = byText(lobby, "CLASSICAL");
    ASSERT_NE(type, nullptr);
    const Point centre = centreOf(*type);
    ASSERT_EQ(
        host_->ask(command("tap", {centre.x + (*type)["rect"][2].asDouble() / 2 + 50, centre.y})),
        "ok");
    tapNode(*host_, byPicture(dumpScene(*host_), "common/lobby/wordsearch_quickplay.png"));
    ASSERT_EQ(host_->ask("wait 61"), "ok");
    ASSERT_NE(byText(dumpScene(*host_), "YOU LOSE!"), nullptr);
    toLobby();
    // Today's daily puzzle.
    tapNode(*host_, byText(dumpScene(*host_), "DAILY PUZZLE"));
    playThrough();
    toLobby();
    EXPECT_NE(e2etest::find(dumpScene(*host_),
                            [](const Json::Value& n) {
                                const std::string text = n["text"].asString();
                                return text.find("done") != std::string::npos &&
                                       text.find("not done") == std::string::npos &&
                                       text.find("streak 1") != std::string::npos;
                            }),
              nullptr)
        << "the lobby says today's is done";

    tapNode(*host_, byPicture(dumpScene(*host_), "common/lobby/wordsearch_lobby_stats.png"));
    const Json::Value stats = dumpScene(*host_);
    ASSERT_NE(byClass(stats, "WordGameStatisticsScene"), nullptr);
    const std::vector<std::string> classicalEasy = statisticsRow(stats, "Classical Easy");
    ASSERT_EQ(classicalEasy.size(), 5u);
    EXPECT_GE(std::stoi(classicalEasy[1]), 1);
    EXPECT_EQ(classicalEasy[1], classicalEasy[2]) << "every classical game was won";
    const std::vector<std::string> blitzEasy = statisticsRow(stats, "Blitz Easy");
    ASSERT_EQ(blitzEasy.size(), 5u);
    EXPECT_EQ(blitzEasy[1], "1");
    EXPECT_EQ(blitzEasy[2], "0");
    EXPECT_NE(byText(stats, "Daily streak: 1  \xC2\xB7  best 1"), nullptr);
    EXPECT_NE(startingWith(stats, "Daily puzzles done: 1"), nullptr);
    EXPECT_NE(startingWith(stats, "Categories completed: "), nullptr);
    EXPECT_EQ(host_->ask("quit"), "ok");
    EXPECT_EQ(host_->finish(), 0);
}

// Two hosts on the same date (one after the other, each its own process) show the same
// daily grid, byte for byte.
TEST_F(StatisticsE2ETest, TwoHostsOnOneDateShowOneDailyGrid) {
    std::map<std::pair<int, int>, char> grids[2];
    for (auto& grid : grids) {
        startHost();
        tapNode(*host_, byText(dumpScene(*host_), "DAILY PUZZLE"));
        const Json::Value scene = dumpScene(*host_);
        const Json::Value* play = byClass(scene, "WordGameScene");
        ASSERT_NE(play, nullptr);
        grid = readPuzzle(*play).letters;
        EXPECT_EQ(host_->ask("quit"), "ok");
        EXPECT_EQ(host_->finish(), 0);
    }
    EXPECT_FALSE(grids[0].empty());
    EXPECT_EQ(grids[0], grids[1]) << "two hosts on one date, one daily grid";
}

}  // namespace
