// The worker pool: the one protocol worker performs requests strictly one after
// another, queue 0 runs three at once, requests queued before init() wait for it, stop()
// ends what is still queued through its handler with a failure, the count of unfinished
// requests, and a null handler is refused. Against a real server on 127.0.0.1.
#include "httpserver/LoopbackHttpServer.h"
#include "net/NetMan.h"
#include "net/ProtocolFixtures.h"
#include "net/RecordingHandler.h"

#include <gtest/gtest.h>
#include "support/BoundedWait.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// A route that holds its answer until the test opens it.
class Gate {
public:
    HttpRoute route(const std::string& body) {
        return [this, body](const HttpRequest&) {
            std::unique_lock<std::mutex> lock(mutex_);
            opened_.wait(lock, [&] { return open_; });
            return HttpReply::text(200, body);
        };
    }
    void open() {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

class NetManTest : public ::testing::Test {
protected:
    void SetUp() override { protocol_fixtures::installTestKeys(); }
    void TearDown() override { gate_.open(); }

    Gate gate_;  // opened before the server (declared after) is destroyed
    LoopbackHttpServer server_;
    NetMan pool_;
};

// Records the order of callbacks of the requests it handles, and in the success of the
// first one looks at how many requests the server has seen.
class SequenceHandler : public NetHandler {
public:
    explicit SequenceHandler(LoopbackHttpServer& server) : server_(server) {}

    void onLoadStart(const NetReq& req) override { record("start " + req.url); }
    void onResponseSuccess(const NetReq& req, const std::string&) override {
        record("success " + req.url);
        if (seenInFirstSuccess_ == 0) seenInFirstSuccess_ = server_.requestCount();
        done_.countDown();
    }
    void onResponseFailed(const NetReq& req) override {
        record("failed " + req.url);
        done_.countDown();
    }

    std::vector<std::string> waitForBoth() {
        done_.wait();
        std::lock_guard<std::mutex> guard(mutex_);
        return events_;
    }
    size_t seenInFirstSuccess() const { return seenInFirstSuccess_; }

private:
    void record(const std::string& event) {
        std::lock_guard<std::mutex> guard(mutex_);
        events_.push_back(event);
    }

    struct Latch {
        void countDown() {  // notifies under the lock: the handler may go right after
            std::lock_guard<std::mutex> guard(mutex);
            --count;
            zero.notify_all();
        }
        void wait() {
            std::unique_lock<std::mutex> lock(mutex);
            if (!zero.wait_for(lock, bounded_wait::kPatience, [&] { return count <= 0; })) {
                ADD_FAILURE() << "gave up waiting for both requests to end";
            }
        }
        std::mutex mutex;
        std::condition_variable zero;
        int count = 2;
    } done_;

    LoopbackHttpServer& server_;
    std::mutex mutex_;
    std::vector<std::string> events_;
    size_t seenInFirstSuccess_ = 0;  // written and read on the worker thread only
};

TEST_F(NetManTest, ProtocolQueueStartsTheSecondPostOnlyAfterTheFirstsCallbacks) {
    server_.route("/first", HttpReply::text(200, "1"));
    server_.route("/second", HttpReply::text(200, "2"));
    ASSERT_TRUE(pool_.init());
    SequenceHandler handler(server_);
    const protocol_fixtures::Question question("q");

    ASSERT_TRUE(pool_.post(server_.url("/first"), &question, &handler, 10, NetMan::kProtocolQueue));
    ASSERT_TRUE(
        pool_.post(server_.url("/second"), &question, &handler, 10, NetMan::kProtocolQueue));
    const std::vector<std::string> events = handler.waitForBoth();

    const std::string first = server_.url("/first"), second = server_.url("/second");
    EXPECT_EQ(events, (std::vector<std::string>{"start " + first, "success " + first,
                                                "start " + second, "success " + second}));
    EXPECT_EQ(handler.seenInFirstSuccess(), 1u);
}

TEST_F(NetManTest, DownloadQueueRunsThreeAtOnceAndTheFourthWaits) {
    server_.route("/slow", gate_.route("file"));
    ASSERT_TRUE(pool_.init());
    RecordingHandler handler;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(pool_.get(server_.url("/slow"), &handler, 10, NetMan::kDownloadQueue));
    }
    server_.waitForRequests(3);
    // All three workers of queue 0 are held by the server; the fourth request waits.
    EXPECT_EQ(pool_.pendingCount(NetMan::kDownloadQueue), 1u);
    EXPECT_EQ(server_.requestCount(), 3u);

    gate_.open();
    const auto outcomes = handler.waitForOutcomes(4);
    for (const auto& outcome : outcomes) EXPECT_TRUE(outcome.succeeded);
    EXPECT_EQ(server_.requestCount(), 4u);
}

TEST_F(NetManTest, RequestsQueuedBeforeInitRunOnceItStarts) {
    server_.route("/early", HttpReply::text(200, "early"));
    RecordingHandler handler;
    ASSERT_TRUE(pool_.get(server_.url("/early"), &handler, 10, 3));
    EXPECT_EQ(pool_.pendingCount(3), 1u);

    ASSERT_TRUE(pool_.init());
    const auto outcomes = handler.waitForOutcomes(1);
    EXPECT_TRUE(outcomes[0].succeeded);
    EXPECT_EQ(outcomes[0].response, "early");
}

TEST_F(NetManTest, StopFailsQueuedRequestsThroughTheirHandlersUnperformed) {
    server_.route("/held", gate_.route("held"));
    server_.route("/ok", HttpReply::text(200, "ok"));
    ASSERT_TRUE(pool_.init());
    RecordingHandler inFlight, queued;
    ASSERT_TRUE(pool_.get(server_.url("/held"), &inFlight, 10, NetMan::kProtocolQueue));
    server_.waitForRequests(1);
    ASSERT_TRUE(pool_.get(server_.url("/ok"), &queued, 10, NetMan::kProtocolQueue));
    ASSERT_TRUE(pool_.get(server_.url("/ok"), &queued, 10, NetMan::kProtocolQueue));
    EXPECT_EQ(pool_.unfinishedCount(), 3u) << "one in flight, two queued";

    std::thread stopper([&] { pool_.stop(); });
    // Once the stop has closed the queues, the worker takes nothing more from them.
    bounded_wait::until([&] { return pool_.isStopping(); }, "the stop to close the queues",
                        [] { std::this_thread::yield(); });
    gate_.open();
    stopper.join();

    // The transfer in progress ended normally; what was queued behind it never ran and
    // failed through its handler.
    ASSERT_EQ(inFlight.outcomes().size(), 1u);
    EXPECT_TRUE(inFlight.outcomes()[0].succeeded);
    EXPECT_TRUE(queued.started().empty());
    ASSERT_EQ(queued.outcomes().size(), 2u);
    for (const auto& outcome : queued.outcomes()) EXPECT_FALSE(outcome.succeeded);
    EXPECT_EQ(pool_.pendingCount(NetMan::kProtocolQueue), 0u);
    EXPECT_EQ(pool_.unfinishedCount(), 0u) << "the failed ones are not left unfinished";
    EXPECT_EQ(server_.requestCount(), 1u);
    EXPECT_FALSE(pool_.isStopping());

    // A stopped pool starts again.
    ASSERT_TRUE(pool_.init());
    RecordingHandler afterRestart;
    ASSERT_TRUE(pool_.get(server_.url("/ok"), &afterRestart, 10, NetMan::kProtocolQueue));
    EXPECT_TRUE(afterRestart.waitForOutcomes(1)[0].succeeded);
    // Finished once its handler has returned.
    bounded_wait::until([&] { return pool_.unfinishedCount() == 0; },
                        "the request to count as finished", [] { std::this_thread::yield(); });
}

TEST_F(NetManTest, CancelAndStopEndsStalledTransfersThroughTheirHandlersAndThePoolWorksAgain) {
    HttpReply stall;
    stall.delivery = HttpReply::Delivery::Stall;
    server_.route("/stalled", stall);
    server_.route("/ok", HttpReply::text(200, "ok"));
    ASSERT_TRUE(pool_.init());
    RecordingHandler cancelled, queued;
    // A download with its five-minute limit and a protocol request with its fifteen
    // seconds, both waiting on a server that never answers, and one queued behind.
    ASSERT_TRUE(pool_.get(server_.url("/stalled"), &cancelled, 300, NetMan::kDownloadQueue));
    ASSERT_TRUE(pool_.get(server_.url("/stalled"), &cancelled, 15, NetMan::kProtocolQueue));
    server_.waitForRequests(2);
    ASSERT_TRUE(pool_.get(server_.url("/ok"), &queued, 15, NetMan::kProtocolQueue));
    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
        pool_.cancelAndStop();
        stopped = true;
    });
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!stopped && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(stopped) << "the stop waited for the stalled transfers";
    stopper.join();
    ASSERT_EQ(cancelled.outcomes().size(), 2u);
    for (const auto& outcome : cancelled.outcomes()) EXPECT_FALSE(outcome.succeeded);
    ASSERT_EQ(queued.outcomes().size(), 1u);
    EXPECT_FALSE(queued.outcomes()[0].succeeded);
    EXPECT_FALSE(HttpClient::isCancelling());

    ASSERT_TRUE(pool_.init());
    RecordingHandler afterRestart;
    ASSERT_TRUE(pool_.get(server_.url("/ok"), &afterRestart, 10, NetMan::kDownloadQueue));
    EXPECT_TRUE(afterRestart.waitForOutcomes(1)[0].succeeded);
}

