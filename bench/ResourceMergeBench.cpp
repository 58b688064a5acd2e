// What checking the downloaded files once more costs the merge of a directory update: the
// whole merge (manifests, checks against size and digest, atomic copies) of 16 files of
// 256 KB from tmp/ into the cache, against plain copies of the same files, as the merge
// made them before it checked them, in the same run. On /dev/shm, so the disk's flushes
// do not hide the digests' cost. The ratio printed after the table comes from a paired
// row that merges and copies in every iteration, taking turns first, on the process's CPU
// time.
#include "resources/FilesMD5.h"
#include "resources/ResDirMan.h"
#include "runtime/Utils.h"

#include "PairedRun.h"
#include "RunTimeReporter.h"

#include "engine/platform/FileUtils.h"

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kFiles = 16;
constexpr size_t kFileBytes = 256 * 1024;

// A writable directory on /dev/shm with the downloads of an update waiting in tmp/.
class MergeScene {
public:
    MergeScene() {
        std::string pattern = "/dev/shm/ws-mergebench-XXXXXX";
        if (!mkdtemp(&pattern[0])) return;
        root_ = pattern;
        engine::FileUtils::getInstance()->setWritablePath(root_ + "/writable");
        engine::FileUtils::getInstance()->setSearchPaths({});
        entry_.dir = "audio_ogg";
        entry_.dirPath = "audio_ogg/";
        entry_.tempDir = Utils::getTempDirectory();
        entry_.allMD5 = "v2";
        for (int i = 0; i < kFiles; ++i) {
            const std::string path = "audio_ogg/sound" + std::to_string(i) + ".ogg";
            std::string data(kFileBytes, static_cast<char>('a' + i));
            data[i] = '!';
            Utils::writeToFile(entry_.tempDir + path, data);
            entry_.loadedFiles[path] = {md5Hex(data), static_cast<int64_t>(data.size())};
        }
    }
    ~MergeScene() {
        if (!root_.empty()) std::filesystem::remove_all(root_);
    }

    bool ready() const { return !root_.empty(); }
    const ResDirMan::Entry& entry() const { return entry_; }

private:
    std::string root_;
    ResDirMan::Entry entry_;
};

// One whole merge of the scene's downloads into the cache.
bool mergeOnce(const MergeScene& scene) {
    ResDirMan::Entry entry;
    entry.dir = scene.entry().dir;
    entry.dirPath = scene.entry().dirPath;
    entry.tempDir = scene.entry().tempDir;
    entry.allMD5 = scene.entry().allMD5;
    entry.loadedFiles = scene.entry().loadedFiles;
    return ResDirMan::getInstance()->mergeSaveToCache(entry);
}

// Plain copies of the scene's downloads into the cache.
bool copyOnce(const MergeScene& scene) {
    const std::string cache = Utils::getCacheDiretory();
    for (const auto& loaded : scene.entry().loadedFiles) {
        if (!Utils::copyFile(scene.entry().tempDir + loaded.first, cache + loaded.first)) {
            return false;
        }
    }
    return true;
}

void BM_MergeChecked(benchmark::State& state) {
    MergeScene scene;
    if (!scene.ready()) {
        state.SkipWithError("cannot make a directory under /dev/shm");
        return;
    }
    for (auto _ : state) {
        if (!mergeOnce(scene)) {
            state.SkipWithError("merge failed");
            break;
        }
    }
}

void BM_PlainCopies(benchmark::State& state) {
    MergeScene scene;
    if (!scene.ready()) {
        state.SkipWithError("cannot make a directory under /dev/shm");
        return;
    }
    for (auto _ : state) {
        if (!copyOnce(scene)) {
            state.SkipWithError("copy failed");
            break;
        }
    }
}

// Both in every iteration, in turn first, on the process's CPU clock (every thread).
void BM_MergeAgainstCopies_Paired(benchmark::State& state) {
    MergeScene scene;
    if (!scene.ready()) {
        state.SkipWithError("cannot make a directory under /dev/shm");
        return;
    }
    paired_run::run(
        state, paired_run::Clock::ProcessCpu, "copies", [&] { return copyOnce(scene); }, "merge",
        [&] { return mergeOnce(scene); });
}

BENCHMARK(BM_MergeChecked)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PlainCopies)->Unit(benchmark::kMillisecond)->MinTime(1.0);
// The rows above show each one's time; the paired row gives the ratio printed at the end.
BENCHMARK(BM_MergeAgainstCopies_Paired)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->Repetitions(3);

// The merge with its checks as a multiple of plain copies, from the paired row.
void printRatio(const RunTimeReporter& reporter) {
    if (const double r = reporter.counterOf("BM_MergeAgainstCopies_Paired", "ratio")) {
        std::printf("merge with checks / plain copies, paired = %.3f\n", r);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RunTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatio(reporter);
    benchmark::Shutdown();
    return 0;
}
