// A rebuild of the database file never loses what could be read: the launch that puts a
// fresh database in the place of a damaged one, or of one stored in clear, killed at each
// of its file calls (and with a torn write at each); the same launch on a full disk at a
// range of free-space levels, then with the space back; two and four processes launching
// on one damaged directory at once; transient read errors on a sound file, which is never
// moved aside; and a launch that finds no records while a kept-aside file holds them.
#include "FileHelpers.h"
#include "SystemCallFaults.h"
#include "storage/DBController.h"
#include "storage/DatabaseRebuild.h"
#include "storage/DatabaseSalvage.h"
#include "storage/Game.h"
#include "storage/PageCipherVfs.h"
#include "storage/SqliteKey.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const char* const kDeviceId = "device-1";
constexpr size_t kPageSize = 4096;

// What a launch finds: the records, the settings' client version and the kept puzzle.
struct Found {
    Game::Records records;
    uint32_t clientVersion = 0;
    std::string puzzle;
    bool operator==(const Found& other) const {
        return records == other.records && clientVersion == other.clientVersion &&
               puzzle == other.puzzle;
    }
};

std::ostream& operator<<(std::ostream& out, const Found& found) {
    return out << found.records.size() << " categories, client version " << found.clientVersion
               << ", puzzle \"" << found.puzzle << "\"";
}

// The launch as the game makes it: the controller that rebuilds, the records and
// settings, the kept puzzle.
Found launch(const std::string& path) {
    DBController db(path, kDeviceId, DBController::UnreadableFile::MoveAside);
    Game game(&db);
    game.getGameDataFromDB();
    Found found;
    found.records = game.getRecords();
    found.clientVersion = game.getGameSetting().clientVersion;
    db.readKeptPuzzle(found.puzzle);
    return found;
}

// A long-time player's database: 50 categories (the records document runs over several
// overflow pages), settings and a kept puzzle.
Found makePlayerDatabase(const std::string& path) {
    {
        DBController db(path, kDeviceId);
        Game game(&db);
        game.getGameDataFromDB();
        for (int32_t category = 1; category <= 50; ++category) {
            game.updateGameData(20.0f + static_cast<float>(category), 4.0f, category, category % 6);
        }
        game.setClientVersion(17);
        db.updateKeptPuzzle("a kept puzzle");
    }
    return launch(path);
}

