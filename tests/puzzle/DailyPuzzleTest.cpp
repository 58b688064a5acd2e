// The daily puzzle's rules: dates to day numbers and back, the day's category,
// difficulty and grid from the date alone (the same grid twice for one date, whatever
// was drawn in between; another date, another grid), and the daily streak over a run of
// dates with a gap and a clock set back; the tally's stored form and its merge.
#include "puzzle/DailyPuzzle.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/RandomSource.h"
#include "puzzle/GameConfigs.h"
#include "puzzle/PlayerTally.h"
#include "puzzle/wordsearch.h"

namespace {

TEST(DailyPuzzleTest, DatesAndDayNumbersAgree) {
    struct Case {
        CivilDate date;
        int64_t days;
        const char* text;
    };
    const Case cases[] = {
        {{1970, 1, 1}, 0, "1970-01-01"},
        {{1969, 12, 31}, -1, "1969-12-31"},
        {{2000, 2, 29}, 11016, "2000-02-29"},
        {{2027, 1, 4}, 20822, "2027-01-04"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.date.toDays(), c.days);
        EXPECT_EQ(CivilDate::fromDays(c.days).text(), c.text);
    }
    // Local midnight decides the day: 23:30 UTC is the next day an hour east of it.
    EXPECT_EQ(DailyPuzzle::dayOf(20822 * 86400 + 23 * 3600 + 1800, 0), 20822);
    EXPECT_EQ(DailyPuzzle::dayOf(20822 * 86400 + 23 * 3600 + 1800, 3600), 20823);
    EXPECT_EQ(DailyPuzzle::dayOf(20822 * 86400 + 1800, -3600), 20821);
}

class DailyGridTest : public testing::Test {
protected:
    void SetUp() override {
        GameConfigs::getInstance()->reset();
        std::ifstream file(WORDSEARCH_ASSETS_DIR "/common/subjects.json");
        std::stringstream text;
        text << file.rdbuf();
        ASSERT_TRUE(GameConfigs::getInstance()->loadSubjectsFromText(text.str()));
    }
    void TearDown() override { GameConfigs::getInstance()->reset(); }

