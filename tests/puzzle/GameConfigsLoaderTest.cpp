// Loading the catalogue file through the engine's file utilities from a temporary
// assets directory and a temporary writable directory.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/FileUtils.h"
#include "puzzle/GameConfigs.h"
#include "support/TempDir.h"

namespace {

class GameConfigsLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        configs->reset();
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
    TempDir assets;
    TempDir writable;
    std::string savedAssetsRoot;
    std::string savedWritablePath;
};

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
    ASSERT_TRUE(configs->loadSubjectsFromText(R"({"Old": {"subjectid": 1, "wordlist": ["CAT"]}})"));
    EXPECT_TRUE(configs->loadSubjectsConfig());  // no file at all
    EXPECT_TRUE(configs->getSubjects().empty());

    for (const char* broken : {"", "{\"A\": {\"subjectid\": 1,", "[]"}) {
        assets.write("common/subjects.json", broken);
        EXPECT_TRUE(configs->loadSubjectsConfig()) << broken;
        EXPECT_TRUE(configs->getSubjects().empty()) << broken;
    }
}

}  // namespace
