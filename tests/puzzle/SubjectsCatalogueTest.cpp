// The shipped catalogue, assets/common/subjects.json and the other languages' lists in
// assets/common/subjects/: every category the category screen has a picture for, ids
// 1..N as the random pick assumes, and words a puzzle of every difficulty can be built
// from.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "puzzle/CatalogueText.h"
#include "puzzle/GameConfigs.h"
#include "puzzle/Letters.h"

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

TEST_F(SubjectsCatalogueTest, EnglishHasTheThirtyEightNamedCategoriesWithIdsFromOne) {
    const char* const names[] = {
        "Animals", "Fruit",    "Sports",   "Countries", "Weather",   "Music",      "Ocean",
        "Space",   "Food",     "Nature",   "Jobs",      "Birds",     "Vegetables", "Transport",
        "Body",    "Clothes",  "Kitchen",  "Garden",    "School",    "Colours",    "Flowers",
        "Trees",   "Insects",  "Tools",    "House",     "Furniture", "Cities",     "Instruments",
        "Family",  "Feelings", "Toys",     "Drinks",    "Desserts",  "Computers",  "Shapes",
        "Numbers", "Camping",  "Dinosaurs"};
    const auto& subjects = configs->getSubjects();
    ASSERT_EQ(subjects.size(), std::size(names));
    int expectedId = 1;
    for (const auto& [id, subject] : subjects) {
        EXPECT_EQ(id, expectedId);
        EXPECT_EQ(subject.name, names[expectedId - 1]);
        ++expectedId;
    }
}

// Every language's lists, English first: each word a grid can hold, at most thirteen
// letters (the hard grid's side), none twice once normalised, at least 40 a category
// and enough short ones for easy puzzles, every letter one of the language's filler
// letters, and nothing the reader had to leave out.
TEST_F(SubjectsCatalogueTest, EveryLanguageHasEveryCategoryAndEveryWordFitsTheHardGrid) {
    std::map<std::string, std::string> languageTexts;
    for (const std::string& code : GameConfigs::languageFileCodes()) {
        std::ifstream file(std::string(WORDSEARCH_ASSETS_DIR) + "/" + GameConfigs::kLanguageFolder +
                           code + ".txt");
        ASSERT_TRUE(file) << code << " has no word list";
        std::stringstream text;
        text << file.rdbuf();
        languageTexts[code] = text.str();
    }
    ASSERT_EQ(languageTexts.size(), 5u);
    std::vector<LanguageCatalogue> catalogues(1);
    catalogues[0].code = GameConfigs::kEnglish;
    catalogues[0].subjects = configs->getSubjects();
    for (char c = 'A'; c <= 'Z'; ++c) catalogues[0].alphabet.emplace_back(1, c);
    for (const auto& [code, text] : languageTexts) {
        LanguageCatalogue catalogue;
        std::vector<std::string> problems;
        ASSERT_TRUE(parseCatalogueText(text, catalogue, &problems)) << code;
        EXPECT_EQ(catalogue.code, code);
        EXPECT_EQ(problems, std::vector<std::string>()) << code;
        catalogues.push_back(std::move(catalogue));
    }
    for (const LanguageCatalogue& catalogue : catalogues) {
        SCOPED_TRACE(catalogue.code);
        std::set<std::string> alphabet;
        for (std::size_t i = 0; i < catalogue.alphabet.size(); ++i) {
            EXPECT_TRUE(alphabet.insert(catalogue.alphabet[i]).second) << catalogue.alphabet[i];
        }
        for (int id = 1; id <= 19; ++id) EXPECT_EQ(catalogue.subjects.count(id), 1u) << id;
        for (const auto& [id, subject] : catalogue.subjects) {
            std::set<std::string> seen;
            std::size_t shortWords = 0;
            EXPECT_GE(subject.wordlist.size(), 40u) << subject.name;
            for (const std::string& word : subject.wordlist) {
                std::vector<std::string> cells;
                ASSERT_TRUE(letters::splitLetters(word, cells)) << subject.name << " " << word;
                EXPECT_TRUE(seen.insert(letters::gridForm(word)).second)
                    << subject.name << " repeats " << word;
                EXPECT_LE(cells.size(), 13u) << subject.name << " " << word;
                for (const std::string& cell : cells) {
                    EXPECT_EQ(alphabet.count(cell), 1u)
                        << subject.name << " " << word << " " << cell;
                }
                shortWords += cells.size() <= 9;
            }
            // Easy puzzles draw from the words of nine letters or fewer; keep them varied.
            EXPECT_GE(shortWords, 20u) << subject.name;
        }
    }
}

TEST_F(SubjectsCatalogueTest, EveryCategoryFillsAPuzzleOfEveryDifficulty) {
    for (int modeIndex = 0; modeIndex < 3; ++modeIndex) {
        const GameModeItem mode = GameConfigs::gameModeAt(modeIndex);
        for (const auto& [id, subject] : configs->getSubjects()) {
            std::size_t fitting = 0;
            for (const std::string& word : subject.wordlist)
                fitting += letters::letterCount(word) <= static_cast<std::size_t>(mode.rows);
            EXPECT_GE(fitting, static_cast<std::size_t>(mode.wordCount))
                << subject.name << " " << mode.name;
        }
    }
}

}  // namespace
