// What a directory update's merge costs the main thread's frames: the worst frame while
// an update brings 400 files of 128 KiB into the cache (all already verified in tmp/, so
// the update's file work is the check of the temporary folder and the merge, run on the
// merge worker), against the worst idle frame over as many frames, in the same run. A
// frame is the main thread's share of the framework: the event queue drained once, then
// a millisecond's pause. For scale, the merge of the same files done inside one frame, as
// it was done on the main thread. On the system's temporary directory (a real disk), so
// the files' flushes cost what they cost there. The ratio and the worst frame in
// milliseconds (the goal is none over 50) are printed after the table.
#include "httpserver/LoopbackHttpServer.h"
#include "net/NetMan.h"
#include "resources/FilesMD5.h"
#include "resources/ResDirHandler.h"
#include "resources/ResDirMan.h"
#include "resources/ResMan.h"
#include "runtime/EventDispatchQueue.h"
#include "runtime/Thread.h"
#include "runtime/Utils.h"

#include "RunTimeReporter.h"

#include "engine/platform/FileUtils.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace {

constexpr int kFiles = 400;
constexpr size_t kFileBytes = 128 * 1024;
const std::string kDir = "audio_ogg";

using Clock = std::chrono::steady_clock;

class DoneHandler : public ResDirHandler {
public:
    explicit DoneHandler(int* result) : result_(result) {}
    void onLoadSuccess(const std::string&) override { *result_ = 0; }
    void onLoadFail(const std::string&, const std::string&, int) override { *result_ = 1; }

private:
    int* result_;
};

// A writable directory whose tmp/ holds version 2's 400 downloads, and a server of its
// manifests.
class MergeScene {
public:
    MergeScene() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "ws-mergeframes-XXXXXX").string();
        if (!mkdtemp(&pattern[0])) return;
        root_ = pattern;
        engine::FileUtils::getInstance()->setWritablePath(root_ + "/writable");
        engine::FileUtils::getInstance()->setAssetsRoot(root_ + "/package");
        engine::FileUtils::getInstance()->setSearchPaths({});
        std::string manifest;
        for (int i = 0; i < kFiles; ++i) {
            const std::string path = kDir + "/sound" + std::to_string(i) + ".ogg";
            std::string data(kFileBytes, static_cast<char>('a' + i % 26));
            data[static_cast<size_t>(i)] = '!';
            files_.emplace_back(path, data);
            manifest += path + "\t" + md5Hex(data) + "\t" + std::to_string(data.size()) + "\n";
        }
        server_.route("/res/" + kDir + "/all.md5", HttpReply::text(200, "v2"));
        server_.route("/res/" + kDir + "/files.md5", HttpReply::text(200, manifest));
        ResMan::getInstance()->clearResServers();
        ResMan::getInstance()->addResServer(server_.url("/res/"));
    }
    ~MergeScene() {
        ResMan::getInstance()->clearResServers();
        if (!root_.empty()) std::filesystem::remove_all(root_);
    }
    bool ready() const { return !root_.empty() && server_.listening(); }

    // The state before the update: no cache copies, every download in tmp/.
    bool reset() {
        std::filesystem::remove_all(root_ + "/writable");
        for (const auto& [path, data] : files_) {
            if (!Utils::writeToFile(Utils::getTempDirectory() + path, data)) return false;
        }
        return true;
    }

    // The merge input as the update would hand it over.
    ResDirMan::Entry entry() const {
        ResDirMan::Entry entry;
        entry.dir = kDir;
        entry.dirPath = kDir + "/";
        entry.tempDir = Utils::getTempDirectory();
        entry.allMD5 = "v2";
        for (const auto& [path, data] : files_) {
            entry.loadedFiles[path] = {md5Hex(data), static_cast<int64_t>(data.size())};
        }
        return entry;
    }

private:
    std::string root_;
    LoopbackHttpServer server_;
    std::vector<std::pair<std::string, std::string>> files_;
};

// One frame: the main thread's event delivery, timed, then the pause to the next one.
double frameSeconds() {
    const auto start = Clock::now();
    EventDispatchQueue::getInstance()->update(0.0f);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return seconds;
}

int g_framesPerUpdate = 0;

void BM_WorstFrameDuringMerge(benchmark::State& state) {
    MergeScene scene;
    if (!scene.ready() || !NetMan::getInstance()->init()) {
        state.SkipWithError("no scene or no network");
        return;
    }
    for (auto _ : state) {
        if (!scene.reset()) {
            state.SkipWithError("cannot write the downloads");
            break;
        }
        int result = -1;
        ResDirMan::getInstance()->loadDir(kDir, std::make_unique<DoneHandler>(&result));
        double worst = 0;
        int frames = 0;
        while (result < 0) {
            worst = std::max(worst, frameSeconds());
            ++frames;
        }
        if (result != 0 || !Utils::isFileExist(Utils::getCacheDiretory() + kDir + "/all.md5")) {
            state.SkipWithError("the update failed");
            break;
        }
        g_framesPerUpdate = std::max(g_framesPerUpdate, frames);
        state.SetIterationTime(worst);
    }
}

void BM_WorstIdleFrame(benchmark::State& state) {
    for (auto _ : state) {
        double worst = 0;
        for (int i = 0; i < std::max(g_framesPerUpdate, 100); ++i) {
            worst = std::max(worst, frameSeconds());
        }
        state.SetIterationTime(worst);
    }
}

void BM_MergeInsideOneFrame(benchmark::State& state) {
    MergeScene scene;
    if (!scene.ready()) {
        state.SkipWithError("no scene");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        const bool reset = scene.reset();
        ResDirMan::Entry entry = scene.entry();
        state.ResumeTiming();
        if (!reset || !ResDirMan::getInstance()->mergeSaveToCache(entry)) {
            state.SkipWithError("merge failed");
            break;
        }
    }
}

BENCHMARK(BM_WorstFrameDuringMerge)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_WorstIdleFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_MergeInsideOneFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

void printRatio(const RunTimeReporter& reporter) {
    const double merging = reporter.timeOf("BM_WorstFrameDuringMerge");
    const double idle = reporter.timeOf("BM_WorstIdleFrame");
    const double inside = reporter.timeOf("BM_MergeInsideOneFrame");
    if (merging <= 0 || idle <= 0) return;
    std::printf("worst frame during the merge / worst idle frame = %.2f\n", merging / idle);
    std::printf("worst frame during the merge = %.3f ms (goal: at most 50 ms)\n", merging);
    if (inside > 0)
        std::printf("the merge inside one frame / worst idle frame = %.1f\n", inside / idle);
}

}  // namespace

int main(int argc, char** argv) {
    Thread::recordMainThreadId();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RunTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatio(reporter);
    benchmark::Shutdown();
    NetMan::getInstance()->stop();
    return 0;
}
