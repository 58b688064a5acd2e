// The compact word lists of the other languages, and the catalogue following the
// language chosen: categories, names, words, filler letters and pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "puzzle/CatalogueText.h"
#include "puzzle/GameConfigs.h"
#include "puzzle/KeptPuzzle.h"

namespace {

// A small list in the compact form: a comment line, the language's code and name, letters each
// followed by a weight, then one line per category with its id, name and comma-separated words.
// Umlauts are written as UTF-8 bytes, \xC3\x84 for Ä and \xC3\x9F for ß. A \x escape takes in
// every hex digit after it, so a letter from A to F directly behind one would need the string
// literal split there.
const char* const kGerman =
    "# comment\n"
    "language: de Deutsch\n"
    "alphabet: A 5 B 1 \xC3\x84 2 K 1 R 1 \xC3\x9F 0\n"
    "1 Tiere: B\xC3\x84R, KATZE, EIS B\xC3\x84R\n"
    "2 Obst: APFEL\n";

// Letters and weights come back as two parallel lists, so index 2 is Ä with weight 2, and ß stays
// listed although its weight is 0.
TEST(CatalogueTextTest, ALanguagesListGivesItsCategoriesAlphabetAndWeights) {
    LanguageCatalogue catalogue;
    std::vector<std::string> problems;
    ASSERT_TRUE(parseCatalogueText(kGerman, catalogue, &problems));
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(catalogue.code, "de");
    EXPECT_EQ(catalogue.name, "Deutsch");
    EXPECT_EQ(catalogue.alphabet,
              (std::vector<std::string>{"A", "B", "\xC3\x84", "K", "R", "\xC3\x9F"}));
    EXPECT_EQ(catalogue.weights, (std::vector<double>{5, 1, 2, 1, 1, 0}));
    ASSERT_EQ(catalogue.subjects.size(), 2u);
    EXPECT_EQ(catalogue.subjects.at(1).name, "Tiere");
    // Only commas part the words: the space in the last entry stays inside it.
    EXPECT_EQ(catalogue.subjects.at(1).wordlist,
              (std::vector<std::string>{"B\xC3\x84R", "KATZE", "EIS B\xC3\x84R"}));
}

TEST(CatalogueTextTest, WhatCannotBeReadIsLeftOutAndSaid) {
    struct Case {
        const char* what;
        std::string line;
    };
    // Each line is faulty in one way, so each must give exactly one problem. The two spellings are
    // Ä as one code point and as A followed by the combining diaeresis U+0308, which count as the
    // same word.
    const Case cases[] = {
        {"no colon", "3 Sport FUSSBALL"},
        {"no id", "Sport: FUSSBALL"},
        {"an id too large", "100000 Sport: FUSSBALL"},
        {"a negative id", "-1 Sport: FUSSBALL"},
        {"no name", "3 : FUSSBALL"},
        {"a word that is not letters", "3 Sport: TOR1"},
        {"a word twice in two spellings", "3 Sport: T\xC3\x84NZE, TA\xCC\x88NZE"},
        {"an alphabet entry of two letters", "alphabet: AB 3"},
        {"an alphabet entry without its weight", "alphabet: A"},
        {"a negative weight", "alphabet: A -2"},
    };
    for (const Case& c : cases) {
        LanguageCatalogue catalogue;
        std::vector<std::string> problems;
        // The faulty line stands between two good ones: parsing still succeeds, and the category
        // after it must be read as if nothing had happened.
        ASSERT_TRUE(parseCatalogueText("language: de Deutsch\n" + c.line + "\n1 Tiere: KATZE\n",
                                       catalogue, &problems))
            << c.what;
        EXPECT_EQ(problems.size(), 1u) << c.what;
        EXPECT_EQ(catalogue.subjects.at(1).wordlist, std::vector<std::string>{"KATZE"}) << c.what;
        EXPECT_TRUE(catalogue.alphabet.empty()) << c.what;
    }
    LanguageCatalogue catalogue;
    EXPECT_FALSE(parseCatalogueText("1 Tiere: KATZE\n", catalogue)) << "no language line";
    // The text ends on 0xC3, the first byte of a two-byte sequence whose second byte never comes.
    EXPECT_FALSE(parseCatalogueText("language: de\n1 Tiere: K\xC3", catalogue)) << "not UTF-8";
}

// GameConfigs is one instance shared by all tests, so it is reset before and after each one;
// otherwise a language added or chosen here would carry over. Id 20 exists in English only, while
// ids 1 and 2 are in the German list too.
class LanguageChoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        configs->reset();
        ASSERT_TRUE(configs->loadSubjectsFromText(
            R"({"Animals": {"subjectid": 1, "wordlist": ["CAT"]},
                "Fruit": {"subjectid": 2, "wordlist": ["FIG"]},
                "Colours": {"subjectid": 20, "wordlist": ["RED"]}})"));
    }
    void TearDown() override { configs->reset(); }
    GameConfigs* configs = GameConfigs::getInstance();
};

