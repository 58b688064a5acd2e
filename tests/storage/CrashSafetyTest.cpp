// Crash safety of the enciphered database: a deterministic sweep that fails every single
// write, truncate and unlink of a save in turn (whole or half written, the process going
// on or dying there), writers killed with SIGKILL at random moments, and a kill while a
// rollback journal holds enciphered pre-images.
#include "FileHelpers.h"
#include "SystemCallFaults.h"
#include "storage/DBController.h"
#include "storage/PageCipherVfs.h"
#include "storage/SqliteKey.h"
#include "storage/Xxtea.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <vector>

namespace {

const std::string kDeviceId = "crash-device";

// A record whose every part names its generation, in sizes that move rows across pages
// and overflow pages, so a torn write cannot pass for a whole record.
std::string recordText(int generation) {
    std::string g = std::to_string(generation);
    std::string text = "[\"generation " + g + "\"";
    int parts = 60 + (generation % 5) * 70;
    for (int i = 0; i < parts; ++i) {
        text += ", {\"g\": " + g + ", \"part\": " + std::to_string(i) + "}";
    }
    return text + "]";
}

int generationOf(const std::string& text) {
    const std::string prefix = "[\"generation ";
    if (text.compare(0, prefix.size(), prefix) != 0) {
        return -1;
    }
    return std::atoi(text.c_str() + prefix.size());
}

std::string integrityOf(const std::string& path, const std::string& key) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_key(db, key.data(), static_cast<int>(key.size()));
    std::string result;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "pragma integrity_check", -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            result += reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
    } else {
        result = sqlite3_errmsg(db);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return result;
}

// Child: saves generation after generation, reporting each one once it is committed.
[[noreturn]] void writeForever(const std::string& path, int firstGeneration, int reportFd) {
    DBController db(path, kDeviceId);
    for (int32_t generation = firstGeneration;; ++generation) {
        if (!db.updateGameData(recordText(generation))) {
            _exit(3);
        }
        if (write(reportFd, &generation, sizeof generation) != sizeof generation) {
            _exit(4);
        }
    }
}

// The last generation the child reported before it died, or fallback.
int lastReported(int readFd, int fallback) {
    int32_t value = 0;
    int last = fallback;
    while (read(readFd, &value, sizeof value) == sizeof value) {
        last = value;
    }
    return last;
}

// The generation stored in the file, checked from a fresh connection: the whole
// record of one generation, and a database whose integrity check passes.
int storedGeneration(const std::string& path) {
    EXPECT_EQ(integrityOf(path, kDeviceId), "ok");
    DBController db(path, kDeviceId);
    const std::string stored = db.getGameData();
    const int generation = generationOf(stored);
    EXPECT_EQ(stored, recordText(generation)) << "a mixed record";
    return generation;
}

TEST(CrashSafety, EveryFailedSystemCallOfASaveLeavesTheOldOrTheNewRecord) {
    TempDir dir;
    const std::string path = dir / "data.db";
    SystemCallFaults faults;
    int committed = 0;
    {
        DBController db(path, kDeviceId);
        ASSERT_TRUE(db.updateGameData(recordText(committed)));
    }
    // How many writes, truncates and unlinks one save makes.
    int callsPerSave = 0;
    {
        DBController db(path, kDeviceId);
        faults.reset();
        ASSERT_TRUE(db.updateGameData(recordText(++committed)));
        callsPerSave = faults.changes();
        faults.reset();
    }
    ASSERT_GT(callsPerSave, 2);

    int cases = 0;
    for (auto after : {SystemCallFaults::After::Recover, SystemCallFaults::After::Crash}) {
        for (bool halfWritten : {false, true}) {
            // A few calls past the end too: those saves go through untouched.
            for (int n = 1; n <= callsPerSave + 2; ++n) {
                const int next = committed + 1;
                bool saved = false;
                {
                    DBController db(path, kDeviceId);
                    ASSERT_TRUE(db.isOpen());
                    faults.failChange(n, halfWritten, after);
                    saved = db.updateGameData(recordText(next));
                    if (after == SystemCallFaults::After::Recover) {
                        // The process goes on: its next save must work.
                        faults.reset();
                        saved = db.updateGameData(recordText(next)) || saved;
                        EXPECT_TRUE(saved) << "call " << n << ": a save after a failed one";
                    }
                    // Closing runs still under the fault: a dead process cleans nothing up.
                }
                faults.reset();
                const std::string what =
                    std::string(halfWritten ? "half-written" : "failed") + " call " +
                    std::to_string(n) +
                    (after == SystemCallFaults::After::Crash ? ", then dead" : ", recovered");
                const int stored = storedGeneration(path);
                ASSERT_TRUE(stored == committed || stored == next)
                    << what << ": stored " << stored << ", before " << committed;
                if (saved) {
                    EXPECT_EQ(stored, next) << what << ": a save reported done was lost";
                }
                committed = stored;
                ++cases;
            }
        }
    }
    EXPECT_EQ(cases, 4 * (callsPerSave + 2));
}

