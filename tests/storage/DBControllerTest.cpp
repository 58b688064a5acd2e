// The local database: update-or-insert of the two documents, values that look like SQL,
// the condition forms, and what another device id or a failed open sees.
#include "FileHelpers.h"
#include "SystemCallFaults.h"
#include "storage/DBController.h"
#include "storage/GameData.h"
#include "storage/PageCipherVfs.h"
#include "storage/SqliteKey.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Each test starts with an empty temporary directory and a database path inside it, and no file
// exists there until something opens one. The tests write through a DBController, often close it
// by leaving a scope, and then judge the outcome through a second controller, a plain SQLite
// connection or the raw bytes of the file. The id passed to the controller is both the user id of
// its rows and the cipher key, so reopening with another id shows what a foreign key sees. The row
// counter is tied to "device-1" and works only on files written under that id.
class DBControllerTest : public ::testing::Test {
protected:
    // Rows of a table, counted through a second connection under the same key.
    int rowCount(const char* table) {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        // The key has to be set before the first statement, because SQLite reads the file only
        // when a statement needs it. 8 is the length of "device-1".
        sqlite3_key(db, "device-1", 8);
        sqlite3_stmt* statement = nullptr;
        // Stays -1 when the query cannot be prepared or stepped, so a missing table or a wrong key
        // is told apart from an empty table, which gives 0.
        int count = -1;
        // A table name cannot be a bound parameter in SQL, so it is joined into the text. Callers
        // pass only the table constants.
        if (sqlite3_prepare_v2(db, (std::string("select count(*) from ") + table).c_str(), -1,
                               &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            count = sqlite3_column_int(statement, 0);
        }
        // The statement goes first: sqlite3_close refuses to close a connection that still has
        // one. Finalizing the null left by a failed prepare does nothing.
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return count;
    }

    TempDir dir;
    // Must stay below dir: members are initialised in the order they are declared, and this
    // initialiser uses dir.
    std::string path = dir / "data.db";
};

TEST_F(DBControllerTest, FreshDatabaseReadsEmptyAndFirstWriteInsertsThenUpdates) {
    DBController db(path, "device-1");
    ASSERT_TRUE(db.isOpen());
    EXPECT_EQ(db.getGameData(), "");
    EXPECT_EQ(db.getGameSetting(), "");
    // 0 and not -1: the table already exists before anything was saved. The count runs while db is
    // still open, so it sees only what db has committed.
    EXPECT_EQ(rowCount(GameData::TABLE_NAME), 0);

    ASSERT_TRUE(db.updateGameData("[1]"));
    EXPECT_EQ(rowCount(GameData::TABLE_NAME), 1);
    ASSERT_TRUE(db.updateGameData("[2]"));
    // Still one row after the second save, so "[2]" replaced "[1]" in place and was not added
    // beside it.
    EXPECT_EQ(rowCount(GameData::TABLE_NAME), 1);
    EXPECT_EQ(db.getGameData(), "[2]");
    EXPECT_EQ(db.getGameSetting(), "") << "the documents live in separate tables";
    EXPECT_EQ(db.getUserId(), "device-1");
    EXPECT_EQ(db.getKey(), "device-1");
}

TEST_F(DBControllerTest, ValuesThatLookLikeSqlAreStoredUnchanged) {
    // The first four would change or break a statement if they were pasted into its text, for
    // example by closing the quote early. The unicode one holds UTF-8 sequences of two, three and
    // four bytes. The last, at 6000 bytes, is longer than SQLite's default page of 4096, so its
    // row runs on into overflow pages.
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
            // The added "!" makes the two documents differ, so a value saved to or read from the
            // wrong table would show.
            ASSERT_TRUE(db.updateGameSetting(value + "!"));
        }
        // The writer was closed at the end of the inner scope, so these values come from the file
        // and not from a connection's cache.
        DBController reopened(path, "device-1");
        EXPECT_EQ(reopened.getGameData(), value);
        EXPECT_EQ(reopened.getGameSetting(), value + "!");
    }
    // Six rounds on the same file leave one row per table, which also shows that the "drop table"
    // value was never run.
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
        // getGameData gives "" both for an empty record and for an unreadable file. The bool of
        // get tells them apart, and the preset text shows that a failed read leaves the output
        // alone.
        EXPECT_FALSE(other.get(GameData::TABLE_NAME, "device-1", GameData::COLUMN_GAME_DATA, out));
        EXPECT_EQ(out, "unchanged");
        EXPECT_FALSE(other.updateGameData("[\"theirs\"]"));
        EXPECT_FALSE(other.updateGameSetting("[]"));
    }
    // Opened again under the right key, to show that the two refused writes left the stored record
    // as it was.
    DBController db(path, "device-1");
    EXPECT_EQ(db.getGameData(), "[\"mine\"]");
}

