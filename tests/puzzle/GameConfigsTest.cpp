// The game rules on the rules library alone (no engine, no storage): type and
// difficulty cycling, the clock and its text, the star and record rules, the catalogue
// parsing and the choice of words. The records through a real database are in
// GameRecordStoreTest.
#include "puzzle/GameConfigs.h"
#include "puzzle/wordsearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "puzzle/ScriptedRandom.h"

namespace {

// Every test starts from the state of a new process, with no record store.
class GameConfigsTest : public ::testing::Test {
protected:
    // GameConfigs is one shared instance for the whole process, so it is reset on both sides of a
    // test. Otherwise the type, difficulty, category or clock left by one test would become the
    // starting state of the next.
    void SetUp() override { configs->reset(); }
    void TearDown() override { configs->reset(); }

    // A load replaces the whole catalogue, so this helper keeps the text of the earlier categories
    // and loads them all again with the new one. After A and B have been added, the second load
    // holds both. Names and words go into the JSON unescaped, so they must not contain quotes or
    // backslashes.
    void addSubject(int id, const std::string& name, const std::vector<std::string>& words) {
        std::string list;
        // The opening quote comes with the separator and the closing quote after the word, so CAT
        // and DOG become "CAT", "DOG" with no comma at either end.
        for (const std::string& word : words) list += (list.empty() ? "\"" : ", \"") + word + "\"";
        catalogueText += (catalogueText.empty() ? "" : ",\n") + std::string("\"") + name +
                         "\": {\"subjectid\": " + std::to_string(id) + ", \"wordlist\": [" + list +
                         "]}";
        ASSERT_TRUE(configs->loadSubjectsFromText("{" + catalogueText + "}"));
    }

