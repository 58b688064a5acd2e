// What the network transport costs, over loopback to a test server in the same process.
// A protocol round trip (post, the worker's transfer and decoding, delivery to the
// processor on the main thread) is set against a bare HTTP POST of the same bytes on
// the calling thread, and the main thread's cost per delivered answer against that of
// a plain event handed over by a worker. Downloads of 32 KiB, each answered after 2 ms
// as a distant server would, run on queue 0 with its three workers against queue 2
// with one. The ratios printed after the table come from paired rows (both workloads in
// every iteration, taking turns first, by the wall clock), but the main thread's cost per
// event, which each row measures on its own.
#include "base/JsonStream.h"
#include "httpserver/LoopbackHttpServer.h"
#include "net/HttpClient.h"
#include "net/NetMan.h"
#include "net/Processor.h"
#include "net/Protocol.h"
#include "net/ProtocolMan.h"
#include "net/ProtocolManager.h"
#include "runtime/DeploymentSettings.h"
#include "runtime/Event.h"
#include "runtime/EventDispatchQueue.h"
#include "runtime/EventDispatcher.h"
#include "runtime/Rc4.h"
#include "runtime/Thread.h"

#include "PairedRun.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>

namespace {

const std::string kKey = "bench-protocol-key-29-chars-x";
constexpr int32_t kPingType = 950;
constexpr int kDownloads = 30;
const std::string kDownloadBody(32 * 1024, 'd');

class Ping : public Protocol {
public:
    Ping() : Protocol(kPingType) {}
    void encode(JsonStream& stream) const override {
        Protocol::encode(stream);
        stream.push("text", text).push("number", number);
    }
    void decode(JsonStream const& stream) override {
        Protocol::decode(stream);
        stream.pop("text", text).pop("number", number);
    }
    std::string text = "a message of a typical size, with a few fields";
    int32_t number = 12345;
};

std::atomic<int> g_processed{0};

class PingProcessor : public Processor {
public:
    void process(Protocol*) const override { g_processed.fetch_add(1); }
};

// The same key both ways, so the server answers with what it received.
void installKeys() {
    DeploymentSettings settings;
    settings.requestKey = kKey;
    settings.responseKey = kKey;
    DeploymentSettings::install(settings);
}

LoopbackHttpServer& server() {
    static LoopbackHttpServer* instance = [] {
        auto* s = new LoopbackHttpServer();
        s->route("/echo",
                 [](const HttpRequest& request) { return HttpReply::text(200, request.body); });
        s->route("/file", [](const HttpRequest&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));  // a distant server
            return HttpReply::text(200, kDownloadBody);
        });
        return s;
    }();
    return *instance;
}

NetMan& pool() {
    static NetMan* instance = [] {
        auto* p = new NetMan();
        p->init();
        return p;
    }();
    return *instance;
}

// Drains the worker events on this (main) thread once, adding the time it took to
// `drainTime` when something was delivered; the number delivered.
size_t drainOnce(std::chrono::nanoseconds& drainTime) {
    EventDispatchQueue* queue = EventDispatchQueue::getInstance();
    const size_t pending = queue->pendingCount();
    if (pending == 0) return 0;
    const auto start = std::chrono::steady_clock::now();
    queue->update(0);
    drainTime += std::chrono::steady_clock::now() - start;
    return pending;
}

void setMainThreadCost(benchmark::State& state, std::chrono::nanoseconds drainTime,
                       size_t delivered) {
    if (delivered == 0) return;
    state.counters["main_us_per_event"] =
        std::chrono::duration<double, std::micro>(drainTime).count() / delivered;
}

// Baseline: the bare transfer of the same bytes, on the calling thread.
void BM_BareHttpPost(benchmark::State& state) {
    installKeys();
    std::string wire;
    static_cast<const Protocol&>(Ping()).encode(wire);
    const std::string url = server().url("/echo");
    for (auto _ : state) {
        std::string response;
        if (!HttpClient::post(url, wire, response, 10)) state.SkipWithError("post failed");
        benchmark::DoNotOptimize(response);
    }
    state.SetItemsProcessed(state.iterations());
}

