// The protocol transport through the real worker pool and the engine's main loop: a
// server on 127.0.0.1 answers posted questions; answers reach their processor on the
// main thread, and every request that yields no message raises the error event with
// the request's URL, scrambled body and type.
#include "httpserver/LoopbackHttpServer.h"
#include "net/NetMan.h"
#include "net/Processor.h"
#include "net/ProtocolEvents.h"
#include "net/ProtocolFixtures.h"
#include "net/ProtocolMan.h"
#include "net/ProtocolManager.h"
#include "runtime/BlockingQueue.h"
#include "runtime/EventDispatchQueue.h"
#include "runtime/Thread.h"

#include "engine/base/Director.h"

#include <gtest/gtest.h>
#include "support/BoundedWait.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace protocol_fixtures;

namespace {

constexpr int32_t kUnprocessedType = 902;  // has a factory, no processor

// What reached the main thread: processed answers and raised errors.
struct Deliveries {
    // Entry i here and entry i of answersOnMainThread describe the same answer.
    std::vector<std::string> answers;
    std::vector<bool> answersOnMainThread;
    // The three error lists grow together, so one index picks the URL, body and type of one failed
    // request.
    std::vector<std::string> errorUrls, errorBodies;
    std::vector<int32_t> errorTypes;
};

// Where the processor and the listener put what they receive. process() is const and can't record
// in its own object, so both go through this pointer. It is set only between SetUp and TearDown,
// so nothing may be delivered outside that time. There is no lock, because deliveries are expected
// on the main thread alone.
Deliveries* g_deliveries = nullptr;

class AnswerProcessor : public Processor {
public:
    void process(Protocol* protocol) const override {
        // The cast is sound because this processor is registered for type 901 only, whose factory
        // makes an Answer.
        g_deliveries->answers.push_back(static_cast<Answer*>(protocol)->text);
        g_deliveries->answersOnMainThread.push_back(Thread::isInMainThread());
    }
};

class ErrorListener : public EventListener {
public:
    void onError(Event* event) {
        // The listener is added for kEventTypeProtocolError alone, so the event is of this class.
        auto* error = static_cast<ProtocolErrorEvent*>(event);
        g_deliveries->errorUrls.push_back(error->url);
        g_deliveries->errorBodies.push_back(error->body);
        g_deliveries->errorTypes.push_back(error->protocolType);
    }
};

// The server's side: reads the posted question and answers with `reply(question)`.
HttpRoute answering(std::function<std::string(const std::string&)> reply) {
    // The handler keeps its own copy of reply, since the route is called long after this function
    // has returned. For Question("life") it unscrambles the body under the request key, passes
    // "life" to reply and sends the JSON it gets back with status 200 under the response key.
    return [reply](const HttpRequest& request) {
        Json::Value question;
        parseJsonText(serverUnscrambled(request.body), question);
        return HttpReply::text(200, serverScrambled(reply(question["text"].asString())));
    };
}

class ProtocolManTest : public ::testing::Test {
protected:
    void SetUp() override {
        installTestKeys();
        // The test's own thread runs the frames, so it is the one recorded as main;
        // isInMainThread() in the processor compares against it.
        Thread::recordMainThreadId();
        g_deliveries = &deliveries_;
        director()->reset();
        director()->startAnimation();
        // From here on each mainLoop() frame also empties the dispatch queue, which is how an
        // answer gets from the worker to this thread.
        EventDispatchQueue::getInstance()->scheduleUpdate(*director()->getScheduler());
        ProtocolManager::getInstance()->registerProtocol(kAnswerType, &makeProtocol<Answer>);
        // Type 902 decodes to an Answer like 901 does but has no processor, which sets an answer
        // nobody handles apart from one that can't be decoded.
        ProtocolManager::getInstance()->registerProtocol(kUnprocessedType, &makeProtocol<Answer>);
        ProcessorManager::getInstance()->registerProcessor(kAnswerType, &processor_);
        man_.addEventListener(kEventTypeProtocolError, &errors_,
                              eventHandler(&ErrorListener::onError), 0);
        server_.route("/answer", answering([](const std::string& text) {
                          return "{\"type\": 901, \"text\": \"answer to " + text + "\"}";
                      }));
        // The workers start last, when the factories, the processor, the listener and the route
        // they depend on are all in place.
        ASSERT_TRUE(pool_.init());
    }
    void TearDown() override {
        // Frames run while the pool stops, so a worker still delivering is let go.
        std::atomic<bool> stopped{false};
        // stop() waits for the worker, and the worker may be waiting for a frame that only this
        // thread can run. Calling it here directly could block both for good, so a helper thread
        // calls it while this one goes on running frames.
        std::thread stopper([&] {
            pool_.stop();
            stopped = true;
        });
        // Giving up has to abort: the helper still refers to the local flag and to the pool, so
        // returning from here with it running would leave it using dead objects.
        bounded_wait::untilOrAbort([&] { return stopped.load(); }, "the pool to stop",
                                   [] {
                                       director()->mainLoop();
                                       std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                   });
        stopper.join();
        // With the pool stopped no worker can look anything up, so the registrations can go, and
        // after them the pointer to the deliveries.
        ProcessorManager::getInstance()->registerProcessor(kAnswerType, nullptr);
        ProtocolManager::getInstance()->registerProtocol(kAnswerType, nullptr);
        ProtocolManager::getInstance()->registerProtocol(kUnprocessedType, nullptr);
        EventDispatchQueue::getInstance()->unscheduleUpdate(*director()->getScheduler());
        director()->reset();
        g_deliveries = nullptr;
    }