TEST_F(LanguageChoiceTest, TheCatalogueFollowsTheLanguageAndKeepsThePicturesOfEachId) {
    ASSERT_TRUE(configs->addLanguageFromText(kGerman));
    EXPECT_EQ(configs->getLanguage(), "en") << "adding a language does not choose it";
    EXPECT_TRUE(configs->getFillerAlphabet().empty()) << "English fills with A-Z";

    configs->setLanguage("de");
    EXPECT_EQ(configs->getLanguage(), "de");
    const auto& german = configs->getSubjects();
    ASSERT_EQ(german.size(), 2u);
    EXPECT_EQ(german.at(1).name, "Tiere");
    // The German list names no pictures; the picture is the English name under the same id.
    EXPECT_EQ(german.at(1).picture, "Animals") << "the picture of the same id";
    EXPECT_EQ(german.at(2).picture, "Fruit");
    EXPECT_EQ(configs->getFillerAlphabet().size(), 6u);
    EXPECT_EQ(configs->getFillerWeights()[2], 2.0);

    configs->setLanguage("en");
    EXPECT_EQ(configs->getSubjects().at(1).name, "Animals");
    EXPECT_EQ(configs->getSubjects().size(), 3u);
    EXPECT_EQ(configs->getSubjects().at(20).picture, "Colours");
}

// The choice is remembered even while it cannot be met: "de" reads as "en" until the German list
// is added, and then takes effect without a second setLanguage.
TEST_F(LanguageChoiceTest, ALanguageWithoutWordsGivesEnglishUntilItsWordsCome) {
    configs->setLanguage("de");
    EXPECT_EQ(configs->getLanguage(), "en");
    EXPECT_EQ(configs->getSubjects().at(1).name, "Animals");
    ASSERT_TRUE(configs->addLanguageFromText(kGerman));
    EXPECT_EQ(configs->getLanguage(), "de") << "the wanted language once it has words";
    // A language with no list falls back to English, not to the German used just before, and it
    // does not join the list of languages.
    configs->setLanguage("xx");
    EXPECT_EQ(configs->getLanguage(), "en");
    EXPECT_EQ(configs->getLanguages(), (std::vector<std::pair<std::string, std::string>>{
                                           {"en", "English"}, {"de", "Deutsch"}}));
}

// A puzzle kept in German is still in the catalogue once the language is English again:
// the words of every language count, the current language's names show.
TEST_F(LanguageChoiceTest, EveryLanguagesWordsCountForAKeptPuzzle) {
    ASSERT_TRUE(configs->addLanguageFromText(kGerman));
    // Ids 1 and 2 are shared and id 20 is English only, so the union has three entries. Under a
    // shared id the English words come first and the German ones follow.
    const auto every = configs->getSubjectsOfEveryLanguage();
    ASSERT_EQ(every.size(), 3u);
    EXPECT_EQ(every.at(1).name, "Animals");
    EXPECT_EQ(every.at(1).wordlist,
              (std::vector<std::string>{"CAT", "B\xC3\x84R", "KATZE", "EIS B\xC3\x84R"}));
    EXPECT_EQ(configs->getSubjects().at(1).wordlist, std::vector<std::string>{"CAT"})
        << "the catalogue itself stays English";
    KeptPuzzle kept;
    kept.subjectId = 1;
    kept.words.push_back({"KATZE", false, {}, {}});
    std::string why;
    // Category 1 exists in English too, so it is the word KATZE, absent from the English list,
    // that makes the kept puzzle fail here and pass against the union.
    EXPECT_FALSE(kept.fitsCatalogue(configs->getSubjects(), why));
    EXPECT_TRUE(kept.fitsCatalogue(every, why)) << why;
}

}  // namespace