// How many of the two tables the file at path holds under the key.
int tableCount(const std::string& path, const std::string& key) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_key(db, key.data(), static_cast<int>(key.size()));
    int count = -1;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db,
                           "select count(*) from sqlite_master where type = 'table' and name in "
                           "('user_info', 'game_setting_info')",
                           -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        count = sqlite3_column_int(statement, 0);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return count;
}

// The two tables of a new database are made together: a process that dies at any write
// while making them leaves both or neither, never one.
TEST(CrashSafety, ANewDatabaseGetsBothTablesOrNeither) {
    SystemCallFaults faults;
    int callsToCreate = 0;
    {
        TempDir dir;
        faults.reset();
        DBController db(dir / "data.db", kDeviceId);
        ASSERT_TRUE(db.updateGameData(recordText(0)));
        callsToCreate = faults.changes();
    }
    ASSERT_GT(callsToCreate, 2);
    for (int n = 1; n <= callsToCreate; ++n) {
        TempDir dir;
        const std::string path = dir / "data.db";
        {
            faults.failChange(n, false, SystemCallFaults::After::Crash);
            DBController db(path, kDeviceId);
            db.updateGameData(recordText(0));
        }
        faults.reset();
        const int tables = tableCount(path, kDeviceId);
        EXPECT_TRUE(tables == 0 || tables == 2 || tables == -1) << "call " << n << ": " << tables;
    }
}

#if defined(__SANITIZE_ADDRESS__)
constexpr int kKills = 200;
constexpr int kMaxDelayMicros = 60000;  // instrumented writers start and commit slower
#else
constexpr int kKills = 200;
constexpr int kMaxDelayMicros = 15000;
#endif

TEST(CrashSafety, WriterKilledAtRandomMomentsLeavesTheOldOrTheNewRecord) {
    TempDir dir;
    std::string path = dir / "data.db";
    {
        DBController db(path, kDeviceId);
        ASSERT_TRUE(db.updateGameData(recordText(0)));
    }
    std::mt19937 random(20240611u);
    std::uniform_int_distribution<int> delay(0, kMaxDelayMicros);
    int committed = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        int fds[2];
        ASSERT_EQ(0, pipe(fds));
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            writeForever(path, committed + 1, fds[1]);
        }
        close(fds[1]);
        usleep(static_cast<useconds_t>(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer failed with status " << WEXITSTATUS(status);
        int reported = lastReported(fds[0], committed);
        close(fds[0]);

        ASSERT_EQ(integrityOf(path, kDeviceId), "ok") << "after kill " << kill;
        DBController db(path, kDeviceId);
        std::string stored = db.getGameData();
        int generation = generationOf(stored);
        ASSERT_EQ(stored, recordText(generation)) << "a mixed record after kill " << kill;
        ASSERT_TRUE(generation == reported || generation == reported + 1)
            << "kill " << kill << ": stored " << generation << ", last reported " << reported;
        committed = generation;
    }
    // How many kills landed mid-write depends on the machine's load, so it is not a
    // condition here; the sweep above reaches every system call of a save.
}

// Child: opens a transaction big enough to spill pages into the database file, then
// waits to be killed with the journal in place.
[[noreturn]] void spillAndWait(const std::string& path, int readyFd) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_key(db, kDeviceId.data(), static_cast<int>(kDeviceId.size()));
    sqlite3_exec(db, "pragma cache_size=10", nullptr, nullptr, nullptr);
    if (sqlite3_exec(db, "begin; update t set v = 'overwritten ' || v || randomblob(300);", nullptr,
                     nullptr, nullptr) != SQLITE_OK) {
        _exit(5);
    }
    char ready = 1;
    if (write(readyFd, &ready, 1) != 1) {
        _exit(6);
    }
    for (;;) {
        pause();
    }
}

int64_t countOriginalRows(const std::string& path, const std::string& key) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_key(db, key.data(), static_cast<int>(key.size()));
    sqlite3_stmt* statement = nullptr;
    int64_t count = -1;
    if (sqlite3_prepare_v2(db, "select count(*) from t where v like 'original row %'", -1,
                           &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        count = sqlite3_column_int64(statement, 0);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return count;
}

constexpr int kRows = 400;

void createRows(const std::string& path) {
    ASSERT_TRUE(PageCipherVfs::install());
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(path.c_str(), &db));
    ASSERT_EQ(0, sqlite3_key(db, kDeviceId.data(), static_cast<int>(kDeviceId.size())));
    ASSERT_EQ(SQLITE_OK,
              sqlite3_exec(db,
                           "create table t(id integer primary key, v text);"
                           "with recursive n(i) as (select 1 union all select i + 1 from n where "
                           "i < 400) insert into t(v) select 'original row ' || i || "
                           "printf('%.200c', 'x') from n;",
                           nullptr, nullptr, nullptr));
    sqlite3_close(db);
}