// One protocol round trip: posted, answered, decoded and processed on this (main) thread.
void roundTrip(ProtocolMan& man, const Ping& ping, const std::string& url,
               std::chrono::nanoseconds& drainTime, size_t& delivered) {
    const int before = g_processed.load();
    man.post(url, &ping, 10);
    while (g_processed.load() == before) {
        const size_t count = drainOnce(drainTime);
        delivered += count;
        if (count == 0) std::this_thread::yield();
    }
}

void registerPing() {
    installKeys();
    Thread::recordMainThreadId();
    static const PingProcessor processor;
    ProtocolManager::getInstance()->registerProtocol(kPingType, &makeProtocol<Ping>);
    ProcessorManager::getInstance()->registerProcessor(kPingType, &processor);
}

void BM_ProtocolRoundTrip(benchmark::State& state) {
    registerPing();
    ProtocolMan man(&pool());
    const Ping ping;
    const std::string url = server().url("/echo");
    std::chrono::nanoseconds drainTime{0};
    size_t delivered = 0;
    for (auto _ : state) roundTrip(man, ping, url, drainTime, delivered);
    state.SetItemsProcessed(state.iterations());
    setMainThreadCost(state, drainTime, delivered);
}

// A round trip and a bare POST of the same bytes in every iteration, in turn first, by the
// wall clock (the calling thread mostly waits for the transfer).
void BM_RoundTripAgainstBarePost_Paired(benchmark::State& state) {
    registerPing();
    ProtocolMan man(&pool());
    const Ping ping;
    std::string wire;
    static_cast<const Protocol&>(ping).encode(wire);
    const std::string url = server().url("/echo");
    std::chrono::nanoseconds drainTime{0};
    size_t delivered = 0;
    paired_run::run(
        state, paired_run::Clock::Wall, "bare_post",
        [&] {
            std::string response;
            return HttpClient::post(url, wire, response, 10);
        },
        "round_trip",
        [&] {
            roundTrip(man, ping, url, drainTime, delivered);
            return true;
        });
}

// Baseline of the main thread's cost: a plain event from a worker to a listener that
// does nothing.
class NullListener : public EventListener {
public:
    void onEvent(Event*) {}
};

void BM_PlainEventDelivery(benchmark::State& state) {
    Thread::recordMainThreadId();
    EventDispatcher dispatcher;
    NullListener listener;
    dispatcher.addEventListener("kEventTypeBench", &listener, eventHandler(&NullListener::onEvent),
                                0);
    std::atomic<bool> done{false}, finished{false};
    std::thread worker([&] {
        while (!done.load()) {
            Event event("kEventTypeBench");
            dispatcher.dispatchEvent(&event);
        }
        finished = true;
    });
    std::chrono::nanoseconds drainTime{0};
    size_t delivered = 0;
    for (auto _ : state) {
        size_t count = 0;
        while ((count = drainOnce(drainTime)) == 0) std::this_thread::yield();
        delivered += count;
    }
    done = true;
    std::chrono::nanoseconds ignored{0};
    while (!finished.load()) drainOnce(ignored);  // the worker's last event lets it go
    worker.join();
    state.SetItemsProcessed(static_cast<int64_t>(delivered));
    setMainThreadCost(state, drainTime, delivered);
}

// Handles downloads; counts those that ended.
class DownloadHandler : public NetHandler {
public:
    void onResponseSuccess(const NetReq&, const std::string&) override { ended.fetch_add(1); }
    void onResponseFailed(const NetReq&) override {
        failed.fetch_add(1);
        ended.fetch_add(1);
    }
    std::atomic<int> ended{0};
    std::atomic<int> failed{0};
};

// kDownloads downloads on `queue`, until every one has ended; false when one failed.
bool downloadsOn(int queue) {
    const std::string url = server().url("/file");
    DownloadHandler handler;
    for (int i = 0; i < kDownloads; ++i) pool().get(url, &handler, 30, queue);
    while (handler.ended.load() < kDownloads) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return handler.failed.load() == 0;
}