std::string flipped(std::string bytes, size_t page) {
    bytes[(page - 1) * kPageSize + kPageSize / 2] ^= 0x5a;
    return bytes;
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

bool anyNameHas(const std::string& dir, const std::string& part) {
    for (const std::string& name : namesIn(dir)) {
        if (name.find(part) != std::string::npos) return true;
    }
    return false;
}

// The kept-aside database in dir, "" when there is none.
std::string keptAside(const std::string& dir) {
    for (const std::string& name : namesIn(dir)) {
        if (name.find(".unreadable-") != std::string::npos &&
            name.find(DBController::kAsideIdSuffix) == std::string::npos &&
            name.find("-journal") == std::string::npos) {
            return dir + "/" + name;
        }
    }
    return std::string();
}

// The same rows in a file in clear, as an earlier build stored them.
std::string inClear(const std::string& enciphered, const std::string& scratch) {
    sqlite3* source = nullptr;
    sqlite3_open(enciphered.c_str(), &source);
    sqlite3_key(source, kDeviceId, 8);
    const std::vector<SalvagedTable> tables = DatabaseSalvage::read(source, {});
    sqlite3_close(source);
    std::filesystem::remove(scratch);
    sqlite3* clear = nullptr;
    sqlite3_open_v2(scratch.c_str(), &clear, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, "unix");
    int restored = 0;
    sqlite3_exec(clear, "begin", nullptr, nullptr, nullptr);
    EXPECT_EQ(DatabaseSalvage::restore(clear, tables, restored), SQLITE_OK);
    sqlite3_exec(clear, "commit", nullptr, nullptr, nullptr);
    sqlite3_close(clear);
    return readWholeFile(scratch);
}

class RebuildTest : public ::testing::Test {
protected:
    void SetUp() override {
        stored = makePlayerDatabase(original);
        pristine = readWholeFile(original);
        std::filesystem::create_directory(dir / "case");
    }

    // A clean case directory holding bytes as data.db.
    void startCase(const std::string& bytes) {
        std::filesystem::remove_all(dir / "case");
        std::filesystem::create_directory(dir / "case");
        writeFile(path, bytes);
    }

    // The file calls (SQLite's writes, truncates and unlinks, and the rebuild's own) of
    // one launch on bytes.
    int fileCallsOfALaunch(const std::string& bytes) {
        startCase(bytes);
        faults.reset();
        launch(path);
        return faults.changes();
    }

    // The launch on bytes killed at call n (or with the n-th write torn, then killed);
    // the next launch must find `readable`, and no build left over.
    void killAt(const std::string& bytes, int n, bool torn, const Found& readable,
                const std::string& what) {
        startCase(bytes);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            faults.killAtChange(n, torn);
            launch(path);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << what;
        faults.reset();
        // The file the launch found is in place, or kept aside whole beside the new one.
        const std::string kept = keptAside(dir / "case");
        if (keepsTheOldFile) {
            EXPECT_TRUE(readWholeFile(path) == bytes ||
                        (!kept.empty() && readWholeFile(kept) == bytes))
                << what << (torn ? ", torn" : "") << " at call " << n;
        }
        const Found found = launch(path);
        EXPECT_EQ(found, readable) << what << (torn ? ", torn" : "") << " at call " << n;
        EXPECT_FALSE(anyNameHas(dir / "case", DatabaseRebuild::kTemporaryInfix)) << what;
        if (WEXITSTATUS(status) == SystemCallFaults::kKilledStatus) ++kills;
    }

    // Kills at every call of the launch on bytes: both plain and torn at each, or (to
    // keep the sweep short) the two in turn.
    void sweepKills(const std::string& bytes, const Found& readable, const std::string& what,
                    bool bothAtEach) {
        const int calls = fileCallsOfALaunch(bytes);
        ASSERT_GT(calls, 5) << what;
        const int before = kills;
        int points = 0;
        for (int n = 1; n <= calls + 1; ++n) {
            for (bool torn : {false, true}) {
                if (!bothAtEach && torn != (n % 2 == 1)) continue;
                killAt(bytes, n, torn, readable, what);
                if (HasFatalFailure()) return;
                if (n <= calls) ++points;
            }
        }
        EXPECT_EQ(kills - before, points) << what << ": every kill landed inside its launch";
        std::printf("%s: %d file calls, %d kills\n", what.c_str(), calls, kills - before);
    }

    // A page the records document overflows into: flipping it makes the records row
    // unreadable even to a scan of the table, while the settings read on.
    size_t recordsOverflowPage() {
        const size_t pages = pristine.size() / kPageSize;
        for (size_t page = 2; page <= pages; ++page) {
            startCase(flipped(pristine, page));
            sqlite3* db = nullptr;
            sqlite3_open(path.c_str(), &db);
            sqlite3_key(db, kDeviceId, 8);
            const bool recordsLost = sqlite3_exec(db, "select length(game_data) from user_info",
                                                  nullptr, nullptr, nullptr) != SQLITE_OK;
            const bool settingsRead = sqlite3_exec(db, "select * from game_setting_info", nullptr,
                                                   nullptr, nullptr) == SQLITE_OK;
            sqlite3_close(db);
            if (recordsLost && settingsRead) return page;
        }
        return 0;
    }

    struct Damage {
        std::string name;
        std::string bytes;
        Found readable;
    };
    std::vector<Damage> damages() {
        Found withoutSettings = stored;
        withoutSettings.clientVersion = 0;
        Found withoutRecords = stored;
        withoutRecords.records.clear();
        const int index = rootPage(original, "sqlite_autoindex_user_info_1", kDeviceId);
        const int settings = rootPage(original, "game_setting_info", kDeviceId);
        const size_t overflow = recordsOverflowPage();
        EXPECT_GT(index, 1);
        EXPECT_GT(settings, 1);
        EXPECT_GT(overflow, 1u);
        return {
            {"a damaged index", flipped(pristine, static_cast<size_t>(index)), stored},
            {"a damaged settings leaf", flipped(pristine, static_cast<size_t>(settings)),
             withoutSettings},
            {"a damaged records overflow page", flipped(pristine, overflow), withoutRecords},
        };
    }

    SystemCallFaults faults;
    // Whether a rebuild keeps the file it replaces (a damaged one; not a clear one read
    // whole).
    bool keepsTheOldFile = true;
    TempDir dir;
    const std::string original = dir / "original.db";
    const std::string path = dir / "case/data.db";
    Found stored;
    std::string pristine;
    int kills = 0;
};

TEST_F(RebuildTest, AKillAtAnyFileCallOfARebuildLosesNothingThatCouldBeRead) {
    DatabaseRebuild::setFileCallObserver(&SystemCallFaults::externalChange);
    const std::vector<Damage> all = damages();
    for (const Damage& damage : all) {
        SCOPED_TRACE(damage.name);
        // What the rebuild carries over when nothing stops it.
        startCase(damage.bytes);
        ASSERT_EQ(launch(path), damage.readable);
        const std::string kept = keptAside(dir / "case");
        ASSERT_NE(kept, "");
        EXPECT_TRUE(readWholeFile(kept) == damage.bytes) << "the damaged file is kept as it was";
        EXPECT_EQ(readWholeFile(kept + DBController::kAsideIdSuffix), kDeviceId)
            << "with the key that opens it, byte for byte";
        // Every call both ways for one damage, in turn for the others.
        sweepKills(damage.bytes, damage.readable, damage.name, &damage == &all.back());
    }
    DatabaseRebuild::setFileCallObserver(nullptr);
}

TEST_F(RebuildTest, AClearDatabaseIsEncipheredOnceAndAKillAtAnyFileCallLosesNothing) {
    const std::string clear = inClear(original, dir / "clear.db");
    ASSERT_EQ(clear.compare(0, 15, "SQLite format 3"), 0);
    DatabaseRebuild::setFileCallObserver(&SystemCallFaults::externalChange);
    keepsTheOldFile = false;
    sweepKills(clear, stored, "a database in clear", false);
    DatabaseRebuild::setFileCallObserver(nullptr);
    const std::string bytes = readWholeFile(path);
    EXPECT_NE(bytes.compare(0, 15, "SQLite format 3"), 0) << "enciphered at the last launch";
    EXPECT_EQ(bytes.find("kept puzzle"), std::string::npos);
    EXPECT_FALSE(fileExists(path + "-journal"));
    EXPECT_FALSE(anyNameHas(dir / "case", ".unreadable-")) << "read whole, nothing kept in clear";
}

TEST_F(RebuildTest, ARebuildOnAFullDiskLeavesTheDamagedFileAndFinishesOnceThereIsSpace) {
    for (const Damage& damage : damages()) {
        SCOPED_TRACE(damage.name);
        int unfinished = 0;
        for (long freeBytes = 0; freeBytes <= 96 * 1024; freeBytes += 16 * 1024) {
            startCase(damage.bytes);
            faults.fillDiskAfter(freeBytes);
            {
                DBController db(path, kDeviceId, DBController::UnreadableFile::MoveAside);
                Game game(&db);
                game.getGameDataFromDB();
                game.updateGameData(9.0f, 5.0f, 99, 0);
                if (!anyNameHas(dir / "case", ".unreadable-")) {
                    ++unfinished;
                    EXPECT_TRUE(readWholeFile(path) == damage.bytes)
                        << freeBytes << " bytes free: an unfinished rebuild leaves the file";
                }
                EXPECT_FALSE(anyNameHas(dir / "case", DatabaseRebuild::kTemporaryInfix));
                // The disk has room again before the process ends: its exit save goes in.
                faults.reset();
                game.saveUnsaved();
                EXPECT_FALSE(game.hasUnsavedChanges()) << freeBytes << " bytes free";
            }
            Found expected = damage.readable;
            expected.records[99] = std::vector<GameData>(6);
            expected.records[99][0] = GameData(5.0f, 9.0f);
            EXPECT_EQ(launch(path), expected) << freeBytes << " bytes free";
            EXPECT_FALSE(anyNameHas(dir / "case", DatabaseRebuild::kTemporaryInfix));
        }
        EXPECT_GT(unfinished, 0) << "some levels left too little room to rebuild";
    }
}

// Children launching at once on one damaged directory, each saving two results of its own.
TEST_F(RebuildTest, ProcessesLaunchingAtOnceOnADamagedFileKeepEveryResult) {
    const Damage damage = damages()[1];
    for (int processes : {2, 4}) {
        SCOPED_TRACE(std::to_string(processes) + " processes");
        startCase(damage.bytes);
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        std::vector<pid_t> children;
        for (int i = 0; i < processes; ++i) {
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                close(go[1]);
                char start = 0;
                if (read(go[0], &start, 1) != 0) _exit(2);
                DBController db(path, kDeviceId, DBController::UnreadableFile::MoveAside);
                Game game(&db);
                game.getGameDataFromDB();
                game.updateGameData(10.0f + i, 3.0f, 100 + i, 1);
                const bool first = !game.hasUnsavedChanges();
                game.updateGameData(30.0f + i, 2.0f, 200 + i, 2);
                _exit(first && !game.hasUnsavedChanges() ? 0 : 1);
            }
            children.push_back(child);
        }
        close(go[0]);
        close(go[1]);  // every child starts now
        for (pid_t child : children) {
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
        }
        Found expected = damage.readable;
        for (int i = 0; i < processes; ++i) {
            expected.records[100 + i] = std::vector<GameData>(6);
            expected.records[100 + i][1] = GameData(3.0f, 10.0f + i);
            expected.records[200 + i] = std::vector<GameData>(6);
            expected.records[200 + i][2] = GameData(2.0f, 30.0f + i);
        }
        EXPECT_EQ(launch(path), expected);
    }
}

