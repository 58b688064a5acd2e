// Hints through the real headless host: the title bar's hint button pulses over the
// first letter of a word not found, the count is kept with the puzzle through a kill,
// and the result of the continued game says how many hints it used.
#include <gtest/gtest.h>
#include <json/value.h>
#include <signal.h>

#include <memory>
#include <string>

#include "HostProcess.h"
#include "SceneQueries.h"
#include "support/TempDir.h"

namespace {

using namespace e2etest;

constexpr const char* kHintButton = "common/play/wordsearch_play_hint.png";
constexpr int kFeedbackMarkTag = 7100;

class HintE2ETest : public testing::Test {
protected:
    void startHost() {
        host_ = std::make_unique<HostProcess>();
        ASSERT_TRUE(host_->start(WORDSEARCH_HEADLESS_HOST, {"--stdin", "--data-dir", dir_.path()}));
    }

    TempDir dir_;
    std::unique_ptr<HostProcess> host_;
};

TEST_F(HintE2ETest, AHintMarksAFirstLetterIsKeptAndIsCountedOnTheResult) {
    startHost();
    tapNode(*host_, byPicture(dumpScene(*host_), "common/lobby/wordsearch_quickplay.png"));
    Json::Value scene = dumpScene(*host_);
    const Puzzle puzzle = readPuzzle(*byClass(scene, "WordGameScene"));
    tapNode(*host_, byPicture(scene, kHintButton));
    scene = dumpScene(*host_);
    const Json::Value* mark = e2etest::find(
        scene, [](const Json::Value& n) { return n["tag"].asInt() == kFeedbackMarkTag; });
    ASSERT_NE(mark, nullptr) << "the hint's pulse";
    // The pulse is centred on the first letter of the first word.
    std::pair<int, int> from, to;
    ASSERT_TRUE(findWord(puzzle, puzzle.words[0], from, to));
    const Point cell = puzzle.centres.at(from);
    const Point at = centreOf(*mark);
    EXPECT_NEAR(at.x, cell.x, 12);
    EXPECT_NEAR(at.y, cell.y, 12);

    ASSERT_EQ(host_->ask("wait 4"), "ok");  // kept with its count meanwhile
    host_->kill(SIGKILL);
    startHost();
    tapNode(*host_, byText(dumpScene(*host_), "CONTINUE"));
    for (const std::string& word : puzzle.words) ASSERT_EQ(host_->ask(dragFor(puzzle, word)), "ok");
    ASSERT_EQ(host_->ask("wait 1.5"), "ok");
    const Json::Value result = dumpScene(*host_);
    ASSERT_NE(byClass(result, "WordGameFinishedScene"), nullptr);
    EXPECT_NE(byText(result, "New best!  1 hint used"), nullptr);
    EXPECT_EQ(host_->ask("quit"), "ok");
    EXPECT_EQ(host_->finish(), 0);
}

}  // namespace
