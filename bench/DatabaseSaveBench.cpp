// What the page cipher costs a save of the player's records: the update-or-insert of a
// records document of about 1.5 KB through the enciphered database, against plain
// SQLite (the platform VFS, no key) on the same workload, in the same run. Once on disk
// (a temporary directory under WS_BENCH_DISK_DIR, default the current directory) with
// the default synchronous mode, where the disk dominates, and once on /dev/shm, where
// the cipher's own cost shows. And the launch's cold open: a new connection to a stored
// database (keyed, for the enciphered one) and one read of the records, on /dev/shm. Each
// workload has a row of its own for its time, and a paired row runs the enciphered and the
// plain one in every iteration, taking turns first, on one clock: the ratios printed after
// the table, each beside its target and whether it is met, come from the paired rows.
#include "storage/PageCipherVfs.h"
#include "storage/SqliteKey.h"

#include "PairedRun.h"
#include "RunTimeReporter.h"

#include <benchmark/benchmark.h>
#include <json/json.h>
#include <sqlite3.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A records document in the stored shape: categories of six {"star", "time"} results.
std::string recordsDocument(int generation) {
    Json::Value root;
    for (int category = 1; category <= 6; ++category) {
        Json::Value results(Json::arrayValue);
        for (int slot = 0; slot < 6; ++slot) {
            Json::Value result;
            result["star"] = 0.5 * slot + 0.25;
            result["time"] = 30.5 + category * 7 + slot + (generation % 97);
            results.append(result);
        }
        root[category] = results;
    }
    return root.toStyledString();
}

// The database layer's update-or-insert of one value, statement for statement.
bool save(sqlite3* db, const std::string& userId, const std::string& value) {
    sqlite3_stmt* update = nullptr;
    if (sqlite3_prepare_v2(db, "update user_info set game_data=? where user_id=?", -1, &update,
                           nullptr) != SQLITE_OK) {
        return false;
    }
    sqlite3_bind_text(update, 1, value.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(update, 2, userId.c_str(), -1, SQLITE_STATIC);
    bool done = sqlite3_step(update) == SQLITE_DONE;
    sqlite3_finalize(update);
    if (!done) {
        return false;
    }
    if (sqlite3_changes(db) != 0) {
        return true;
    }
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(db, "insert into user_info(user_id, game_data) values(?, ?)", -1,
                           &insert, nullptr) != SQLITE_OK) {
        return false;
    }
    sqlite3_bind_text(insert, 1, userId.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 2, value.c_str(), -1, SQLITE_STATIC);
    done = sqlite3_step(insert) == SQLITE_DONE;
    sqlite3_finalize(insert);
    return done;
}

std::string makeTempDir(const std::string& base) {
    std::string pattern = base + "/ws-dbbench-XXXXXX";
    return mkdtemp(&pattern[0]) ? pattern : std::string();
}

void removeDatabase(const std::string& path) {
    std::remove(path.c_str());
    std::remove((path + "-journal").c_str());
}

const std::string kUserId = "bench-device-0123456789";

// A database at `path` holding the records, open for saving: each save writes the other
// of two documents, so every save changes the stored value.
class SavingDatabase {
public:
    SavingDatabase(const std::string& path, bool enciphered) : path_(path) {
        PageCipherVfs::install();
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        sqlite3_open_v2(path.c_str(), &db_, flags, enciphered ? PageCipherVfs::kName : "unix");
        if (enciphered) sqlite3_key(db_, kUserId.data(), static_cast<int>(kUserId.size()));
        sqlite3_exec(db_,
                     "create table if not exists user_info(   user_id         text primary key, "
                     "  game_data       text)",
                     nullptr, nullptr, nullptr);
        ready_ = save(db_, kUserId, recordsDocument(0));
    }
    ~SavingDatabase() {
        sqlite3_close(db_);
        removeDatabase(path_);
    }
    SavingDatabase(const SavingDatabase&) = delete;
    SavingDatabase& operator=(const SavingDatabase&) = delete;

    bool ready() const { return ready_; }
    bool saveNext() { return save(db_, kUserId, documents_[generation_++ & 1]); }
    size_t documentBytes() const { return documents_[0].size(); }

private:
    std::string path_;
    sqlite3* db_ = nullptr;
    bool ready_ = false;
    int generation_ = 0;
    const std::string documents_[2] = {recordsDocument(1), recordsDocument(2)};
};

void saveRecords(benchmark::State& state, const std::string& baseDir, bool enciphered) {
    const std::string dir = makeTempDir(baseDir);
    if (dir.empty()) {
        state.SkipWithError(("cannot make a directory under " + baseDir).c_str());
        return;
    }
    {
        SavingDatabase db(dir + "/data.db", enciphered);
        for (auto _ : state) {
            if (!db.saveNext()) {
                state.SkipWithError("save failed");
                break;
            }
        }
        state.counters["document_bytes"] = static_cast<double>(db.documentBytes());
    }
    rmdir(dir.c_str());
}

// Both saves in every iteration, in turn first: on disk by the wall clock (the flushes'
// waiting is the cost), in memory by the process's CPU time.
void pairedSaves(benchmark::State& state, const std::string& baseDir, paired_run::Clock clock) {
    const std::string dir = makeTempDir(baseDir);
    if (dir.empty()) {
        state.SkipWithError(("cannot make a directory under " + baseDir).c_str());
        return;
    }
    {
        SavingDatabase plain(dir + "/plain.db", false);
        SavingDatabase enciphered(dir + "/enciphered.db", true);
        if (plain.ready() && enciphered.ready()) {
            paired_run::run(
                state, clock, "plain", [&] { return plain.saveNext(); }, "enciphered",
                [&] { return enciphered.saveNext(); });
        } else {
            state.SkipWithError("cannot store the records");
        }
    }
    rmdir(dir.c_str());
}