TEST_F(DBControllerTest, RowsOfOtherUsersAreKeptApart) {
    DBController db(path, "device-1");
    // No row exists for this user yet, so update has to insert one.
    ASSERT_TRUE(
        db.update(GameData::TABLE_NAME, "someone-else", GameData::COLUMN_GAME_DATA, "theirs"));
    ASSERT_TRUE(db.updateGameData("mine"));
    std::string theirs;
    ASSERT_TRUE(db.get(GameData::TABLE_NAME, "someone-else", GameData::COLUMN_GAME_DATA, theirs));
    EXPECT_EQ(theirs, "theirs");
    EXPECT_EQ(db.getGameData(), "mine");
    // Unlike update, insert does not fall back to changing the row: "device-1" already has one
    // from updateGameData, so the call fails.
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

    // Pasted into the where clause this would read user_id='' or '1'='1' and match every row.
    // Taken as a plain value it matches none. get still returns true, because its result says that
    // the query ran, not that a row was found, and out keeps its old text.
    DBController::Conditions nobody{{"user_id", "' or '1'='1"}};
    out = "unchanged";
    ASSERT_TRUE(
        db.get(GameSettingInfo::TABLE_NAME, nobody, GameSettingInfo::COLUMN_GAME_SETTING, out));
    EXPECT_EQ(out, "unchanged");

    // No conditions: every row.
    out.clear();
    // The table holds a single row here, so the value that ends up in out does not depend on row
    // order.
    ASSERT_TRUE(db.get(GameSettingInfo::TABLE_NAME, DBController::Conditions{},
                       GameSettingInfo::COLUMN_GAME_SETTING, out));
    EXPECT_EQ(out, "second's");
}

TEST_F(DBControllerTest, NamesThatAreNotIdentifiersAreRefused) {
    DBController db(path, "device-1");
    ASSERT_TRUE(db.updateGameData("kept"));
    std::string out = "unchanged";
    // Table, column and condition names become part of the statement text, so each of the three is
    // tried with SQL inside it. The last one, if accepted, would match the existing row and
    // overwrite "kept".
    EXPECT_FALSE(
        db.get("user_info; drop table user_info", "device-1", GameData::COLUMN_GAME_DATA, out));
    EXPECT_FALSE(db.update(GameData::TABLE_NAME, "device-1", "game_data=null, user_id", "x"));
    EXPECT_FALSE(db.update(GameData::TABLE_NAME, DBController::Conditions{{"1=1 or user_id", "x"}},
                           GameData::COLUMN_GAME_DATA, "x"));
    EXPECT_EQ(out, "unchanged");
    EXPECT_EQ(db.getGameData(), "kept");
}

TEST_F(DBControllerTest, FailedOpenReadsEmptyAndRefusesWrites) {
    // SQLite creates a missing file but not a missing directory, so this open cannot succeed.
    DBController db(dir / "missing-dir/data.db", "device-1");
    EXPECT_FALSE(db.isOpen());
    EXPECT_EQ(db.getGameData(), "");
    EXPECT_FALSE(db.updateGameData("[]"));
    EXPECT_FALSE(db.updateGameSetting("[]"));
}

// One read error while opening does not close the database for the rest of the run.
TEST_F(DBControllerTest, AFailedOpenIsTriedAgainBeforeTheNextStatement) {
    {
        DBController db(path, "device-1");
        ASSERT_TRUE(db.updateGameData("[\"stored\"]"));
    }
    SystemCallFaults faults;
    faults.failOpen(1);
    DBController db(path, "device-1");
    // Proves that the fault struck while the constructor ran; otherwise the checks below would
    // pass without a failed open behind them.
    EXPECT_TRUE(faults.faultHappened());
    faults.reset();
    EXPECT_EQ(db.getGameData(), "[\"stored\"]");
    EXPECT_TRUE(db.updateGameData("[\"saved\"]")) << db.lastErrorMessage();
    // Read through a second controller while db is still open, so the save must already be
    // committed to the file.
    EXPECT_EQ(DBController(path, "device-1").getGameData(), "[\"saved\"]");
}