TEST_F(NetManTest, NullHandlerIsRefused) {
    const protocol_fixtures::Question question("q");
    EXPECT_FALSE(pool_.get(server_.url("/ok"), nullptr, 10, 0));
    EXPECT_FALSE(pool_.post(server_.url("/ok"), &question, nullptr, 10, 1));
    for (int queue = 0; queue < NetMan::kQueueCount; ++queue) {
        EXPECT_EQ(pool_.pendingCount(queue), 0u);
    }
}

TEST_F(NetManTest, PostWithoutAMessageOrKeysFailsOnTheCallingThread) {
    RecordingHandler handler;
    const protocol_fixtures::Question question("q");
    EXPECT_FALSE(pool_.post(server_.url("/ok"), nullptr, &handler, 10, 1));
    DeploymentSettings::install(DeploymentSettings());
    EXPECT_FALSE(pool_.post(server_.url("/ok"), &question, &handler, 10, 1));

    const auto outcomes = handler.outcomes();
    ASSERT_EQ(outcomes.size(), 2u);
    for (const auto& outcome : outcomes) {
        EXPECT_FALSE(outcome.succeeded);
        EXPECT_EQ(outcome.thread, std::this_thread::get_id());
    }
    EXPECT_EQ(pool_.pendingCount(1), 0u);
}

}  // namespace