TEST_F(RebuildTest, TransientReadErrorsNeverMoveASoundFileAside) {
    startCase(pristine);
    faults.reset();
    launch(path);
    const int reads = faults.reads();
    ASSERT_GT(reads, 3);
    int cases = 0;
    for (int count : {1, 2, 5, 50}) {
        for (int n = 1; n <= reads; ++n) {
            const std::string what =
                std::to_string(count) + " failed reads from read " + std::to_string(n);
            startCase(pristine);
            {
                DBController db(path, kDeviceId, DBController::UnreadableFile::MoveAside);
                faults.failRead(n, count);
                Game game(&db);
                game.getGameDataFromDB();
                faults.reset();
                game.updateGameData(9.0f, 5.0f, 99, 0);
                EXPECT_FALSE(game.hasUnsavedChanges()) << what;
            }
            EXPECT_FALSE(anyNameHas(dir / "case", ".unreadable-")) << what;
            Found expected = stored;
            expected.records[99] = std::vector<GameData>(6);
            expected.records[99][0] = GameData(5.0f, 9.0f);
            EXPECT_EQ(launch(path), expected) << what;
            ++cases;
        }
    }
    EXPECT_EQ(cases, 4 * reads);
}

TEST_F(RebuildTest, ALaunchWithoutRecordsBringsBackThoseOfAFileKeptAsideUnderItsKey) {
    for (bool fileGone : {true, false}) {
        SCOPED_TRACE(fileGone ? "data.db missing" : "data.db without records");
        startCase(pristine);
        // As a rename without links leaves it when the process dies before the new file
        // arrives, or as an earlier build left an empty database beside the kept one.
        const std::string aside = path + ".unreadable-20240101T000000Z";
        ASSERT_EQ(rename(path.c_str(), aside.c_str()), 0);
        writeFile(aside + DBController::kAsideIdSuffix, kDeviceId);
        if (!fileGone) {
            DBController fresh(path, kDeviceId);
            ASSERT_TRUE(fresh.updateGameSetting("[{\"clientVersion\": 3}]"));
        }
        Found expected = stored;
        if (!fileGone) expected.clientVersion = 3;  // what the file held stands
        EXPECT_EQ(launch(path), expected);
        EXPECT_TRUE(readWholeFile(aside) == pristine) << "the kept file stays as it was";
    }
}

}  // namespace

