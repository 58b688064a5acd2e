// What keeping the puzzle in progress costs (after each word found, on the pause, on going
// to the background): the kept puzzle store's write of a hard puzzle with half its words
// found, against a save of the player's records (40 categories with results), both
// through the same enciphered database file, in the same run. Once on disk (a temporary
// directory under WS_BENCH_DISK_DIR, default the current directory) and once on /dev/shm.
// The ratios printed after the table come from paired rows that keep and save in every
// iteration, taking turns first, on one clock.
#include "app/KeptPuzzleStore.h"
#include "storage/DBController.h"
#include "storage/Game.h"

#include "PairedRun.h"
#include "RunTimeReporter.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

const std::string kUserId = "bench-device-0123456789";

// A hard puzzle (13 x 13, 12 words) with six words found, each with its line.
KeptPuzzle hardPuzzle() {
    KeptPuzzle puzzle;
    puzzle.subjectId = 7;
    puzzle.difficulty = 2;
    for (int row = 0; row < 13; ++row) {
        std::string line;
        for (int col = 0; col < 13; ++col)
            line.push_back(static_cast<char>('A' + (row * 7 + col * 3) % 26));
        puzzle.rowsTopFirst.push_back(line);
    }
    for (int i = 0; i < 12; ++i) {
        puzzle.words.push_back({"WORDNUMBER" + std::string(1, static_cast<char>('A' + i)), true,
                                Grid(i, 0), Grid(i, 10)});
    }
    for (int i = 0; i < 6; ++i) {
        puzzle.found.push_back({i, Grid(i, 10), Grid(i, 0), {0.95f, 0.38f, 0.29f, 0.45f}});
    }
    puzzle.clock = 42.0f;
    return puzzle;
}

// A player's database with records in 40 categories, and the kept puzzle's store on it.
struct Fixture {
    explicit Fixture(const std::string& base) {
        std::string pattern = base + "/ws-keptbench-XXXXXX";
        if (mkdtemp(&pattern[0])) dir = pattern;
        database = std::make_unique<DBController>(dir + "/data.db", kUserId);
        records = std::make_unique<Game>(database.get());
        records->getGameDataFromDB();
        for (int32_t category = 1; category <= 40; ++category) {
            records->updateGameData(20.0f + static_cast<float>(category), 4.0f, category,
                                    category % 6);
        }
        store = std::make_unique<KeptPuzzleStore>(database.get());
    }
    ~Fixture() {
        store.reset();
        records.reset();
        database.reset();
        std::remove((dir + "/data.db").c_str());
        std::remove((dir + "/data.db-journal").c_str());
        rmdir(dir.c_str());
    }

    std::string dir;
    std::unique_ptr<DBController> database;
    std::unique_ptr<Game> records;
    std::unique_ptr<KeptPuzzleStore> store;
};

std::string diskBase() {
    const char* base = std::getenv("WS_BENCH_DISK_DIR");
    return base ? base : ".";
}

void keepPuzzle(benchmark::State& state, const std::string& base) {
    Fixture fixture(base);
    KeptPuzzle puzzle = hardPuzzle();
    state.counters["document_bytes"] = static_cast<double>(puzzle.toText().size());
    for (auto _ : state) {
        puzzle.clock += 1.0f;  // a new document each time, as the clock has moved
        fixture.store->keep(puzzle);
    }
}

void saveRecords(benchmark::State& state, const std::string& base) {
    Fixture fixture(base);
    float time = 10.0f;
    for (auto _ : state) {
        // A better time each save, so the document really changes.
        time -= 0.001f;
        fixture.records->updateGameData(time, 5.0f, 3, 2);
    }
}

void BM_KeepPuzzleOnDisk(benchmark::State& state) {
    keepPuzzle(state, diskBase());
}
void BM_SaveRecordsOnDisk(benchmark::State& state) {
    saveRecords(state, diskBase());
}
void BM_KeepPuzzleInMemory(benchmark::State& state) {
    keepPuzzle(state, "/dev/shm");
}
void BM_SaveRecordsInMemory(benchmark::State& state) {
    saveRecords(state, "/dev/shm");
}

// Keeping the puzzle and saving the records in every iteration, in turn first, through the
// same database: on disk by the wall clock (the flushes' waiting is the cost), in memory by
// the process's CPU time.
void pairedKeepAndSave(benchmark::State& state, const std::string& base, paired_run::Clock clock) {
    Fixture fixture(base);
    KeptPuzzle puzzle = hardPuzzle();
    float time = 10.0f;
    paired_run::run(
        state, clock, "save",
        [&] {
            time -= 0.001f;
            fixture.records->updateGameData(time, 5.0f, 3, 2);
            return true;
        },
        "keep",
        [&] {
            puzzle.clock += 1.0f;
            fixture.store->keep(puzzle);
            return true;
        });
}
void BM_KeepAgainstSaveOnDisk_Paired(benchmark::State& state) {
    pairedKeepAndSave(state, diskBase(), paired_run::Clock::Wall);
}
void BM_KeepAgainstSaveInMemory_Paired(benchmark::State& state) {
    pairedKeepAndSave(state, "/dev/shm", paired_run::Clock::ProcessCpu);
}

BENCHMARK(BM_KeepPuzzleOnDisk)->Unit(benchmark::kMicrosecond)->MinTime(0.5)->Repetitions(3);
BENCHMARK(BM_SaveRecordsOnDisk)->Unit(benchmark::kMicrosecond)->MinTime(0.5)->Repetitions(3);
BENCHMARK(BM_KeepPuzzleInMemory)->Unit(benchmark::kMicrosecond)->MinTime(0.5)->Repetitions(3);
BENCHMARK(BM_SaveRecordsInMemory)->Unit(benchmark::kMicrosecond)->MinTime(0.5)->Repetitions(3);
// The rows above show each write's time; the paired rows give the ratios printed at the end.
BENCHMARK(BM_KeepAgainstSaveOnDisk_Paired)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0)
    ->Repetitions(3);
BENCHMARK(BM_KeepAgainstSaveInMemory_Paired)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.5)
    ->Repetitions(3);

void printRatio(const RunTimeReporter& reporter, const char* label, const std::string& paired) {
    if (const double r = reporter.counterOf(paired, "ratio")) {
        std::printf("%s, paired: keeping the puzzle / saving the records = %.3f\n", label, r);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RunTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatio(reporter, "on disk", "BM_KeepAgainstSaveOnDisk_Paired");
    printRatio(reporter, "in memory", "BM_KeepAgainstSaveInMemory_Paired");
    benchmark::Shutdown();
    return 0;
}
