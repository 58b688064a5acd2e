// Loading the catalogue file through the engine's file utilities from a temporary
// assets directory and a temporary writable directory.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "puzzle/GameConfigs.h"
#include "support/TempDir.h"

namespace {

// Checks how the category catalogue gets from a JSON file into the shared GameConfigs object, and
// what is dealt from it. The fixture points the engine's file utilities at two temporary
// directories, so a test writes common/subjects.json into one or both and then calls
// loadSubjectsConfig. Both GameConfigs and FileUtils are reached through getInstance and outlive a
// test, so the catalogue is reset on both sides of it and the two paths are put back afterwards.
class GameConfigsLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        configs->reset();
        // Both paths must be read before they are redirected below, or TearDown would restore the
        // temporary ones.
        savedAssetsRoot = files->getAssetsRoot();
        savedWritablePath = files->getWritablePath();
        files->setAssetsRoot(assets.path());
        files->setWritablePath(writable.path());
    }
    void TearDown() override {
        files->setAssetsRoot(savedAssetsRoot);
        files->setWritablePath(savedWritablePath);
        configs->reset();
    }

    GameConfigs* configs = GameConfigs::getInstance();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // As members, the directories are destroyed only after TearDown has run, so the file utilities
    // no longer point at them by then.
    TempDir assets;
    TempDir writable;
    std::string savedAssetsRoot;
    std::string savedWritablePath;
};

// Zoo stands before Apes in the text, yet Zoo keeps id 1: read by name, Apes comes first and Zoo
// replaces it. Reading in file order would leave Apes.
TEST_F(GameConfigsLoaderTest, PackagedCatalogueIsReadInNameOrderAndARepeatedIdReplaces) {
    assets.write("common/subjects.json", R"({
        "Zoo":   {"subjectid": 1, "wordlist": ["LION", "ZEBRA"]},
        "Apes":  {"subjectid": 1, "wordlist": ["GORILLA"]},
        "Birds": {"subjectid": 2, "wordlist": ["ROBIN"]}
    })");
    EXPECT_TRUE(configs->loadSubjectsConfig());
    const auto& subjects = configs->getSubjects();
    ASSERT_EQ(subjects.size(), 2u);
    EXPECT_EQ(subjects.at(1).name, "Zoo");
    EXPECT_EQ(subjects.at(1).wordlist, (std::vector<std::string>{"LION", "ZEBRA"}));
    EXPECT_EQ(subjects.at(2).name, "Birds");
}

TEST_F(GameConfigsLoaderTest, CatalogueInTheWritableDirectoryWins) {
    assets.write("common/subjects.json", R"({"Old": {"subjectid": 1, "wordlist": ["CAT"]}})");
    writable.write("common/subjects.json", R"({"New": {"subjectid": 1, "wordlist": ["DOG"]}})");
    EXPECT_TRUE(configs->loadSubjectsConfig());
    EXPECT_EQ(configs->getSubjects().at(1).name, "New");
}

TEST_F(GameConfigsLoaderTest, MissingOrBrokenCatalogueLeavesItEmptyAndStillSucceeds) {
    // Seeds one category, so the empty result below shows that a load without a file also drops
    // what was there before.
    ASSERT_TRUE(configs->loadSubjectsFromText(R"({"Old": {"subjectid": 1, "wordlist": ["CAT"]}})"));
    EXPECT_TRUE(configs->loadSubjectsConfig());  // no file at all
    EXPECT_TRUE(configs->getSubjects().empty());

    // A catalogue nested past the reader's limit (one in the writable directory would
    // otherwise end every launch) reads as broken.
    const std::string nestedTooDeep = std::string(1001, '[') + std::string(1001, ']');
    for (const std::string& broken : {std::string(), std::string("{\"A\": {\"subjectid\": 1,"),
                                      std::string("[]"), nestedTooDeep}) {
        assets.write("common/subjects.json", broken);
        EXPECT_TRUE(configs->loadSubjectsConfig()) << broken;
        EXPECT_TRUE(configs->getSubjects().empty()) << broken;
    }
}

TEST_F(GameConfigsLoaderTest, CategoryIdsNeedNotStartAtOneToDealFullPuzzles) {
    assets.write("common/subjects.json", R"({
        "Birds":   {"subjectid": 5, "wordlist": ["ROBIN", "WREN", "OWL", "EMU", "KIWI", "JAY", "TIT"]},
        "Fish":    {"subjectid": 6, "wordlist": ["COD", "EEL", "CARP", "PIKE", "TUNA", "RAY", "GAR"]},
        "Insects": {"subjectid": 7, "wordlist": ["ANT", "BEE", "FLY", "GNAT", "MOTH", "WASP", "FLEA"]}
    })");
    ASSERT_TRUE(configs->loadSubjectsConfig());
    std::set<int> dealt;
    // If the three categories were equally likely, 60 draws would miss a given one with a chance
    // of (2/3)^60, about 3 in 10^11.
    for (int i = 0; i < 60; ++i) {
        configs->randomSetCurrentSubjectId();
        dealt.insert(configs->getCurrentSubjectId());
        std::vector<std::string> words, questions;
        configs->getWordSearchDataInfo(words, questions);
        EXPECT_EQ(words.size(), 6u) << "category " << configs->getCurrentSubjectId();
    }
    EXPECT_EQ(dealt, (std::set<int>{5, 6, 7}));
}

TEST_F(GameConfigsLoaderTest, WordsThatCanBeDealtButNeverFoundAreSkipped) {
    ASSERT_TRUE(configs->loadSubjectsFromText(R"({
        "Mixed": {"subjectid": 1, "wordlist": ["LION", "", "SEA LION", "lynx", "PUMA", "EMU2",
                                               "LION", "GNU-", "OCELOT", "lynx", "ÉLAN", "Puma"]}
    })"));
    EXPECT_EQ(
        configs->getSubjects().at(1).wordlist,
        (std::vector<std::string>{"LION", "SEA LION", "lynx", "PUMA", "OCELOT", "ÉLAN", "Puma"}))
        << "a space between letters takes no cell and any alphabet's letters play";

    assets.write("common/subjects.json",
                 R"({"Cats": {"subjectid": 2, "wordlist": ["CAT", " ", "CAT"]}})");
    static std::vector<std::string> lines;
    lines.clear();
    engine::setLogSink(
        [](engine::LogLevel, const char*, const char* line) { lines.push_back(line); });
    EXPECT_TRUE(configs->loadSubjectsConfig());
    engine::setLogSink(nullptr);
    EXPECT_EQ(configs->getSubjects().at(2).wordlist, std::vector<std::string>{"CAT"});
    EXPECT_EQ(lines.size(), 2u) << "one line per skipped word";
}

}  // namespace