// The key asked of an id source: while it has none nothing is opened; once it has one,
// the next statement opens the file under it.
TEST_F(DBControllerTest, AnIdThatCannotBeReadNowIsAskedForAgainBeforeTheNextStatement) {
    {
        DBController db(path, "device-1");
        ASSERT_TRUE(db.updateGameData("[\"stored\"]"));
    }
    const std::string before = readWholeFile(path);
    std::string id;
    // The lambda holds id by reference, so the assignment further down is what the next call
    // returns. id is declared before db and therefore outlives it.
    DBController db(
        path, [&id] { return id; }, DBController::UnreadableFile::MoveAside);
    EXPECT_FALSE(db.isOpen());
    EXPECT_FALSE(db.updateGameData("[\"lost\"]"));
    EXPECT_EQ(readWholeFile(path), before);
    id = "device-1";
    EXPECT_EQ(db.getGameData(), "[\"stored\"]");
    // Having no id is not the same as having a wrong one: even with MoveAside the file stayed in
    // place while the id was empty.
    EXPECT_EQ(db.getMovedAsidePath(), "");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"data.db"});
}

TEST_F(DBControllerTest, WithoutADeviceIdNothingIsOpenedOrWrittenInClear) {
    DBController db(path, "");
    EXPECT_FALSE(db.isOpen());
    EXPECT_FALSE(db.updateGameData("[\"secret\"]"));
    std::string out;
    // readGameData reports failure through its result, where getGameData would only return an
    // empty text.
    EXPECT_FALSE(db.readGameData(out));
    EXPECT_FALSE(fileExists(path));
}

// The rows of a table as "key=value" lines, read by an outside reader: plain SQLite,
// given the key when there is one.
std::string rowsOf(const std::string& path, const std::string& key, const char* table) {
    sqlite3* db = nullptr;
    // Read-only, so looking at a path that does not exist cannot create a database there.
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (!key.empty()) sqlite3_key(db, key.data(), static_cast<int>(key.size()));
    std::string rows;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, (std::string("select * from ") + table).c_str(), -1, &statement,
                           nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            // Needs a table of at least two columns with no nulls in them, since
            // sqlite3_column_text returns a null pointer for an SQL null.
            rows += std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) +
                    "=" + reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)) + "\n";
        }
    } else {
        // Differs from the empty text of a table without rows, so a test can tell "no rows" from
        // "cannot be read".
        rows = "(unreadable)";
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

TEST_F(DBControllerTest, ADatabaseAnEarlierBuildLeftInClearIsEncipheredOnce) {
    {
        sqlite3* clear = nullptr;
        // Names the stock "unix" VFS, so the file is written in clear even if an earlier test in
        // this process has made another VFS the default.
        ASSERT_EQ(SQLITE_OK, sqlite3_open_v2(path.c_str(), &clear,
                                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, "unix"));
        ASSERT_EQ(SQLITE_OK,
                  sqlite3_exec(clear,
                               "create table user_info(user_id text primary key, game_data text);"
                               "insert into user_info values('device-1', '[\"old records\"]');"
                               "create table kept_puzzle(user_id text primary key, puzzle text);"
                               "insert into kept_puzzle values('device-1', 'a kept puzzle')",
                               nullptr, nullptr, nullptr));
        sqlite3_close(clear);
    }
    // The length 16 is given because the header ends in a zero byte: 15 characters plus that byte.
    // Without it std::string would stop at the zero and compare one byte less.
    ASSERT_EQ(readWholeFile(path).compare(0, 16, std::string("SQLite format 3\0", 16)), 0);
    {
        DBController db(path, "device-1", DBController::UnreadableFile::MoveAside);
        EXPECT_TRUE(db.isEnciphered());
        EXPECT_EQ(db.getGameData(), "[\"old records\"]");
        std::string puzzle;
        EXPECT_TRUE(db.readKeptPuzzle(puzzle));
        EXPECT_EQ(puzzle, "a kept puzzle");
        EXPECT_EQ(db.getMovedAsidePath(), "") << "read whole, it is not kept in clear";
        EXPECT_TRUE(db.updateGameData("[\"new records\"]"));
    }
    const std::string bytes = readWholeFile(path);
    EXPECT_NE(bytes.compare(0, 16, std::string("SQLite format 3\0", 16)), 0);
    // "records" occurs in both the old and the new text, so this one search covers the migrated
    // row and the later save.
    EXPECT_EQ(bytes.find("records"), std::string::npos);
    EXPECT_EQ(bytes.find("kept puzzle"), std::string::npos);
    EXPECT_EQ(rowsOf(path, "", "user_info"), "(unreadable)");
    EXPECT_EQ(rowsOf(path, "device-1", "user_info"), "device-1=[\"new records\"]\n");
    EXPECT_EQ(rowsOf(path, "device-1", "kept_puzzle"), "device-1=a kept puzzle\n");
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"data.db", "data.db.lock"}))
        << "no clear file, journal or build left";
    // Later launches leave the enciphered file as it is.
    const std::string enciphered = readWholeFile(path);
    DBController again(path, "device-1", DBController::UnreadableFile::MoveAside);
    EXPECT_EQ(again.getGameData(), "[\"new records\"]");
    EXPECT_TRUE(readWholeFile(path) == enciphered);
}