// A writer killed with its transaction's pages spilled into the file: a hot journal.
void leaveHotJournal(const std::string& path) {
    int fds[2];
    ASSERT_EQ(0, pipe(fds));
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        spillAndWait(path, fds[1]);
    }
    close(fds[1]);
    char ready = 0;
    ASSERT_EQ(1, read(fds[0], &ready, 1)) << "the writer did not reach its open transaction";
    close(fds[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(fileExists(path + "-journal"));
}

TEST(CrashSafety, KillWithAJournalInPlaceReplaysOnlyUnderTheRightKey) {
    TempDir dir;
    std::string path = dir / "data.db";
    std::string journal = path + "-journal";
    createRows(path);
    ASSERT_EQ(countOriginalRows(path, kDeviceId), kRows);
    std::string before = readWholeFile(path);
    leaveHotJournal(path);

    std::string journalBytes = readWholeFile(journal);
    EXPECT_GT(journalBytes.size(), 10u * 4096u);
    EXPECT_EQ(journalBytes.find("original row"), std::string::npos) << "pre-images are enciphered";
    ASSERT_NE(readWholeFile(path), before) << "the writer spilled changed pages into the file";

    // Another key can neither read nor consume the journal.
    EXPECT_EQ(countOriginalRows(path, "another-device"), -1);
    ASSERT_TRUE(fileExists(journal)) << "a wrong key must leave the journal for the right one";

    EXPECT_EQ(countOriginalRows(path, kDeviceId), kRows);
    EXPECT_FALSE(fileExists(journal));
    EXPECT_EQ(integrityOf(path, kDeviceId), "ok");
}

uint32_t bigEndianAt(const std::string& bytes, size_t offset) {
    return (uint32_t(uint8_t(bytes[offset])) << 24) | (uint32_t(uint8_t(bytes[offset + 1])) << 16) |
           (uint32_t(uint8_t(bytes[offset + 2])) << 8) | uint32_t(uint8_t(bytes[offset + 3]));
}

// The result of a plain query under the right key: anything but "unable to open".
int queryResult(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_key(db, kDeviceId.data(), static_cast<int>(kDeviceId.size()));
    const int rc = sqlite3_exec(db, "select count(*) from t", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return rc;
}

// A journal whose first records SQLite would not play back tells nothing about the key:
// the database under the right key opens, and SQLite discards the journal as it would
// without a cipher.
TEST(CrashSafety, AHotJournalWithDamagedFirstRecordsStillOpens) {
    uint8_t otherBlock[16];
    ASSERT_TRUE(SqliteKey::deriveKeyBlock("another-device", 14, otherBlock));
    uint8_t rightBlock[16];
    ASSERT_TRUE(SqliteKey::deriveKeyBlock(kDeviceId.data(), static_cast<int>(kDeviceId.size()),
                                          rightBlock));
    uint32_t otherKey[4];
    uint32_t rightKey[4];
    std::memcpy(otherKey, otherBlock, 16);
    std::memcpy(rightKey, rightBlock, 16);
    constexpr int kDamagedRecords = 6;
    struct Case {
        const char* name;
        std::function<void(std::string& journal, size_t record, size_t pageSize)> damage;
        bool countZero;  // the header's record count says none were synced
    } cases[] = {
        {"zero-filled",
         [](std::string& j, size_t record, size_t pageSize) {
             std::fill(j.begin() + record, j.begin() + record + pageSize + 8, '\0');
         },
         false},
        {"flipped", [](std::string& j, size_t record, size_t) { j[record + 100] ^= 0x5a; }, false},
        {"of another key",
         [&](std::string& j, size_t record, size_t pageSize) {
             Xxtea::decipher(&j[record + 4], static_cast<int32_t>(pageSize / 4), rightKey);
             Xxtea::encipher(&j[record + 4], static_cast<int32_t>(pageSize / 4), otherKey);
         },
         false},
        {"zero-filled under a record count of 0",
         [](std::string& j, size_t record, size_t pageSize) {
             std::fill(j.begin() + record, j.begin() + record + pageSize + 8, '\0');
         },
         true},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir / "data.db";
        const std::string journalPath = path + "-journal";
        createRows(path);
        leaveHotJournal(path);
        if (HasFatalFailure()) return;
        std::string journal = readWholeFile(journalPath);
        const size_t sectorSize = bigEndianAt(journal, 20);
        const size_t pageSize = bigEndianAt(journal, 24);
        ASSERT_GE(journal.size(), sectorSize + kDamagedRecords * (pageSize + 8)) << c.name;
        for (int k = 0; k < kDamagedRecords; ++k) {
            c.damage(journal, sectorSize + k * (pageSize + 8), pageSize);
        }
        if (c.countZero) std::fill(journal.begin() + 8, journal.begin() + 12, '\0');
        std::ofstream(journalPath, std::ios::binary | std::ios::trunc) << journal;

        EXPECT_NE(queryResult(path), SQLITE_CANTOPEN) << c.name;
        EXPECT_FALSE(fileExists(journalPath)) << c.name << ": SQLite discarded it";
        EXPECT_NE(queryResult(path), SQLITE_CANTOPEN) << c.name << ", on the next launch too";
    }
}

}  // namespace
