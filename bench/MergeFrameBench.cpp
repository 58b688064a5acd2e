// What a directory update's merge costs the main thread's frames: the worst frame while
// an update brings 400 files of 128 KiB into the cache (all already verified in tmp/, so
// the update's file work is the check of the temporary folder and the merge, run on the
// merge worker), against the worst idle frame over as many frames, in the same run. A
// frame is the main thread's share of the framework: the event queue drained once, then
// a millisecond's pause. For scale, the merge of the same files done inside one frame, as
// it was done on the main thread. On the system's temporary directory (a real disk), so
// the files' flushes cost what they cost there. The ratio and the worst frame in
// milliseconds (the goal is none over 50) are printed after the table.
//
// And what an update of 10 000 small files costs at 60 frames a second (a frame: the
// event queue drained, then the wait to the next sixtieth): its time against the same
// files fetched by three bare threads of HTTP GETs (the network's own pace, as many as
// the download workers), each pair run alternately in one iteration, and its worst frame
// (the main thread's CPU time of one drain) against the worst idle frame. The goals: the update in at most 5 s, no frame over 2 ms.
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
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include "net/HttpClient.h"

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

constexpr int kSmallFiles = 10000;
constexpr double kFrameSeconds = 1.0 / 60.0;

// A served directory of 10 000 small files, their bytes in memory.
class SmallFilesScene {
public:
    SmallFilesScene() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "ws-smallfiles-XXXXXX").string();
        if (!mkdtemp(&pattern[0])) return;
        root_ = pattern;
        std::string manifest;
        for (int i = 0; i < kSmallFiles; ++i) {
            const std::string path = kDir + "/s" + std::to_string(i) + ".bin";
            const std::string data = "small file " + std::to_string(i) + std::string(64, '.');
            manifest += path + "\t" + md5Hex(data) + "\t" + std::to_string(data.size()) + "\n";
            files_[path] = data;
            paths_.push_back(path);
        }
        server_.setRecording(false);
        server_.route("/res/" + kDir + "/all.md5", HttpReply::text(200, "small v2"));
        server_.route("/res/" + kDir + "/files.md5", HttpReply::text(200, manifest));
        server_.routePrefix("/res/", [this](const HttpRequest& request) {
            const auto found = files_.find(request.path.substr(5));
            return found == files_.end() ? HttpReply::text(404, "no")
                                         : HttpReply::text(200, found->second);
        });
    }
    ~SmallFilesScene() {
        if (!root_.empty()) std::filesystem::remove_all(root_);
    }
    bool ready() const { return !root_.empty() && server_.listening(); }

    // An empty writable directory, the resource server this one.
    void reset() {
        std::filesystem::remove_all(root_);
        engine::FileUtils::getInstance()->setWritablePath(root_ + "/writable");
        engine::FileUtils::getInstance()->setAssetsRoot(root_ + "/package");
        engine::FileUtils::getInstance()->setSearchPaths({});
        ResMan::getInstance()->clearResServers();
        ResMan::getInstance()->addResServer(server_.url("/res/"));
    }

    // Every file fetched by three threads of plain GETs; false if one failed.
    bool fetchBare() {
        std::atomic<int> next{0};
        std::atomic<bool> ok{true};
        std::vector<std::thread> threads;
        for (int t = 0; t < 3; ++t) {
            threads.emplace_back([&] {
                for (int i = next++; i < kSmallFiles; i = next++) {
                    std::string body;
                    if (!HttpClient::get(server_.url("/res/" + paths_[i]), body, 30)) ok = false;
                }
            });
        }
        for (std::thread& thread : threads) thread.join();
        return ok;
    }

private:
    std::string root_;
    LoopbackHttpServer server_;
    std::map<std::string, std::string> files_;
    std::vector<std::string> paths_;
};