    static engine::Director* director() { return engine::Director::getInstance(); }

    // Runs main-loop frames until `count` requests have been delivered either way (a
    // broken transport gives up after a minute instead of hanging).
    void runFramesUntilDelivered(size_t count) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // The count alone is not enough to stop: events still queued are run too, so a surplus
        // delivery shows up in the lists instead of leaking into the next test.
        while (deliveries_.answers.size() + deliveries_.errorUrls.size() < count ||
               EventDispatchQueue::getInstance()->pendingCount() > 0) {
            director()->mainLoop();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (std::chrono::steady_clock::now() > giveUp) {
                ADD_FAILURE() << "only " << deliveries_.answers.size() << " answers and "
                              << deliveries_.errorUrls.size() << " errors arrived";
                return;
            }
        }
    }
    // Runs frames until the protocol queue is empty and the worker is idle again.

    std::string wireOf(const Protocol& message) {
        std::string wire;
        message.encode(wire);
        return wire;
    }

    Deliveries deliveries_;
    const AnswerProcessor processor_;
    ErrorListener errors_;
    LoopbackHttpServer server_;
    // man_ holds a pointer to pool_, so pool_ is declared first: it is built before man_ and
    // destroyed after it.
    NetMan pool_;
    ProtocolMan man_{&pool_};
};

TEST_F(ProtocolManTest, AnswerReachesItsProcessorOnceOnTheMainThread) {
    const Question question("life");
    ASSERT_TRUE(man_.post(server_.url("/answer"), &question));
    runFramesUntilDelivered(1);
    // A few more frames deliver nothing twice.
    for (int i = 0; i < 3; ++i) director()->mainLoop();

    EXPECT_EQ(deliveries_.answers, std::vector<std::string>{"answer to life"});
    EXPECT_EQ(deliveries_.answersOnMainThread, std::vector<bool>{true});
    EXPECT_TRUE(deliveries_.errorUrls.empty());
}

TEST_F(ProtocolManTest, PostWithoutATimeLimitGivesTheRequestFifteenSeconds) {
    // TearDown stops the pool again, so stop() has to bear being called twice.
    pool_.stop();  // what is posted now stays in its queue, to be looked at
    const Question question("q");
    ASSERT_TRUE(man_.post(server_.url("/answer"), &question));
    ASSERT_TRUE(man_.post(server_.url("/answer"), &question, 4));
    BlockingQueue<std::unique_ptr<ReqEntry>>* queue = pool_.getReqQueue(NetMan::kProtocolQueue);
    // drain() moves the entries out in posting order, so the first is the post without a limit and
    // the second the one with 4 seconds.
    std::deque<std::unique_ptr<ReqEntry>> queued = queue->drain();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0]->timeout, 15);
    EXPECT_EQ(queued[1]->timeout, 4) << "a limit given is kept";
    // Gives the entries back to the queue in the same order; the local deque is left with empty
    // pointers.
    for (std::unique_ptr<ReqEntry>& entry : queued) queue->push(std::move(entry));
}

TEST_F(ProtocolManTest, AnswerOfATypeWithoutProcessorIsDropped) {
    server_.route("/unprocessed", HttpReply::text(200, serverScrambled("{\"type\": 902}")));
    const Question question("q");
    ASSERT_TRUE(man_.post(server_.url("/unprocessed"), &question));
    // The dropped answer adds to neither list, so there is nothing to wait for. The requests are
    // handled in order, so once this second answer is in, the first has been dealt with.
    ASSERT_TRUE(man_.post(server_.url("/answer"), &question));  // marks the end
    runFramesUntilDelivered(1);

    EXPECT_EQ(deliveries_.answers, std::vector<std::string>{"answer to q"});
    EXPECT_TRUE(deliveries_.errorUrls.empty());
}

