// Damaged databases never end with saving refused: a file SQLite reports corrupt (a
// flipped page, a truncation at a page boundary, a hot journal over a half-rewritten
// file) is moved aside with its journal and the id that keys it, the rows that can
// still be read go into a fresh database (a table this build does not know included),
// and the next save goes through. A path that is no file (a directory, a symbolic link
// loop, a dangling link) is moved aside the same way, by rename where links are refused.
#include "FileHelpers.h"
#include "storage/DBController.h"
#include "storage/Game.h"
#include "storage/PageCipherVfs.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "storage/SqliteKey.h"

namespace {

const char* const kDeviceId = "device-1";
constexpr size_t kPageSize = PageCipherVfs::kNewDatabasePageSize;

using Records = Game::Records;

// A long-time player's database: records of many categories, settings, and a third
// document in a table of its own (the kept puzzle's).
Records makeDatabase(const std::string& path) {
    DBController db(path, kDeviceId);
    Game game(&db);
    game.getGameDataFromDB();
    for (int32_t category = 1; category <= 40; ++category) {
        game.updateGameData(20.0f + static_cast<float>(category), 4.0f, category, category % 6);
    }
    game.setClientVersion(17);
    sqlite3* raw = nullptr;
    sqlite3_open(path.c_str(), &raw);
    sqlite3_key(raw, kDeviceId, 8);
    sqlite3_exec(raw,
                 "create table if not exists kept_puzzle(user_id text primary key, puzzle text);"
                 "insert into kept_puzzle values('device-1', 'a kept puzzle')",
                 nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    return game.getRecords();
}

std::string keptPuzzle(const std::string& path) {
    DBController db(path, kDeviceId);
    std::string out;
    db.get("kept_puzzle", kDeviceId, "puzzle", out);
    return out;
}

void flipPage(const std::string& path, size_t page) {
    std::string bytes = readWholeFile(path);
    bytes[(page - 1) * kPageSize + kPageSize / 2] ^= 0x5a;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<std::string> asideFiles(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".unreadable-") != std::string::npos ||
            name.find(".unusable-") != std::string::npos) {
            names.push_back(name);
        }
    }
    return names;
}

// The launch and one save on a damaged file; true when the save reached the disk.
bool launchAndSave(const std::string& path, Records& loaded) {
    {
        DBController db(path, kDeviceId, DBController::UnreadableFile::MoveAside);
        Game game(&db);
        game.getGameDataFromDB();
        loaded = game.getRecords();
        game.updateGameData(9.0f, 5.0f, 99, 0);
    }
    DBController db(path, kDeviceId);
    Game game(&db);
    game.getGameDataFromDB();
    return game.getGameData(99, 0) == GameData(5.0f, 9.0f);
}

