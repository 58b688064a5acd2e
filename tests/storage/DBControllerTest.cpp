// The local database: update-or-insert of the two documents, values that look like SQL,
// the condition forms, and what another device id or a failed open sees.
#include "FileHelpers.h"
#include "storage/DBController.h"
#include "storage/GameData.h"
#include "storage/SqliteKey.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

class DBControllerTest : public ::testing::Test {
protected:
    // Rows of a table, counted through a second connection under the same key.
    int rowCount(const char* table) {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_key(db, "device-1", 8);
        sqlite3_stmt* statement = nullptr;
        int count = -1;
        if (sqlite3_prepare_v2(db, (std::string("select count(*) from ") + table).c_str(), -1,
                               &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            count = sqlite3_column_int(statement, 0);
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return count;
    }

    TempDir dir;
    std::string path = dir / "data.db";
};

TEST_F(DBControllerTest, FreshDatabaseReadsEmptyAndFirstWriteInsertsThenUpdates) {
    DBController db(path, "device-1");
    ASSERT_TRUE(db.isOpen());
    EXPECT_EQ(db.getGameData(), "");
    EXPECT_EQ(db.getGameSetting(), "");
    EXPECT_EQ(rowCount(GameData::TABLE_NAME), 0);

    ASSERT_TRUE(db.updateGameData("[1]"));
    EXPECT_EQ(rowCount(GameData::TABLE_NAME), 1);
    ASSERT_TRUE(db.updateGameData("[2]"));
    EXPECT_EQ(rowCount(GameData::TABLE_NAME), 1);
    EXPECT_EQ(db.getGameData(), "[2]");
    EXPECT_EQ(db.getGameSetting(), "") << "the documents live in separate tables";
    EXPECT_EQ(db.getUserId(), "device-1");
    EXPECT_EQ(db.getKey(), "device-1");
}

TEST_F(DBControllerTest, ValuesThatLookLikeSqlAreStoredUnchanged) {
    const std::string values[] = {
        "it's a \"quoted\" value",
        "'); drop table user_info; --",
        "x' where user_id='someone-else",
        "select * from game_setting_info; update user_info set game_data=null",
        "unicode: \xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80",
        std::string(6000, 'j'),
    };
    for (const std::string& value : values) {
        {
            DBController db(path, "device-1");
            ASSERT_TRUE(db.updateGameData(value));
            ASSERT_TRUE(db.updateGameSetting(value + "!"));
        }
        DBController reopened(path, "device-1");
        EXPECT_EQ(reopened.getGameData(), value);
        EXPECT_EQ(reopened.getGameSetting(), value + "!");
    }
    EXPECT_EQ(rowCount(GameData::TABLE_NAME), 1);
    EXPECT_EQ(rowCount(GameSettingInfo::TABLE_NAME), 1);
}

TEST_F(DBControllerTest, AnotherDeviceIdCannotReadOrWrite) {
    {
        DBController db(path, "device-1");
        ASSERT_TRUE(db.updateGameData("[\"mine\"]"));
    }
    {
        DBController other(path, "device-2");
        EXPECT_EQ(other.getGameData(), "");
        std::string out = "unchanged";
        EXPECT_FALSE(other.get(GameData::TABLE_NAME, "device-1", GameData::COLUMN_GAME_DATA, out));
        EXPECT_EQ(out, "unchanged");
        EXPECT_FALSE(other.updateGameData("[\"theirs\"]"));
        EXPECT_FALSE(other.updateGameSetting("[]"));
    }
    DBController db(path, "device-1");
    EXPECT_EQ(db.getGameData(), "[\"mine\"]");
}

TEST_F(DBControllerTest, RowsOfOtherUsersAreKeptApart) {
    DBController db(path, "device-1");
    ASSERT_TRUE(
        db.update(GameData::TABLE_NAME, "someone-else", GameData::COLUMN_GAME_DATA, "theirs"));
    ASSERT_TRUE(db.updateGameData("mine"));
    std::string theirs;
    ASSERT_TRUE(db.get(GameData::TABLE_NAME, "someone-else", GameData::COLUMN_GAME_DATA, theirs));
    EXPECT_EQ(theirs, "theirs");
    EXPECT_EQ(db.getGameData(), "mine");
    EXPECT_FALSE(db.insert(GameData::TABLE_NAME, "device-1", GameData::COLUMN_GAME_DATA, "again"))
        << "the user id is the primary key";
}

TEST_F(DBControllerTest, ConditionFormsSelectUpdateAndInsertTheMatchingRow) {
    DBController db(path, "device-1");
    DBController::Conditions mine{{"user_id", "device-1"}};
    std::string out;
    ASSERT_TRUE(
        db.get(GameSettingInfo::TABLE_NAME, mine, GameSettingInfo::COLUMN_GAME_SETTING, out));
    EXPECT_EQ(out, "");

    ASSERT_TRUE(db.update(GameSettingInfo::TABLE_NAME, mine, GameSettingInfo::COLUMN_GAME_SETTING,
                          "first"));
    EXPECT_EQ(db.getGameSetting(), "first") << "no row changed, so the several-column insert ran";
    ASSERT_TRUE(db.update(GameSettingInfo::TABLE_NAME, mine, GameSettingInfo::COLUMN_GAME_SETTING,
                          "second's"));
    EXPECT_EQ(db.getGameSetting(), "second's");
    EXPECT_EQ(rowCount(GameSettingInfo::TABLE_NAME), 1);

    DBController::Conditions nobody{{"user_id", "' or '1'='1"}};
    out = "unchanged";
    ASSERT_TRUE(
        db.get(GameSettingInfo::TABLE_NAME, nobody, GameSettingInfo::COLUMN_GAME_SETTING, out));
    EXPECT_EQ(out, "unchanged");

    // No conditions: every row.
    out.clear();
    ASSERT_TRUE(db.get(GameSettingInfo::TABLE_NAME, DBController::Conditions{},
                       GameSettingInfo::COLUMN_GAME_SETTING, out));
    EXPECT_EQ(out, "second's");
}

TEST_F(DBControllerTest, NamesThatAreNotIdentifiersAreRefused) {
    DBController db(path, "device-1");
    ASSERT_TRUE(db.updateGameData("kept"));
    std::string out = "unchanged";
    EXPECT_FALSE(
        db.get("user_info; drop table user_info", "device-1", GameData::COLUMN_GAME_DATA, out));
    EXPECT_FALSE(db.update(GameData::TABLE_NAME, "device-1", "game_data=null, user_id", "x"));
    EXPECT_FALSE(db.update(GameData::TABLE_NAME, DBController::Conditions{{"1=1 or user_id", "x"}},
                           GameData::COLUMN_GAME_DATA, "x"));
    EXPECT_EQ(out, "unchanged");
    EXPECT_EQ(db.getGameData(), "kept");
}

TEST_F(DBControllerTest, FailedOpenReadsEmptyAndRefusesWrites) {
    DBController db(dir / "missing-dir/data.db", "device-1");
    EXPECT_FALSE(db.isOpen());
    EXPECT_EQ(db.getGameData(), "");
    EXPECT_FALSE(db.updateGameData("[]"));
    EXPECT_FALSE(db.updateGameSetting("[]"));
}

}  // namespace