    GameConfigs* configs = GameConfigs::getInstance();
    // Holds the members added so far without the outer braces. The framework builds a new fixture
    // object for each test, so it starts empty every time.
    std::string catalogueText;
};

TEST_F(GameConfigsTest, NewProcessStartsClassicalEasyCategoryZero) {
    EXPECT_EQ(configs->getCurrentGameType(), 0);
    EXPECT_EQ(configs->getCurrentGameModeIndex(), 0);
    EXPECT_EQ(configs->getCurrentSubjectId(), 0);
    EXPECT_EQ(configs->getCurrentGameTypeName(), "CLASSICAL");
    EXPECT_TRUE(configs->isClassicalGameType());
    EXPECT_FALSE(configs->isBlitzGameType());
}

TEST_F(GameConfigsTest, DifficultiesAndTypesCycleBothWays) {
    // There are three difficulties and the index wraps: from 0 up to 1 and 2, then back to 0.
    const std::vector<int> upModes = {1, 2, 0, 1};
    for (int expected : upModes) {
        configs->addGameMode();
        EXPECT_EQ(configs->getCurrentGameModeIndex(), expected);
    }
    // The upward loop ends on index 1. The reset puts it back to 0, so the first step down shows
    // the wrap from 0 to 2.
    configs->reset();
    const std::vector<int> downModes = {2, 1, 0, 2};
    for (int expected : downModes) {
        configs->minusGameMode();
        EXPECT_EQ(configs->getCurrentGameModeIndex(), expected);
    }
    configs->addGameType();
    EXPECT_EQ(configs->getCurrentGameTypeName(), "BLITZ");
    EXPECT_TRUE(configs->isBlitzGameType());
    // With only two types, a second step in the same direction returns to type 0, and a step down
    // from 0 lands on 1.
    configs->addGameType();
    EXPECT_EQ(configs->getCurrentGameType(), 0);
    configs->minusGameType();
    EXPECT_EQ(configs->getCurrentGameType(), 1);
    configs->minusGameType();
    EXPECT_EQ(configs->getCurrentGameType(), 0);
}

TEST_F(GameConfigsTest, DifficultyRows) {
    struct Row {
        int rows, columns, wordCount, questionCount;
        const char* name;
    };
    const Row expected[] = {
        {9, 9, 6, 6, "EASY"}, {11, 11, 9, 9, "MEDIUM"}, {13, 13, 12, 12, "HARD"}};
    // The rows are in index order. The loop starts at easy after the reset and moves on one
    // difficulty at the end of each pass, so reordering the table would break the match.
    for (const Row& row : expected) {
        const GameModeItem mode = configs->getCurrentGameMode();
        EXPECT_EQ(mode.rows, row.rows);
        EXPECT_EQ(mode.columns, row.columns);
        EXPECT_EQ(mode.wordCount, row.wordCount);
        EXPECT_EQ(mode.questionCount, row.questionCount);
        EXPECT_EQ(mode.name, row.name);
        configs->addGameMode();
    }
    // An index out of range falls back to the MEDIUM row. It is not clamped, which would give HARD
    // for 7 and EASY for -1.
    EXPECT_EQ(GameConfigs::gameModeAt(7).name, "MEDIUM");
    EXPECT_EQ(GameConfigs::gameModeAt(-1).name, "MEDIUM");
}

TEST_F(GameConfigsTest, ClassicalClockCountsUpAndNeverRunsOut) {
    configs->initGameTime();
    EXPECT_EQ(configs->getGameTime(), 0.0f);
    configs->updateGameTime(61.5f);
    EXPECT_FLOAT_EQ(configs->getGameUseTime(), 61.5f);
    EXPECT_FALSE(configs->isGameTimeOver());
    // The fraction is dropped, not rounded: 61.5 seconds count as 61, which is one minute and one
    // second.
    EXPECT_EQ(configs->getFormatGameTime(), "01:01");
}

TEST_F(GameConfigsTest, BlitzClockCountsDownFromSixty) {
    // The type must be chosen before initGameTime, because the starting value depends on it: 60
    // for blitz, 0 for classical.
    configs->addGameType();
    configs->initGameTime();
    EXPECT_EQ(configs->getFormatGameTime(), "01:00");
    // In blitz the clock holds the time left and the used time is the difference from 60: 60 - 20
    // leaves 40, and 60 - 40 gives 20 used.
    configs->updateGameTime(20.0f);
    EXPECT_FLOAT_EQ(configs->getGameTime(), 40.0f);
    EXPECT_FLOAT_EQ(configs->getGameUseTime(), 20.0f);
    EXPECT_FALSE(configs->isGameTimeOver());
    // The clock reaches exactly zero here, and zero already counts as over. The further half
    // second must neither undo that nor show a negative time.
    configs->updateGameTime(40.0f);
    EXPECT_TRUE(configs->isGameTimeOver());
    configs->updateGameTime(0.5f);
    EXPECT_TRUE(configs->isGameTimeOver());
    EXPECT_EQ(configs->getFormatGameTime(), "00:00");
}

TEST_F(GameConfigsTest, TimeFormats) {
    // Below an hour the text is minutes and seconds with the fraction cut off. From 3600 seconds
    // on it is hours and minutes, and the seconds are dropped: 3725 is 1 hour, 2 minutes and 5
    // seconds, shown as 1h:02. A negative time reads as zero.
    const std::pair<float, const char*> cases[] = {
        {0.0f, "00:00"},    {59.9f, "00:59"},     {60.0f, "01:00"},
        {75.2f, "01:15"},   {3599.9f, "59:59"},   {3600.0f, "1h:00"},
        {3725.0f, "1h:02"}, {36000.0f, "10h:00"}, {-1.5f, "00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GameConfigs::formatGameTime(c.first), c.second) << c.first;
}

TEST_F(GameConfigsTest, StarsAreFiveAtTheTargetAndFewerAboveIt) {
    // The rating is 5 × target / used, capped at 5. For a target of 15, 30 seconds give 2.5 and 60
    // give 1.25, while 7 would give more than 5 and is cut. A used time of 0 must give the full 5
    // instead of dividing by zero.
    const struct {
        float target, used, stars;
    } cases[] = {{15, 15, 5.0f},  {15, 7, 5.0f},  {15, 30, 2.5f},
                 {15, 60, 1.25f}, {12, 24, 2.5f}, {18, 0, 5.0f}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(GameConfigs::calculateStar(c.target, c.used), c.stars)
            << c.target << "/" << c.used;
    }
    // Slots 0 to 2 are the classical difficulties and 3 to 5 the blitz ones, so the three targets
    // appear twice.
    const float targets[] = {15, 18, 12, 15, 18, 12};
    for (int slot = 0; slot < 6; ++slot)
        EXPECT_EQ(GameConfigs::starTargetTime(slot), targets[slot]);
}

TEST_F(GameConfigsTest, StarsFollowTheCurrentSlot) {
    configs->addGameMode();
    configs->addGameMode();  // hard: 12 seconds for five stars
    configs->initGameTime();
    // Twice the 12-second target halves the rating: 5 × 12 / 24 = 2.5.
    configs->updateGameTime(24.0f);
    EXPECT_EQ(configs->currentSlot(), 2);
    EXPECT_FLOAT_EQ(configs->calculateStar(), 2.5f);
}

TEST_F(GameConfigsTest, LostBlitzGameIsStillRated) {
    configs->addGameType();  // blitz, easy
    configs->initGameTime();
    configs->updateGameTime(60.0f);
    ASSERT_TRUE(configs->isGameTimeOver());
    // Blitz is type 1 and easy is index 0, so the slot is 1 × 3 + 0 = 3. Its target is 15 seconds,
    // and the full 60 seconds rate 5 × 15 / 60 = 1.25.
    EXPECT_EQ(configs->currentSlot(), 3);
    EXPECT_FLOAT_EQ(configs->calculateStar(), 1.25f);
    configs->updateGameTime(0.3f);  // the last frame overshoots
    // An upper bound is checked because the result depends on whether the overshoot counts as used
    // time: 60 seconds give 1.25 and 60.3 give about 1.244.
    EXPECT_LE(configs->calculateStar(), 1.25f);
    EXPECT_GT(configs->calculateStar(), 0.0f);
    EXPECT_TRUE(GameConfigs::recordShouldBeReplaced(-1.0f, configs->getGameUseTime()));
}

TEST_F(GameConfigsTest, OnlyAStrictlyFasterTimeReplacesTheRecord) {
    // A stored time of zero or less means that there is no record. Otherwise the new time must be
    // strictly smaller, so an equal finish leaves the stored result untouched.
    const struct {
        float stored, used;
        bool replaced;
    } cases[] = {
        {-1.0f, 30.0f, true},   // no record yet
        {0.0f, 30.0f, true},    // a zero time counts as none
        {31.0f, 30.0f, true},   // faster now
        {30.0f, 30.0f, false},  // equal: nothing changes
        {29.0f, 30.0f, false},  // slower now
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GameConfigs::recordShouldBeReplaced(c.stored, c.used), c.replaced)
            << c.stored << " vs " << c.used;
    }
}

TEST_F(GameConfigsTest, RecordTexts) {
    // A score is the star value times 20000. The value -1 stands for no record and goes through
    // the same formula, which explains the negative score.
    EXPECT_EQ(GameConfigs::formatScore(-1.0f), "-20000 Score");
    EXPECT_EQ(GameConfigs::formatScore(5.0f), "100000 Score");
    EXPECT_EQ(GameConfigs::formatScore(1.25f), "25000 Score");
    // Only the missing time of -1 becomes a question mark. Zero is formatted as a clock time here,
    // although the replacement rule treats a stored zero as no record.
    EXPECT_EQ(GameConfigs::formatBestTime(-1.0f), "?");
    EXPECT_EQ(GameConfigs::formatBestTime(0.0f), "00:00");
    EXPECT_EQ(GameConfigs::formatBestTime(75.0f), "01:15");
}

TEST_F(GameConfigsTest, WithoutARecordStoreAFinishedGameIsRatedButNotKept) {
    // The rest of the test means nothing if a store is installed, so this stops the test instead
    // of just noting a failure.
    ASSERT_EQ(configs->getRecordStore(), nullptr);
    configs->setCurrentSubjectId(3);
    configs->initGameTime();
    configs->updateGameTime(30.0f);
    EXPECT_FLOAT_EQ(configs->calculateStar(), 2.5f);
    // With no store to write to, finishing the game must have no effect: the readers below still
    // return the no-record values, although the rating above was 2.5.
    configs->checkGameOver();
    EXPECT_EQ(configs->getCurrentStar(), -1.0f);
    EXPECT_EQ(configs->getStar(3, 1, 2), -1.0f);
    EXPECT_EQ(configs->getCurrentFormatBestTime(), "?");
    EXPECT_EQ(configs->getCurrentFormatScore(), "-20000 Score");
}

TEST_F(GameConfigsTest, CatalogueReadsInMemberNameOrderAndLaterIdReplaces) {
    // Members are read in name order (Apes, Birds, Zoo), not in the order of the text. Apes and
    // Zoo both claim id 1, so Zoo, read last, replaces the whole entry and GORILLA is gone.
    ASSERT_TRUE(configs->loadSubjectsFromText(R"({
        "Zoo":   {"subjectid": 1, "wordlist": ["LION"]},
        "Apes":  {"subjectid": 1, "wordlist": ["GORILLA"]},
        "Birds": {"subjectid": 2, "wordlist": ["ROBIN", "WREN"]}
    })"));
    const auto& subjects = configs->getSubjects();
    ASSERT_EQ(subjects.size(), 2u);
    EXPECT_EQ(subjects.at(1).name, "Zoo");
    EXPECT_EQ(subjects.at(1).wordlist, std::vector<std::string>{"LION"});
    EXPECT_EQ(subjects.at(2).wordlist, (std::vector<std::string>{"ROBIN", "WREN"}));
}

TEST_F(GameConfigsTest, MalformedCatalogueEntriesAreSkipped) {
    // An entry needs to be an object with a numeric id, and the text "3" is not converted. Inside
    // a list only the elements that are not strings are dropped, and a missing list gives a
    // category without words. This leaves ids 4 and 5.
    ASSERT_TRUE(configs->loadSubjectsFromText(R"({
        "NoId":   {"wordlist": ["LION"]},
        "TextId": {"subjectid": "3", "wordlist": ["LION"]},
        "Flat":   7,
        "Mixed":  {"subjectid": 4, "wordlist": ["OWL", 5, null, "EMU"]},
        "NoList": {"subjectid": 5}
    })"));
    const auto& subjects = configs->getSubjects();
    ASSERT_EQ(subjects.size(), 2u);
    EXPECT_EQ(subjects.at(4).wordlist, (std::vector<std::string>{"OWL", "EMU"}));
    EXPECT_TRUE(subjects.at(5).wordlist.empty());

    // A failed load also empties the catalogue. The first pass shows it, since the two categories
    // loaded above must disappear.
    for (const char* bad : {"", "[1, 2]", "{\"A\": ", "not json"}) {
        EXPECT_FALSE(configs->loadSubjectsFromText(bad)) << bad;
        EXPECT_TRUE(configs->getSubjects().empty()) << bad;
    }
}

TEST_F(GameConfigsTest, CategoryIdsOutsideTheBoundAreRefusedAndNoted) {
    const struct {
        long long id;
        bool taken;
    } cases[] = {
        {0, true},
        {1, true},
        {GameConfigs::kMaxSubjectId, true},
        {GameConfigs::kMaxSubjectId + 1, false},
        {2147483647, false},
        {-1, false},
    };
    for (const auto& c : cases) {
        // The list is new on each pass, so its size counts the refusals of a single load.
        std::vector<std::string> refused;
        ASSERT_TRUE(configs->loadSubjectsFromText(
            R"({"Huge": {"subjectid": )" + std::to_string(c.id) +
                R"(, "wordlist": ["CAT"]}, "Birds": {"subjectid": 2, "wordlist": ["OWL"]}})",
            nullptr, &refused));
        // A map holds an id at most once, so the count is 1 for an accepted id and 0 for a refused
        // one. A refusal does not make the load fail.
        EXPECT_EQ(configs->getSubjects().count(static_cast<int32_t>(c.id)), c.taken ? 1u : 0u)
            << c.id;
        EXPECT_EQ(refused.size(), c.taken ? 0u : 1u) << c.id;
        EXPECT_EQ(configs->getSubjects().count(2), 1u) << "the other categories stay";
    }
}

TEST_F(GameConfigsTest, RandomCategoryIsOneOfTheIds) {
    addSubject(1, "A", {"CAT"});
    addSubject(2, "B", {"DOG"});
    addSubject(3, "C", {"OWL"});
    // Each draw is taken modulo the three categories: 5 leaves 2 and picks id 3, while 0 and
    // 0xFFFFFFFF both leave 0 and pick id 1.
    ScriptedRandom random({5, 0, 0xFFFFFFFFu});
    const int expected[] = {3, 1, 1};
    for (int id : expected) {
        configs->randomSetCurrentSubjectId();
        EXPECT_EQ(configs->getCurrentSubjectId(), id);
    }
}

TEST_F(GameConfigsTest, RandomCategoryOnEmptyCatalogueKeepsTheCategory) {
    // The catalogue is empty after the reset, so there is no count to take a remainder by. The id
    // set before stays, even though no category has it.
    configs->setCurrentSubjectId(4);
    configs->randomSetCurrentSubjectId();
    EXPECT_EQ(configs->getCurrentSubjectId(), 4);
}

TEST_F(GameConfigsTest, UnknownCategoryReadsAsEmpty) {
    configs->setCurrentSubjectId(42);
    EXPECT_TRUE(configs->getCurrentSubject().wordlist.empty());
    // The vectors start with old content to show that the call clears its outputs even when the
    // category has no words.
    std::vector<std::string> words = {"stale"}, questions = {"stale"};
    configs->getWordSearchDataInfo(words, questions);
    EXPECT_TRUE(words.empty());
    EXPECT_TRUE(questions.empty());
}

TEST_F(GameConfigsTest, WordsAreDrawnWithoutRepeatsAmongThoseThatFit) {
    // Easy: 6 words of at most 9 letters. The two long words are never candidates.
    addSubject(1, "Animals",
               {"CAT", "RHINOCEROS", "DOG", "OWL", "CHIMPANZEE", "EMU", "FOX", "YAK", "ELK"});
    configs->setCurrentSubjectId(1);
    // Candidates CAT DOG OWL EMU FOX YAK ELK; each draw is taken modulo what is left.
    ScriptedRandom random({1, 0, 4, 7, 5, 4});
    std::vector<std::string> words, questions;
    configs->getWordSearchDataInfo(words, questions);
    // The remainders 1 of 7, 0 of 6, 4 of 5, 3 of 4, 2 of 3 and 0 of 2 pick these words, and EMU
    // is left over. A drawn word is removed and the others keep their order, which this sequence
    // depends on.
    EXPECT_EQ(words, (std::vector<std::string>{"DOG", "CAT", "ELK", "YAK", "FOX", "OWL"}));
    EXPECT_EQ(questions, words);
}

TEST_F(GameConfigsTest, CategoryShortOfFittingWordsGivesWhatItHas) {
    addSubject(1, "Long", {"CAT", "RHINOCEROS", "DOG", "CHIMPANZEE", "HIPPOPOTAMUS", "OWL"});
    configs->setCurrentSubjectId(1);
    std::vector<std::string> words, questions;
    configs->getWordSearchDataInfo(words, questions);
    // The draws come from the system source here, so the order is unknown and the words are
    // compared as a set. The size check below catches a repeated word, which the set would hide.
    EXPECT_EQ(std::set<std::string>(words.begin(), words.end()),
              (std::set<std::string>{"CAT", "DOG", "OWL"}));
    EXPECT_EQ(words.size(), 3u);
    EXPECT_EQ(questions, words);

    addSubject(2, "Empty", {});
    configs->setCurrentSubjectId(2);
    // The vectors still hold the three words of the previous category, so this also checks that
    // they are emptied.
    configs->getWordSearchDataInfo(words, questions);
    EXPECT_TRUE(words.empty());
    EXPECT_TRUE(questions.empty());
}

// A word as long as the grid's side is dealt and placed, along a whole row, column or
// diagonal; one letter more is never dealt.
TEST_F(GameConfigsTest, AWordAsLongAsTheSideIsDealtAndPlaced) {
    for (int difficulty :
         {GameConfigs::kGameModeEasy, GameConfigs::kGameModeMedium, GameConfigs::kGameModeHard}) {
        configs->reset();
        catalogueText.clear();
        configs->setCurrentGameModeIndex(difficulty);
        const GameModeItem mode = configs->getCurrentGameMode();
        const std::string side(static_cast<size_t>(mode.rows), 'S');
        const std::string over(static_cast<size_t>(mode.rows) + 1, 'O');
        std::vector<std::string> list = {side, over};
        for (int i = 0; i < mode.wordCount; ++i) list.push_back("W" + std::string(1, 'A' + i));
        addSubject(1, "Edge", list);
        configs->setCurrentSubjectId(1);
        ScriptedRandom first({0});  // the first candidate is drawn first
        std::vector<std::string> words, questions;
        configs->getWordSearchDataInfo(words, questions);
        ASSERT_EQ(words.size(), static_cast<size_t>(mode.wordCount)) << mode.name;
        EXPECT_EQ(words.front(), side) << mode.name;
        EXPECT_EQ(std::count(words.begin(), words.end(), over), 0) << mode.name;

        wordsearch generator;
        generator.setXSize(mode.columns);
        generator.setYSize(mode.rows);
        for (const std::string& text : words) generator.words.push_back(Word(text));
        generator.create();
        const auto placed = std::find_if(generator.words.begin(), generator.words.end(),
                                         [&](const Word& word) { return word.word == side; });
        ASSERT_NE(placed, generator.words.end()) << mode.name;
        EXPECT_TRUE(placed->placed) << mode.name;
    }
}

}  // namespace