TEST(DamagedDatabase, WhatCanBeReadIsCarriedIntoAFreshDatabaseAndSavingResumes) {
    struct Case {
        const char* name;
        const char* damagedTable;
        bool recordsKept, settingsKept, puzzleKept;
        bool movedAside;  // the game itself came upon the damage
    } cases[] = {
        {"the settings table's page flipped", "game_setting_info", true, false, true, true},
        {"the records table's page flipped", "user_info", false, true, true, true},
        // Only a reader of that document comes upon its damage; the records and settings
        // read on, and nothing is moved aside for it.
        {"the other document's page flipped", "kept_puzzle", true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir / "data.db";
        const Records stored = makeDatabase(path);
        const int page = rootPage(path, c.damagedTable, kDeviceId);
        ASSERT_GT(page, 1);
        flipPage(path, static_cast<size_t>(page));

        Records loaded;
        EXPECT_TRUE(launchAndSave(path, loaded)) << "saving resumes";
        EXPECT_EQ(loaded == stored, c.recordsKept);
        DBController db(path, kDeviceId);
        Game game(&db);
        game.getGameDataFromDB();
        EXPECT_EQ(game.getGameSetting().clientVersion, c.settingsKept ? 17u : 0u);
        EXPECT_EQ(keptPuzzle(path), c.puzzleKept ? "a kept puzzle" : "");
        EXPECT_EQ(asideFiles(dir.path()).size(), c.movedAside ? 2u : 0u)
            << "the damaged file and the id beside it";
    }
}

TEST(DamagedDatabase, APathThatIsNoFileIsMovedAsideAndAFreshDatabaseStarts) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> make;
    } cases[] = {
        {"a directory (links to it are refused)",
         [](const std::string& path) { std::filesystem::create_directory(path); }},
        {"a symbolic link loop",
         [](const std::string& path) { ASSERT_EQ(symlink(path.c_str(), path.c_str()), 0); }},
        {"a dangling symbolic link",
         [](const std::string& path) {
             ASSERT_EQ(symlink((path + "-gone/data.db").c_str(), path.c_str()), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir / "data.db";
        c.make(path);
        Records loaded;
        EXPECT_TRUE(launchAndSave(path, loaded));
        struct stat info {};
        ASSERT_EQ(lstat(path.c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode)) << "a fresh database file";
        EXPECT_EQ(asideFiles(dir.path()).size(), 1u) << "what was there is kept";
    }
}

// The damaged-state sweep: the file truncated at every page boundary, every page flipped
// in turn, and hot journals over a half-rewritten file whose first records are damaged.
// After each, the launch and a save go through, and what the launch read is the stored
// records or a part of them, never something else.
class DamagedStateSweep : public ::testing::Test {
protected:
    void SetUp() override {
        stored = makeDatabase(original);
        pristine = readWholeFile(original);
        ASSERT_EQ(pristine.size() % kPageSize, 0u);
    }

    void expectSavingResumes(const std::string& what, const std::function<void()>& damage) {
        SCOPED_TRACE(what);
        std::filesystem::remove_all(dir / "case");
        std::filesystem::create_directory(dir / "case");
        std::ofstream(path, std::ios::binary) << pristine;
        damage();
        Records loaded;
        EXPECT_TRUE(launchAndSave(path, loaded)) << "saving resumes";
        for (const auto& category : loaded) {
            const auto found = stored.find(category.first);
            ASSERT_NE(found, stored.end()) << "category " << category.first << " was never stored";
            EXPECT_EQ(category.second, found->second);
        }
        if (loaded == stored) ++wholeReads;
        ++cases;
    }

    TempDir dir;
    const std::string original = dir / "original.db";
    const std::string path = dir / "case/data.db";
    Records stored;
    std::string pristine;
    int cases = 0;
    int wholeReads = 0;
};

TEST_F(DamagedStateSweep, TruncationsAtPageBoundariesAndFlippedPages) {
    const size_t pages = pristine.size() / kPageSize;
    ASSERT_GE(pages, 4u);
    for (size_t keep = 0; keep < pages; ++keep) {
        expectSavingResumes("truncated to " + std::to_string(keep) + " pages",
                            [&] { ASSERT_EQ(truncate(path.c_str(), keep * kPageSize), 0); });
    }
    for (size_t page = 1; page <= pages; ++page) {
        expectSavingResumes("page " + std::to_string(page) + " flipped",
                            [&] { flipPage(path, page); });
    }
    EXPECT_EQ(cases, static_cast<int>(2 * pages));
    EXPECT_GT(wholeReads, 0) << "damage away from the records keeps them all";
}

// A writer killed in the middle of rewriting the records, its changed pages already in
// the file: a hot journal over a half-rewritten database.
[[noreturn]] void rewriteAndWait(const std::string& path, int readyFd) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_key(db, kDeviceId, 8);
    sqlite3_exec(db, "pragma cache_size=2", nullptr, nullptr, nullptr);
    if (sqlite3_exec(db,
                     "begin; update user_info set game_data = game_data || randomblob(20000);"
                     "update game_setting_info set game_settings = randomblob(9000);",
                     nullptr, nullptr, nullptr) != SQLITE_OK) {
        _exit(5);
    }
    char ready = 1;
    if (write(readyFd, &ready, 1) != 1) _exit(6);
    for (;;) pause();
}

void leaveHotJournal(const std::string& path) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        rewriteAndWait(path, fds[1]);
    }
    close(fds[1]);
    char ready = 0;
    ASSERT_EQ(read(fds[0], &ready, 1), 1);
    close(fds[0]);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    ASSERT_TRUE(fileExists(path + "-journal"));
}

uint32_t bigEndianAt(const std::string& bytes, size_t offset) {
    return (uint32_t(uint8_t(bytes[offset])) << 24) | (uint32_t(uint8_t(bytes[offset + 1])) << 16) |
           (uint32_t(uint8_t(bytes[offset + 2])) << 8) | uint32_t(uint8_t(bytes[offset + 3]));
}

TEST_F(DamagedStateSweep, HotJournalsOverAHalfRewrittenDatabase) {
    for (int damagedRecords : {0, 1, 2, 4, 8}) {
        expectSavingResumes(
            "a hot journal with " + std::to_string(damagedRecords) + " damaged first records", [&] {
                leaveHotJournal(path);
                const std::string journalPath = path + "-journal";
                std::string journal = readWholeFile(journalPath);
                const size_t sector = bigEndianAt(journal, 20);
                const size_t pageSize = bigEndianAt(journal, 24);
                for (int k = 0; k < damagedRecords; ++k) {
                    const size_t record = sector + static_cast<size_t>(k) * (pageSize + 8);
                    if (record + pageSize + 8 > journal.size()) break;
                    journal[record + 100] ^= 0x5a;
                }
                std::ofstream(journalPath, std::ios::binary | std::ios::trunc) << journal;
            });
    }
    EXPECT_GT(wholeReads, 0) << "an intact journal plays back the whole records";
}

}  // namespace
