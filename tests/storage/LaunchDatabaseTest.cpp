// The process-wide database as the launch opens it: "data.db" in the writable
// directory, keyed by the device id. Its own test program, since the singletons live
// for the whole process.
#include "FileHelpers.h"
#include "engine/platform/FileUtils.h"
#include "runtime/Utils.h"
#include "storage/DBController.h"
#include "storage/Game.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

TEST(LaunchDatabase, FirstLoadCreatesTheEncipheredFileUnderTheDeviceId) {
    TempDir dir;
    ASSERT_TRUE(engine::FileUtils::getInstance()->setWritablePath(dir.path()));
    EXPECT_FALSE(DBController::isDBExists()) << "a new player has no database";

    Game::getInstance()->getGameDataFromDB();
    EXPECT_TRUE(DBController::isDBExists());
    std::string deviceId = Utils::getUDID();
    ASSERT_FALSE(deviceId.empty());
    EXPECT_EQ(DBController::getInstance()->getUserId(), deviceId);

    Game::getInstance()->updateGameData(33.0f, 2.25f, 1, 2);
    Game::getInstance()->setClientVersion(12);
    DBController reopened(dir / DBController::kFileName, deviceId);
    Game restarted(&reopened);
    restarted.getGameDataFromDB();
    EXPECT_EQ(restarted.getGameData(1, 2), GameData(2.25f, 33.0f));
    EXPECT_EQ(restarted.getGameSetting().clientVersion, 12u);

    std::string bytes = readWholeFile(dir / DBController::kFileName);
    EXPECT_EQ(bytes.find("SQLite format 3"), std::string::npos);
    EXPECT_EQ(bytes.find("clientVersion"), std::string::npos);
}

}  // namespace