namespace {

sqlite3* openKeyed(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_key(db, kDeviceId, 8);
    return db;
}

// A connection that still has the file a rebuild replaced never takes the new file's
// live journal for its own hot one: playing it back would write the new file's pages
// into the kept one and pull the journal from under its writer.
TEST(ReplacedFile, AConnectionOnTheReplacedFileLeavesTheNewFilesJournalAlone) {
    ASSERT_TRUE(PageCipherVfs::install());
    TempDir dir;
    const std::string path = dir / "data.db";
    const char* const fill =
        "create table t(v text);"
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 200) "
        "insert into t select printf('%.300c', 'x') from n;";
    sqlite3* old = openKeyed(path);
    ASSERT_EQ(sqlite3_exec(old, fill, nullptr, nullptr, nullptr), SQLITE_OK);
    const std::string next = dir / "next.db";
    sqlite3* builder = openKeyed(next);
    ASSERT_EQ(sqlite3_exec(builder, fill, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(builder);
    ASSERT_EQ(rename(next.c_str(), path.c_str()), 0);

    sqlite3* writer = openKeyed(path);
    // Pages spilled into the file before the commit: the journal is synced, as hot as a
    // journal gets.
    ASSERT_EQ(sqlite3_exec(writer, "pragma cache_size=2; begin; update t set v = 'new';", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    ASSERT_TRUE(fileExists(path + "-journal"));
    EXPECT_EQ(sqlite3_exec(old, "select count(*) from t", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_TRUE(fileExists(path + "-journal")) << "the writer's journal is left to it";
    EXPECT_EQ(sqlite3_exec(writer, "commit", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(writer);
    sqlite3_close(old);
}

}  // namespace

namespace {

// What a process killed while building a file or writing an aside's key left behind is
// removed at the next launch; the kept files themselves stay.
TEST(Leftovers, TemporaryFilesOfAKilledRebuildOrKeyWriteGoAtTheNextLaunch) {
    TempDir dir;
    const std::string path = dir / "data.db";
    makePlayerDatabase(path);
    const std::string aside = path + ".unreadable-20240101T000000Z";
    writeFile(aside, "kept");
    writeFile(aside + DBController::kAsideIdSuffix, kDeviceId);
    writeFile(aside + DBController::kAsideIdSuffix + ".Ab12Cd", "device-");
    writeFile(path + DatabaseRebuild::kTemporaryInfix + "Xy34Zw", "half a database");
    launch(path);
    EXPECT_EQ(
        namesIn(dir.path()),
        (std::vector<std::string>{"data.db", "data.db.lock", "data.db.unreadable-20240101T000000Z",
                                  "data.db.unreadable-20240101T000000Z.device-id"}));
}

}  // namespace
