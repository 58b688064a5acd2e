// The rules' records through the application's record store on the player records:
// what a finished game stores in the database and how it reads back.
#include "app/GameRecordStore.h"

#include <gtest/gtest.h>

#include "puzzle/GameConfigs.h"
#include "storage/DBController.h"
#include "storage/Game.h"
#include "support/TempDir.h"

namespace {

// checkGameOver against the player's records in a real database file, through the
// record store the application wires in.
class GameOverRecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        configs->reset();
        configs->setRecordStore(&store);
        configs->setCurrentSubjectId(kSubject);
    }
    void TearDown() override { configs->reset(); }

    void finishIn(float seconds) {
        configs->initGameTime();
        configs->updateGameTime(seconds);
        configs->checkGameOver();
    }

    static constexpr int kSubject = 2;
    GameConfigs* configs = GameConfigs::getInstance();
    TempDir dir;
    DBController database{dir.path() + "/data.db", "puzzle-test-device"};
    Game game{&database};
    GameRecordStore store{&game};
};

TEST_F(GameOverRecordsTest, FirstFinishIsStoredAndRead) {
    finishIn(30.0f);  // classical easy: 15 s for five stars
    EXPECT_EQ(game.getGameData(kSubject, 0), GameData(2.5f, 30.0f));
    EXPECT_FLOAT_EQ(configs->getCurrentStar(), 2.5f);
    EXPECT_FLOAT_EQ(configs->getStar(kSubject, 0, 0), 2.5f);
    EXPECT_EQ(configs->getCurrentFormatBestTime(), "00:30");
    EXPECT_EQ(configs->getCurrentFormatScore(), "50000 Score");

    Game reopened(&database);  // the result went to the database
    reopened.getGameDataFromDB();
    EXPECT_EQ(reopened.getGameData(kSubject, 0), GameData(2.5f, 30.0f));
}

TEST_F(GameOverRecordsTest, OnlyAFasterFinishReplacesTheRecord) {
    game.updateGameData(30.0f, 4.0f, kSubject, 0);
    finishIn(30.0f);  // equal: the stored star stays too
    EXPECT_EQ(game.getGameData(kSubject, 0), GameData(4.0f, 30.0f));
    finishIn(45.0f);  // slower
    EXPECT_EQ(game.getGameData(kSubject, 0), GameData(4.0f, 30.0f));
    finishIn(20.0f);  // faster
    EXPECT_EQ(game.getGameData(kSubject, 0), GameData(3.75f, 20.0f));
}

TEST_F(GameOverRecordsTest, LostBlitzGameIsStoredInTheBlitzSlot) {
    configs->addGameType();  // blitz easy, slot 3
    finishIn(60.0f);
    ASSERT_TRUE(configs->isGameTimeOver());
    EXPECT_EQ(game.getGameData(kSubject, 3), GameData(1.25f, 60.0f));
    EXPECT_EQ(game.getGameData(kSubject, 0), GameData());
    EXPECT_EQ(configs->getCurrentFormatBestTime(), "01:00");
    EXPECT_EQ(configs->getCurrentFormatScore(), "25000 Score");
}

}  // namespace
