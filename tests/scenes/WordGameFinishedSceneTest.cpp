// The result scene's texts for each outcome and its record figures: the stored best of
// the category, type and difficulty, not the game just played; and the five-star display
// for whole, fractional and refused values.
#include "scenes/WordGameFinishedScene.h"
#include "widgets/ScreenFrame.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <array>
#include <string>

#include "MenuSceneFixture.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ProgressTimer.h"
#include "puzzle/GameConfigs.h"
#include "scenes/FiveStarNode.h"

namespace scenestest {
namespace {

using Fill = std::array<float, FiveStarNode::kStarCount>;

// Reads the fills from left to right into one array, so that a whole display can be compared in a
// single check. A full star reads 100 and a half star 50, so 1.5 stars come out as {100, 50, 0, 0,
// 0}.
Fill fillOf(const FiveStarNode* node) {
    Fill fill{};
    for (int i = 0; i < FiveStarNode::kStarCount; ++i) {
        fill[i] = node->getStarTimer(i)->getPercentage();
    }
    return fill;
}

class WordGameFinishedSceneTest : public MenuSceneFixture {
protected:
    // A game of the current category ended after this many seconds.
    void endGame(int gameType, float seconds) {
        // The type is reached by stepping until the wanted one comes round, which relies on the
        // steps wrapping; a type outside the cycle would keep the loop running for ever.
        GameConfigs* configs = GameConfigs::getInstance();
        while (configs->getCurrentGameType() != gameType) configs->addGameType();
        // The time is started afresh because some tests end two games in a row. checkGameOver
        // comes last, once the time it has to judge is in place.
        configs->initGameTime();
        configs->updateGameTime(seconds);
        configs->checkGameOver();
    }
    // The scene is given no arguments and takes its result from GameConfigs, so a game that should
    // be shown must be ended before this call.
    WordGameFinishedScene* showResult() {
        runFirst(WordGameFinishedScene::scene());
        return running<WordGameFinishedScene>();
    }
};

TEST_F(WordGameFinishedSceneTest, TheTextsTellTheOutcome) {
    struct Case {
        const char* name;
        int gameType;
        float seconds;
        const char* title;
        const char* subtitle;
    };
    // The blitz rows differ only in their seconds: 20 is won and 60 is lost, while a classical
    // game is still won after 90.
    const Case cases[] = {
        {"classical", GameConfigs::kGameTypeClassical, 90, "YOU WIN!", "Congratulations"},
        {"blitz won in time", GameConfigs::kGameTypeBlitz, 20, "YOU WIN!", "Congratulations"},
        {"blitz out of time", GameConfigs::kGameTypeBlitz, 60, "YOU LOSE!", "Keep Playing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the records and the scene of the row before. The pair also keeps the calls
        // balanced: the first TearDown answers the SetUp that gtest ran, and the last SetUp is
        // answered by gtest's own TearDown.
        TearDown();
        SetUp();
        endGame(c.gameType, c.seconds);
        WordGameFinishedScene* result = showResult();
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->getTitleLabel()->getString(), c.title);
        EXPECT_EQ(result->getSubtitleLabel()->getString(), c.subtitle);
        EXPECT_EQ(result->getSubjectLabel()->getString(),
                  GameConfigs::getInstance()->getCurrentSubject().name);
    }
}

TEST_F(WordGameFinishedSceneTest, TheRecordShownIsTheStoredBestNotTheGameJustPlayed) {
    GameConfigs* configs = GameConfigs::getInstance();
    endGame(GameConfigs::kGameTypeClassical, 20);
    // Must be read before the second game, because calculateStar follows the latest game.
    const float bestStar = configs->calculateStar();
    endGame(GameConfigs::kGameTypeClassical, 50);  // slower: the record stays
    // If both games earned the same stars, the checks below could not tell the record from the
    // last game.
    ASSERT_GT(bestStar, configs->calculateStar());
    WordGameFinishedScene* result = showResult();
    EXPECT_EQ(result->getBestTimeLabel()->getString(), GameConfigs::formatBestTime(20));
    EXPECT_EQ(result->getScoreLabel()->getString(), GameConfigs::formatScore(bestStar));
    // The expected fills come from a second node given the same value, so this test depends only
    // on which value is shown, not on how stars are filled.
    FiveStarNode* expected = FiveStarNode::create();
    expected->setStar(bestStar);
    EXPECT_EQ(fillOf(result->getStarNode()), fillOf(expected));
}

// The game just played stands beside the stored best: its own time and score, whether it
// became the record, and the hints it used.
TEST_F(WordGameFinishedSceneTest, TheGameJustPlayedStandsBesideTheRecord) {
    struct Case {
        const char* name;
        int gameType;
        float recordSeconds;  // an earlier game; 0 for none
        float seconds;
        int hints;
        const char* game;
        const char* note;
    };
    // The scores fit 1500000 divided by the seconds, less a fifth for each hint: 400 seconds give
    // 3750, and 15 seconds give 100000, which one hint lowers to 80000 and two to 60000.
    const Case cases[] = {
        {"first game", GameConfigs::kGameTypeClassical, 0, 30, 0,
         "This game: 00:30 \u00b7 50000 Score", "New best!"},
        {"slower than the record", GameConfigs::kGameTypeClassical, 20, 400, 0,
         "This game: 06:40 \u00b7 3750 Score", ""},
        {"faster, one hint", GameConfigs::kGameTypeClassical, 90, 15, 1,
         "This game: 00:15 \u00b7 80000 Score", "New best!  1 hint used"},
        {"slower, two hints", GameConfigs::kGameTypeClassical, 10, 15, 2,
         "This game: 00:15 \u00b7 60000 Score", "2 hints used"},
        {"blitz lost", GameConfigs::kGameTypeBlitz, 20, 60, 0,
         "This game: 01:00 \u00b7 25000 Score", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.recordSeconds > 0) endGame(c.gameType, c.recordSeconds);
        GameConfigs* configs = GameConfigs::getInstance();
        while (configs->getCurrentGameType() != c.gameType) configs->addGameType();
        // The steps of endGame are written out here because the hints have to be used after the
        // game starts and before it is judged.
        configs->initGameTime();
        for (int i = 0; i < c.hints; ++i) configs->useHint();
        // For blitz, time already counted as used is taken off first, so that the game ends at
        // c.seconds in total; a classical game is passed the seconds whole.
        configs->updateGameTime(configs->isBlitzGameType() ? c.seconds - configs->getGameUseTime()
                                                           : c.seconds);
        configs->checkGameOver();
        WordGameFinishedScene* result = showResult();
        EXPECT_EQ(result->getGameLabel()->getString(), c.game);
        EXPECT_EQ(result->getNoteLabel()->getString(), c.note);
        // The shorter time is the best one: 20 against 400 leaves 20, and 90 against 15 gives 15.
        // The test for more than 0 keeps "no earlier game" from winning as a time of 0 seconds.
        const float best =
            c.recordSeconds > 0 && c.recordSeconds < c.seconds ? c.recordSeconds : c.seconds;
        EXPECT_EQ(result->getBestTimeLabel()->getString(), GameConfigs::formatBestTime(best));
    }
}

TEST_F(WordGameFinishedSceneTest, WithNoRecordTheStarsStayUnlit) {
    WordGameFinishedScene* result = showResult();
    // Here -1 stands for a missing record, so the label must show whatever text formatBestTime
    // gives for it.
    EXPECT_EQ(result->getBestTimeLabel()->getString(), GameConfigs::formatBestTime(-1));
    EXPECT_EQ(fillOf(result->getStarNode()), (Fill{0, 0, 0, 0, 0}));
}

TEST_F(WordGameFinishedSceneTest, TheRowsSitBelowTheStars) {
    WordGameFinishedScene* result = showResult();
    const auto& rows = result->getMenuItems();
    // Stops the test here if rows are missing, since rows[0] is read below.
    ASSERT_EQ(rows.size(), 4u);
    // Below the stars and the game's own line, by at least the least gap.
    const float starBottom = result->getStarNode()->getPositionY() - 20;
    const float gameBottom = worldRect(result->getGameLabel()).getMinY();
    // A row's position is its bottom edge, so its height is added to get the top of the first,
    // highest row.
    const float rowsTop = rows[0].node->getPositionY() + TrackedMenuScene::kRowHeight;
    // The smaller y is the lower edge, so the rows have to clear whichever of the stars and the
    // game's line reaches further down.
    EXPECT_LE(rowsTop, std::min(starBottom, gameBottom) - screenframe::kLeastGap);
    EXPECT_EQ(result->getMenuRect().size,
              engine::Size(playtest::kFrameWidth, 4 * TrackedMenuScene::kRowHeight));
}

// setStar on a fresh node and on one already showing 1.5 stars: values out of range
// change nothing, stars above the value keep what they showed.
TEST_F(WordGameFinishedSceneTest, FiveStarsFillFromTheLeft) {
    struct Case {
        float value;
        Fill onFresh;
        Fill onOneAndAHalf;
    };
    // A value in range writes the full stars and the one after them, no further. So 0 on top of
    // 1.5 writes 0 into the first star and leaves the second at 50, while 2.5 overwrites both. 5
    // fills all five and has no next star to write; 5.5 and -0.1 are refused whole.
    const Case cases[] = {
        {0, {0, 0, 0, 0, 0}, {0, 50, 0, 0, 0}},
        {2.5f, {100, 100, 50, 0, 0}, {100, 100, 50, 0, 0}},
        {3.4f, {100, 100, 100, 40, 0}, {100, 100, 100, 40, 0}},
        {4.5f, {100, 100, 100, 100, 50}, {100, 100, 100, 100, 50}},
        {5, {100, 100, 100, 100, 100}, {100, 100, 100, 100, 100}},
        {5.5f, {0, 0, 0, 0, 0}, {100, 50, 0, 0, 0}},
        {-0.1f, {0, 0, 0, 0, 0}, {100, 50, 0, 0, 0}},
        {-1, {0, 0, 0, 0, 0}, {100, 50, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        FiveStarNode* fresh = FiveStarNode::create();
        fresh->setStar(c.value);
        const Fill got = fillOf(fresh);
        // Compared with a tolerance because a fraction such as that of 3.4 is not exact in a
        // float.
        for (int i = 0; i < FiveStarNode::kStarCount; ++i) EXPECT_NEAR(got[i], c.onFresh[i], 1e-3);
        FiveStarNode* used = FiveStarNode::create();
        used->setStar(1.5f);
        used->setStar(c.value);
        const Fill kept = fillOf(used);
        for (int i = 0; i < FiveStarNode::kStarCount; ++i) {
            EXPECT_NEAR(kept[i], c.onOneAndAHalf[i], 1e-3);
        }
    }
}

TEST_F(WordGameFinishedSceneTest, FiveStarsAreCentredOnTheNode) {
    FiveStarNode* stars = FiveStarNode::create();
    EXPECT_EQ(stars->getContentSize(), engine::Size(200, 40));
    for (int i = 0; i < FiveStarNode::kStarCount; ++i) {
        const engine::ProgressTimer* timer = stars->getStarTimer(i);
        // The centres run -80, -40, 0, 40, 80; with stars 40 wide the row spans -100 to 100, which
        // is the content width of 200 around the node's origin.
        EXPECT_EQ(timer->getPosition(), engine::Vec2(-80.0f + 40 * i, 0));
        // The midpoint on the left edge makes the bar grow rightwards, and the change rate of x
        // alone keeps it at full height, so 50 percent shows the left half of a star.
        EXPECT_EQ(timer->getMidpoint(), engine::Vec2(0, 0.5f));
        EXPECT_EQ(timer->getBarChangeRate(), engine::Vec2(1, 0));
    }
}

}  // namespace
}  // namespace scenestest