std::string diskDir() {
    const char* chosen = std::getenv("WS_BENCH_DISK_DIR");
    return chosen ? chosen : ".";
}

void BM_SaveOnDisk_Plain(benchmark::State& state) {
    saveRecords(state, diskDir(), false);
}
void BM_SaveOnDisk_Enciphered(benchmark::State& state) {
    saveRecords(state, diskDir(), true);
}
void BM_SaveInMemory_Plain(benchmark::State& state) {
    saveRecords(state, "/dev/shm", false);
}
void BM_SaveInMemory_Enciphered(benchmark::State& state) {
    saveRecords(state, "/dev/shm", true);
}
void BM_SaveOnDisk_Paired(benchmark::State& state) {
    pairedSaves(state, diskDir(), paired_run::Clock::Wall);
}
void BM_SaveInMemory_Paired(benchmark::State& state) {
    pairedSaves(state, "/dev/shm", paired_run::Clock::ProcessCpu);
}

// A new connection to the database at path, keyed when enciphered, that reads the one
// stored document and closes: what the game does at launch before its first frame.
bool openAndRead(const std::string& path, bool enciphered) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE,
                        enciphered ? PageCipherVfs::kName : "unix") != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    if (enciphered) sqlite3_key(db, kUserId.data(), static_cast<int>(kUserId.size()));
    sqlite3_stmt* select = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(db, "select game_data from user_info where user_id=?", -1, &select,
                           nullptr) == SQLITE_OK) {
        sqlite3_bind_text(select, 1, kUserId.c_str(), -1, SQLITE_STATIC);
        found = sqlite3_step(select) == SQLITE_ROW && sqlite3_column_bytes(select, 0) > 0;
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return found;
}

// A database at path holding one records document, as the game leaves it.
bool storeDatabase(const std::string& path, bool enciphered) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                    enciphered ? PageCipherVfs::kName : "unix");
    if (enciphered) sqlite3_key(db, kUserId.data(), static_cast<int>(kUserId.size()));
    sqlite3_exec(db, "create table user_info(user_id text primary key, game_data text)", nullptr,
                 nullptr, nullptr);
    const bool saved = save(db, kUserId, recordsDocument(0));
    sqlite3_close(db);
    return saved;
}

void coldOpen(benchmark::State& state, bool enciphered) {
    PageCipherVfs::install();
    const std::string dir = makeTempDir("/dev/shm");
    if (dir.empty()) {
        state.SkipWithError("cannot make a directory under /dev/shm");
        return;
    }
    const std::string path = dir + "/data.db";
    if (!storeDatabase(path, enciphered)) {
        state.SkipWithError("cannot store the database");
        return;
    }
    for (auto _ : state) {
        if (!openAndRead(path, enciphered)) {
            state.SkipWithError("the stored document did not read back");
            break;
        }
    }
    removeDatabase(path);
    rmdir(dir.c_str());
}

void BM_ColdOpen_Plain(benchmark::State& state) {
    coldOpen(state, false);
}
void BM_ColdOpen_Enciphered(benchmark::State& state) {
    coldOpen(state, true);
}

// Both opens in every iteration, in turn first, each timed on the process's CPU clock.
void BM_ColdOpen_Paired(benchmark::State& state) {
    PageCipherVfs::install();
    const std::string dir = makeTempDir("/dev/shm");
    if (dir.empty()) {
        state.SkipWithError("cannot make a directory under /dev/shm");
        return;
    }
    const std::string paths[2] = {dir + "/plain.db", dir + "/enciphered.db"};
    if (storeDatabase(paths[0], false) && storeDatabase(paths[1], true)) {
        paired_run::run(
            state, paired_run::Clock::ProcessCpu, "plain",
            [&] { return openAndRead(paths[0], false); }, "enciphered",
            [&] { return openAndRead(paths[1], true); });
    } else {
        state.SkipWithError("cannot store the database");
    }
    for (const std::string& path : paths) removeDatabase(path);
    rmdir(dir.c_str());
}

BENCHMARK(BM_SaveOnDisk_Plain)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_SaveOnDisk_Enciphered)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_SaveInMemory_Plain)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_SaveInMemory_Enciphered)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
// The rows above show each save's time; the paired rows give the ratios printed at the end.
BENCHMARK(BM_SaveOnDisk_Paired)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->Repetitions(3);
BENCHMARK(BM_SaveInMemory_Paired)->Unit(benchmark::kMicrosecond)->MinTime(0.5)->Repetitions(3);
// The rows show each open's time; the paired row gives the ratio printed at the end.
BENCHMARK(BM_ColdOpen_Plain)->Unit(benchmark::kMicrosecond)->MinTime(0.2)->Repetitions(5);
BENCHMARK(BM_ColdOpen_Enciphered)->Unit(benchmark::kMicrosecond)->MinTime(0.2)->Repetitions(5);
BENCHMARK(BM_ColdOpen_Paired)->Unit(benchmark::kMicrosecond)->MinTime(0.5)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RunTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const char* what = "enciphered / plain";
    paired_run::printAgainstTarget("save on disk, paired", what,
                                   reporter.counterOf("BM_SaveOnDisk_Paired", "ratio"), 1.25);
    paired_run::printAgainstTarget("save in memory, paired", what,
                                   reporter.counterOf("BM_SaveInMemory_Paired", "ratio"), 2.0);
    paired_run::printAgainstTarget("cold open, paired", what,
                                   reporter.counterOf("BM_ColdOpen_Paired", "ratio"), 1.30);
    benchmark::Shutdown();
    return 0;
}