struct FailingAnswer {
    const char* name;
    HttpReply reply;
};

class ProtocolErrorTest : public ProtocolManTest,
                          public ::testing::WithParamInterface<FailingAnswer> {};

// The post itself succeeds, and the failure shows only once the reply is in. The event must
// describe the request: its type is the question's 900, not the 901 or 77 in a reply.
TEST_P(ProtocolErrorTest, RaisesTheErrorEventWithTheRequest) {
    server_.route("/failing", GetParam().reply);
    const Question question("will it fail?");
    const std::string url = server_.url("/failing");
    ASSERT_TRUE(man_.post(url, &question));
    runFramesUntilDelivered(1);

    EXPECT_TRUE(deliveries_.answers.empty());
    EXPECT_EQ(deliveries_.errorUrls, std::vector<std::string>{url});
    EXPECT_EQ(deliveries_.errorBodies, std::vector<std::string>{wireOf(question)});
    EXPECT_EQ(deliveries_.errorTypes, std::vector<int32_t>{kQuestionType});
}

// The ServerError body would decode if it came with status 200, so the status alone makes that
// case fail. The other three arrive with 200 and fail in decoding.
INSTANTIATE_TEST_SUITE_P(
    Transport, ProtocolErrorTest,
    ::testing::Values(
        FailingAnswer{"ServerError", HttpReply::text(500, serverScrambled("{\"type\": 901}"))},
        FailingAnswer{"MalformedJson", HttpReply::text(200, serverScrambled("{\"type\": 901"))},
        FailingAnswer{"UnregisteredType", HttpReply::text(200, serverScrambled("{\"type\": 77}"))},
        FailingAnswer{"EmptyBody", HttpReply::text(200, "")}),
    [](const ::testing::TestParamInfo<FailingAnswer>& info) { return info.param.name; });

TEST_F(ProtocolManTest, RequestThatCannotBeQueuedRaisesTheErrorAtOnce) {
    DeploymentSettings::install(DeploymentSettings());  // no keys: nothing encodes
    const Question question("q");
    EXPECT_FALSE(man_.post(server_.url("/answer"), &question));
    // No frame has run since the post, so the event must have been raised inside post() on the
    // calling thread. The body is not compared, since there was nothing to encode it with.
    EXPECT_EQ(deliveries_.errorUrls, std::vector<std::string>{server_.url("/answer")});
    EXPECT_EQ(deliveries_.errorTypes, std::vector<int32_t>{kQuestionType});
}

TEST_F(ProtocolManTest, TwoPostsAreProcessedInPostingOrder) {
    const Question first("first"), second("second");
    ASSERT_TRUE(man_.post(server_.url("/answer"), &first));
    ASSERT_TRUE(man_.post(server_.url("/answer"), &second));
    // Both answers are awaited before the order is checked; the lists keep the order in which the
    // processor ran.
    runFramesUntilDelivered(2);

    EXPECT_EQ(deliveries_.answers,
              (std::vector<std::string>{"answer to first", "answer to second"}));
}

TEST_F(ProtocolManTest, WithoutFramesAnswersWaitAndLaterRequestsStayQueued) {
    const Question first("first"), second("second"), third("third");
    ASSERT_TRUE(man_.post(server_.url("/answer"), &first));
    ASSERT_TRUE(man_.post(server_.url("/answer"), &second));
    ASSERT_TRUE(man_.post(server_.url("/answer"), &third));
    // The worker has the first answer and waits for a frame to deliver it.
    bounded_wait::until([] { return EventDispatchQueue::getInstance()->pendingCount() >= 1; },
                        "the first answer's delivery", [] { std::this_thread::yield(); });

    EXPECT_TRUE(deliveries_.answers.empty());
    // The worker handles one request at a time and takes the next only after a frame has delivered
    // the last. So of three posts one has reached the server and the other two are still queued.
    EXPECT_EQ(server_.requestCount(), 1u);
    EXPECT_EQ(pool_.pendingCount(NetMan::kProtocolQueue), 2u);

    // Once frames run, each delivery frees the worker for the next request, until all three have
    // been served in order.
    runFramesUntilDelivered(3);
    EXPECT_EQ(deliveries_.answers,
              (std::vector<std::string>{"answer to first", "answer to second", "answer to third"}));
    EXPECT_EQ(server_.requestCount(), 3u);
}

}  // namespace