// state.range(0): the queue (0: three workers, 2: one).
void BM_Downloads(benchmark::State& state) {
    const int queue = static_cast<int>(state.range(0));
    for (auto _ : state) {
        if (!downloadsOn(queue)) state.SkipWithError("a download failed");
    }
    state.SetItemsProcessed(state.iterations() * kDownloads);
}

// Both queues' batches in every iteration, in turn first, by the wall clock.
void BM_DownloadQueues_Paired(benchmark::State& state) {
    paired_run::run(
        state, paired_run::Clock::Wall, "one_worker", [] { return downloadsOn(2); },
        "three_workers", [] { return downloadsOn(0); });
}

// Rates are per wall-clock second: the calling thread mostly waits for the workers.
BENCHMARK(BM_BareHttpPost)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_ProtocolRoundTrip)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_PlainEventDelivery)->Unit(benchmark::kMicrosecond)->MinTime(0.5)->UseRealTime();
BENCHMARK(BM_Downloads)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
// The rows above show each one's rate; the paired rows give the ratios printed at the end.
BENCHMARK(BM_RoundTripAgainstBarePost_Paired)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0)
    ->UseRealTime()
    ->Repetitions(3);
BENCHMARK(BM_DownloadQueues_Paired)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->UseRealTime()
    ->Repetitions(3);

// The console table, plus each run's figures kept for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations <= 0) continue;
            const auto ratio = run.counters.find("ratio");
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" &&
                ratio != run.counters.end()) {
                pairedRatios_[run.run_name.function_name] = ratio->second;
            }
            if (run.run_type != Run::RT_Iteration) continue;
            Figures& figures = figures_[run.benchmark_name()];
            figures.timePerIteration = run.GetAdjustedRealTime();
            const auto items = run.counters.find("items_per_second");
            if (items != run.counters.end()) figures.itemsPerSecond = items->second;
            const auto cost = run.counters.find("main_us_per_event");
            if (cost != run.counters.end()) figures.mainMicrosPerEvent = cost->second;
        }
    }

    void printRatios() const {
        const Figures* trip = find("BM_ProtocolRoundTrip");
        const Figures* plain = find("BM_PlainEventDelivery");
        const Figures* three = find("BM_Downloads/0");
        const Figures* one = find("BM_Downloads/2");
        if (const double r = pairedRatio("BM_RoundTripAgainstBarePost_Paired")) {
            std::printf("protocol round trip, paired: %.2f of a bare HTTP POST's rate\n", 1.0 / r);
        }
        if (trip) std::printf("protocol round trip: %.0f requests/s\n", trip->itemsPerSecond);
        if (trip && plain && plain->mainMicrosPerEvent > 0) {
            std::printf(
                "main thread per delivered answer: %.2f us, %.2f times a plain event's %.2f us\n",
                trip->mainMicrosPerEvent, trip->mainMicrosPerEvent / plain->mainMicrosPerEvent,
                plain->mainMicrosPerEvent);
        }
        if (three && one) {
            std::printf("downloads: %.0f/s on queue 0 (three workers), %.0f/s on queue 2 (one)\n",
                        three->itemsPerSecond, one->itemsPerSecond);
        }
        if (const double r = pairedRatio("BM_DownloadQueues_Paired")) {
            std::printf("downloads, paired: queue 0's rate %.2f times queue 2's\n", 1.0 / r);
        }
    }

private:
    struct Figures {
        double timePerIteration = 0;
        double itemsPerSecond = 0;
        double mainMicrosPerEvent = 0;
    };
    const Figures* find(const std::string& name) const {
        for (const auto& entry : figures_) {
            if (entry.first.rfind(name, 0) == 0) return &entry.second;
        }
        return nullptr;
    }
    double pairedRatio(const std::string& name) const {
        const auto found = pairedRatios_.find(name);
        return found == pairedRatios_.end() ? 0 : found->second;
    }
    std::map<std::string, Figures> figures_;
    // The median ratio of each paired row, by benchmark function.
    std::map<std::string, double> pairedRatios_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    pool().stop();
    benchmark::Shutdown();
    return 0;
}