TEST_F(DBControllerTest, AFileUnreadableUnderTheKeyIsMovedAsideAtLaunchNeverDeleted) {
    {
        DBController db(path, "old-device-id");
        ASSERT_TRUE(db.updateGameData("[\"stranded\"]"));
    }
    const std::string before = readWholeFile(path);
    // The first launch moves the "old-device-id" file aside and starts a new one under
    // "new-device-id-0". The second cannot read that one under "new-device-id-1" and moves it as
    // well. Two kept files, the current database and the lock file make the four names counted
    // below.
    for (int launch = 0; launch < 2; ++launch) {
        // Each launch under a lost id strands the file before it; neither is lost.
        DBController db(path, "new-device-id-" + std::to_string(launch),
                        DBController::UnreadableFile::MoveAside);
        ASSERT_TRUE(db.isOpen());
        ASSERT_NE(db.getMovedAsidePath(), "");
        // rfind with start position 0 can match only at the beginning, so this checks the prefix.
        EXPECT_EQ(db.getMovedAsidePath().rfind(path + ".unreadable-", 0), 0u);
        EXPECT_EQ(db.getGameData(), "");
        EXPECT_TRUE(db.updateGameData("[\"saved again\"]")) << "the player can save again";
        EXPECT_TRUE(db.isEnciphered());
    }
    // No id written beside a kept file is one that does not open it: the key of these
    // is not known here.
    std::vector<std::string> names = namesIn(dir.path());
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names[0], "data.db");
    EXPECT_EQ(names[1], "data.db.lock");
    for (const std::string& name : names) {
        EXPECT_EQ(name.find(DBController::kAsideIdSuffix), std::string::npos) << name;
    }
    // names[2] has to be the file moved by the first launch, so this relies on the names being in
    // order, with the earlier one first.
    EXPECT_TRUE(readWholeFile(dir / names[2]) == before) << "moved as it was";
    DBController old(dir / names[2], "old-device-id");
    EXPECT_EQ(old.getGameData(), "[\"stranded\"]");
}

TEST_F(DBControllerTest, WithoutMovingAsideAnUnreadableFileStaysAsItIs) {
    {
        DBController db(path, "old-device-id");
        ASSERT_TRUE(db.updateGameData("[\"stranded\"]"));
    }
    // Without the third argument an unreadable file is not moved, so the save below is refused and
    // no other file appears beside it.
    DBController db(path, "new-device-id");
    EXPECT_EQ(db.getMovedAsidePath(), "");
    EXPECT_FALSE(db.updateGameData("[]"));
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"data.db"});
}

TEST_F(DBControllerTest, TablesWhoseCreationWasLockedOutAreCreatedBeforeTheNextStatement) {
    ASSERT_TRUE(PageCipherVfs::install()) << "the locker's file is enciphered as well";
    sqlite3* locker = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(path.c_str(), &locker));
    sqlite3_key(locker, "device-1", 8);
    // The create statement commits by itself, then the exclusive transaction stays open with an
    // uncommitted row. The file therefore exists under the right key but is locked when the
    // controller opens it, and has neither of the controller's tables.
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(locker,
                                      "create table other(x); begin exclusive; "
                                      "insert into other values(1)",
                                      nullptr, nullptr, nullptr));
    DBController db(path, "device-1", DBController::UnreadableFile::Keep, 10);
    EXPECT_FALSE(db.updateGameData("[1]")) << "still locked";
    sqlite3_exec(locker, "commit", nullptr, nullptr, nullptr);
    sqlite3_close(locker);
    // The same controller object goes on after the commit released the lock. The missing tables
    // are made now, without a reopen by the caller, and the setting saved below shows that the
    // second table exists too.
    EXPECT_TRUE(db.updateGameData("[2]")) << db.lastErrorMessage();
    EXPECT_EQ(db.getGameData(), "[2]");
    EXPECT_TRUE(db.updateGameSetting("[]"));
}

}  // namespace
