// The shipped catalogue, assets/common/subjects.json: every category the category
// screen has a picture for, ids 1..N as the random pick assumes, and words a puzzle of
// every difficulty can be built from.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "puzzle/GameConfigs.h"

namespace {

class SubjectsCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        configs->reset();
        // The directory comes from a build-time macro, so the test reads the catalogue of the
        // source tree whatever the working directory is.
        std::ifstream file(std::string(WORDSEARCH_ASSETS_DIR) + "/" + GameConfigs::kSubjectsFile);
        ASSERT_TRUE(file) << "the catalogue is missing";
        std::stringstream text;
        text << file.rdbuf();
        ASSERT_TRUE(configs->loadSubjectsFromText(text.str()));
    }
    void TearDown() override { configs->reset(); }

    GameConfigs* configs = GameConfigs::getInstance();
};

TEST_F(SubjectsCatalogueTest, CategoriesAreTheNineteenNamedOnesWithIdsFromOne) {
    const char* const names[] = {"Animals", "Fruit",   "Sports",     "Countries", "Weather",
                                 "Music",   "Ocean",   "Space",      "Food",      "Nature",
                                 "Jobs",    "Birds",   "Vegetables", "Transport", "Body",
                                 "Clothes", "Kitchen", "Garden",     "School"};
    const auto& subjects = configs->getSubjects();
    // This has to stop the test on a mismatch, because the loop below indexes the names by a
    // running id and would read past the array if there were more categories.
    ASSERT_EQ(subjects.size(), std::size(names));
    int expectedId = 1;
    // The categories are visited in ascending id order, so comparing each id with a counter that
    // starts at 1 also proves that there are no gaps.
    for (const auto& [id, subject] : subjects) {
        EXPECT_EQ(id, expectedId);
        EXPECT_EQ(subject.name, names[expectedId - 1]);
        ++expectedId;
    }
}

TEST_F(SubjectsCatalogueTest, WordsAreDistinctCapitalsOfAtMostThirteenLetters) {
    for (const auto& [id, subject] : configs->getSubjects()) {
        std::set<std::string> seen;
        std::size_t shortWords = 0;
        EXPECT_GE(subject.wordlist.size(), 40u) << subject.name;
        for (const std::string& word : subject.wordlist) {
            // The insert reports false when the word is already in the set, which is how a repeat
            // within one category is found. The set is new for each category, so different
            // categories may share a word.
            EXPECT_TRUE(seen.insert(word).second) << subject.name << " repeats " << word;
            EXPECT_FALSE(word.empty()) << subject.name;
            EXPECT_LE(word.size(), 13u) << subject.name << " " << word;
            for (char c : word) EXPECT_TRUE(c >= 'A' && c <= 'Z') << subject.name << " " << word;
            // The comparison adds 1 or 0. Nine is the side of the easy grid, as thirteen is that
            // of the hard one.
            shortWords += word.size() <= 9;
        }
        // Easy puzzles draw from the words of nine letters or fewer; keep them varied.
        EXPECT_GE(shortWords, 20u) << subject.name;
    }
}

TEST_F(SubjectsCatalogueTest, EveryCategoryFillsAPuzzleOfEveryDifficulty) {
    for (int modeIndex = 0; modeIndex < 3; ++modeIndex) {
        const GameModeItem mode = GameConfigs::gameModeAt(modeIndex);
        for (const auto& [id, subject] : configs->getSubjects()) {
            std::size_t fitting = 0;
            // Comparing with the rows alone is enough because the grids are square: 9, 11 and 13
            // cells a side, needing 6, 9 and 12 fitting words.
            for (const std::string& word : subject.wordlist)
                fitting += word.size() <= static_cast<std::size_t>(mode.rows);
            EXPECT_GE(fitting, static_cast<std::size_t>(mode.wordCount))
                << subject.name << " " << mode.name;
        }
    }
}

}  // namespace