    // The day's puzzle as the play scene builds it: its rows, top first, and its words.
    std::string dailyGrid(int64_t day) {
        GameConfigs* configs = GameConfigs::getInstance();
        DailyPuzzle::Choice choice;
        EXPECT_TRUE(DailyPuzzle::choose(day, configs->getSubjects(), choice));
        configs->setCurrentSubjectId(choice.subjectId);
        configs->setCurrentGameModeIndex(choice.difficulty);
        std::string out;
        DailyPuzzle::withSeededRandom(choice.seed, [&] {
            std::vector<std::string> words, questions;
            configs->getWordSearchDataInfo(words, questions);
            wordsearch generator;
            generator.setXSize(configs->getCurrentGameMode().columns);
            generator.setYSize(configs->getCurrentGameMode().rows);
            for (size_t i = 0; i < words.size(); ++i) {
                Word word(words[i]);
                word.index = static_cast<int32_t>(i);
                generator.words.push_back(word);
            }
            generator.create();
            for (int y = generator.YSize() - 1; y >= 0; --y) {
                for (int x = 0; x < generator.XSize(); ++x) out += generator.LetterText(x, y);
                out += '\n';
            }
            for (const std::string& question : questions) out += question + ' ';
        });
        return out;
    }
};

TEST_F(DailyGridTest, OneDateGivesOneGridAndAnotherDateAnother) {
    const int64_t day = CivilDate{2027, 1, 4}.toDays();
    const std::string first = dailyGrid(day);
    for (int i = 0; i < 17; ++i) RandomSource::next();  // whatever the game drew meanwhile
    EXPECT_EQ(dailyGrid(day), first) << "the same date, the same puzzle, byte for byte";
    EXPECT_NE(dailyGrid(day + 1), first);
    EXPECT_NE(dailyGrid(day - 365), first);
    EXPECT_NE(dailyGrid(day), dailyGrid(day + 1));
}

TEST_F(DailyGridTest, TheDaysDrawEveryDifficultyAndManyCategories) {
    std::vector<int> difficulties(3);
    std::vector<int32_t> subjects;
    for (int64_t day = 20800; day < 20860; ++day) {
        DailyPuzzle::Choice choice;
        ASSERT_TRUE(DailyPuzzle::choose(day, GameConfigs::getInstance()->getSubjects(), choice));
        ++difficulties[static_cast<size_t>(choice.difficulty)];
        if (std::find(subjects.begin(), subjects.end(), choice.subjectId) == subjects.end()) {
            subjects.push_back(choice.subjectId);
        }
    }
    for (int count : difficulties) EXPECT_GT(count, 5);
    EXPECT_GT(subjects.size(), 8u);
    DailyPuzzle::Choice none;
    EXPECT_FALSE(DailyPuzzle::choose(20822, {}, none));
}

// The streak over a run of dates: consecutive days add one, the same day again nothing,
// a missed day ends it, and a day before the last (the clock set back) adds nothing.
TEST(DailyStreakTest, ConsecutiveDaysCountAndNothingElseDoes) {
    struct Step {
        const char* what;
        int64_t day;  // the day the daily puzzle is done on
        int current;  // the streak shown that day
        int best;
    };
    const Step steps[] = {
        {"a first day", 100, 1, 1},
        {"the next day", 101, 2, 2},
        {"the same day again", 101, 2, 2},
        {"the day after", 102, 3, 3},
        {"after a missed day", 104, 1, 3},
        {"the clock set back two days", 102, 1, 3},
        {"the next day after the last", 105, 2, 3},
    };
    PlayerTally tally;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        tally.dailyDone(s.day, 30);
        EXPECT_EQ(tally.currentStreak(s.day), s.current);
        EXPECT_EQ(tally.bestStreak(), s.best);
    }
    EXPECT_EQ(tally.dailyCount(), 5) << "each day counted once";
    EXPECT_TRUE(tally.isDailyDone(105));
    EXPECT_EQ(tally.currentStreak(106), 2) << "the next day the streak still stands";
    EXPECT_EQ(tally.currentStreak(107), 0) << "a whole day without one ends it";
}

TEST(PlayerTallyTest, TheStoredFormComesBackAndTwoProcessesAddUp) {
    PlayerTally base;
    base.gameEnded(0, true, 40);
    base.dailyDone(200, 50);
    PlayerTally restored;
    ASSERT_TRUE(PlayerTally::fromText(base.toText(), restored));
    EXPECT_EQ(restored, base);
    EXPECT_FALSE(PlayerTally::fromText("[1, 2]", restored));
    ASSERT_TRUE(
        PlayerTally::fromText("{\"slots\": [{\"played\": 3, \"won\": 9}], \"x\": 1}", restored));
    EXPECT_EQ(restored.slot(0).won, 3) << "no more won than played";

    // Both processes read `base`; each ends games of its own; the second saves last.
    PlayerTally first = base, second = base;
    first.gameEnded(0, true, 20);
    first.gameEnded(4, false, 60);
    second.gameEnded(0, false, 90);
    second.dailyDone(201, 45);
    const PlayerTally afterFirst = PlayerTally::merged(base, base, first);
    const PlayerTally afterBoth = PlayerTally::merged(afterFirst, base, second);
    EXPECT_EQ(afterBoth.slot(0).played, 3);
    EXPECT_EQ(afterBoth.slot(0).won, 2);
    EXPECT_DOUBLE_EQ(afterBoth.slot(0).wonSeconds, 60);
    EXPECT_EQ(afterBoth.slot(4).played, 1);
    EXPECT_EQ(afterBoth.currentStreak(201), 2);
    EXPECT_EQ(afterBoth.dailyCount(), 2);
    EXPECT_FLOAT_EQ(afterBoth.bestDailySeconds(), 45);
}

}  // namespace