// The main thread's CPU seconds so far: a frame's cost without the time a loaded machine
// keeps the thread waiting for a core.
double mainThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// One frame of the queue's drain: the main thread's CPU seconds it took.
double drainCpuSeconds() {
    const double start = mainThreadCpuSeconds();
    EventDispatchQueue::getInstance()->update(0.0f);
    return mainThreadCpuSeconds() - start;
}

// Frames at 60 a second until the update ends: its seconds, and the worst frame's (the
// main thread's CPU time of the frame).
bool updateAtSixtyFrames(double& seconds, double& worstFrame) {
    int result = -1;
    const auto start = Clock::now();
    ResDirMan::getInstance()->loadDir(kDir, std::make_unique<DoneHandler>(&result));
    worstFrame = 0;
    auto nextFrame = start;
    while (result < 0) {
        worstFrame = std::max(worstFrame, drainCpuSeconds());
        nextFrame += std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(kFrameSeconds));
        std::this_thread::sleep_until(nextFrame);
    }
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return result == 0;
}

// One iteration: the bare fetch, then the update, alternately; the iteration's time is
// the update's.
void BM_UpdateOfSmallFilesAtSixtyFrames(benchmark::State& state) {
    SmallFilesScene scene;
    if (!scene.ready() || !NetMan::getInstance()->init()) {
        state.SkipWithError("no scene or no network");
        return;
    }
    double bareTotal = 0, worst = 0;
    for (auto _ : state) {
        scene.reset();
        const auto bareStart = Clock::now();
        if (!scene.fetchBare()) {
            state.SkipWithError("a bare fetch failed");
            break;
        }
        bareTotal += std::chrono::duration<double>(Clock::now() - bareStart).count();
        double seconds = 0, worstFrame = 0;
        if (!updateAtSixtyFrames(seconds, worstFrame)) {
            state.SkipWithError("the update failed");
            break;
        }
        worst = std::max(worst, worstFrame);
        state.SetIterationTime(seconds);
    }
    state.counters["bare_s"] = bareTotal / static_cast<double>(state.iterations());
    state.counters["worst_frame_ms"] = worst * 1000.0;
}

void BM_WorstIdleFrameAtSixtyFrames(benchmark::State& state) {
    for (auto _ : state) {
        double worst = 0;
        auto next = Clock::now();
        for (int i = 0; i < 120; ++i) {
            worst = std::max(worst, drainCpuSeconds());
            next += std::chrono::duration_cast<Clock::duration>(
                std::chrono::duration<double>(kFrameSeconds));
            std::this_thread::sleep_until(next);
        }
        state.SetIterationTime(worst);
    }
}

BENCHMARK(BM_WorstFrameDuringMerge)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_WorstIdleFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_MergeInsideOneFrame)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UpdateOfSmallFilesAtSixtyFrames)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK(BM_WorstIdleFrameAtSixtyFrames)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

void printSmallFiles(const RunTimeReporter& reporter) {
    const std::string name = "BM_UpdateOfSmallFilesAtSixtyFrames";
    const double update = reporter.timeOf(name) / 1000.0;
    const double bare = reporter.counterOf(name, "bare_s");
    const double worstFrame = reporter.counterOf(name, "worst_frame_ms");
    const double idle = reporter.timeOf("BM_WorstIdleFrameAtSixtyFrames");
    if (update <= 0 || bare <= 0) return;
    std::printf("update of %d files at 60 frames a second / the same files fetched bare = %.2f\n",
                kSmallFiles, update / bare);
    std::printf("update of %d files = %.2f s (goal: at most 5 s: %s)\n", kSmallFiles, update,
                update <= 5.0 ? "met" : "not met");
    std::printf("worst frame during it = %.3f ms (goal: at most 2 ms: %s)", worstFrame,
                worstFrame <= 2.0 ? "met" : "not met");
    if (idle > 0) std::printf(", %.2f x the worst idle frame", worstFrame / idle);
    std::printf("\n");
}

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
    printSmallFiles(reporter);
    benchmark::Shutdown();
    NetMan::getInstance()->stop();
    return 0;
}
