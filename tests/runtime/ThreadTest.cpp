// The cooperative stop protocol and the main-thread record, with real threads.
#include "runtime/Thread.h"

#include <gtest/gtest.h>
#include "support/BoundedWait.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Polls shouldStop() every millisecond and counts its polls.
class PollingWorker : public Thread {
public:
    std::atomic<int> polls{0};
    // Starts as true so that a test expecting false passes only if run() really stored its answer.
    std::atomic<bool> sawMainThread{true};

protected:
    void run() override {
        // Stored before the first poll, so a stop requested right after start() doesn't keep the
        // loop from leaving an answer here.
        sawMainThread = Thread::isInMainThread();
        while (!shouldStop()) {
            ++polls;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

// Returns at once.
class ShortWorker : public Thread {
protected:
    void run() override {}
};

TEST(ThreadTest, StopRequestIsSeenByTheBodysPollAndWaitStopReturnsAfterIt) {
    PollingWorker worker;
    ASSERT_TRUE(worker.start());
    // polls grows only after shouldStop() has returned false, so a count above 0 proves the body
    // is inside its loop when the state is read and the stop is requested.
    ASSERT_TRUE(bounded_wait::until([&] { return worker.polls > 0; }, "the worker's first poll"));
    EXPECT_EQ(worker.getState(), Thread::kStarted);
    worker.stop();
    worker.waitStop();
    EXPECT_EQ(worker.getState(), Thread::kFinished);
}

TEST(ThreadTest, FinishedThreadStaysFinishedAndWaitStopReturnsAtOnce) {
    ShortWorker worker;
    ASSERT_TRUE(worker.start());
    worker.waitStop();
    EXPECT_EQ(worker.getState(), Thread::kFinished);
    worker.stop();
    EXPECT_EQ(worker.getState(), Thread::kFinished);
    // A stop that comes after the end leaves no request behind: neither the state nor shouldStop()
    // changes.
    EXPECT_FALSE(worker.shouldStop());
    worker.waitStop();  // already finished
}

TEST(ThreadTest, WaitStopOnAThreadNeverStartedDoesNotBlock) {
    ShortWorker worker;
    worker.stop();
    // Without a start the request is still recorded, yet waitStop() must not wait for a body that
    // will never run.
    EXPECT_TRUE(worker.shouldStop());
    worker.waitStop();
}

TEST(ThreadTest, SeveralOwnersWaitingForOneThreadAreAllReleased) {
    PollingWorker worker;
    ASSERT_TRUE(worker.start());
    std::thread waiterA([&] { worker.waitStop(); });
    std::thread waiterB([&] { worker.waitStop(); });
    // Gives both waiters time to block before the stop; if one is late, it finds the thread
    // stopping or finished and must return all the same.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    worker.stop();
    waiterA.join();
    waiterB.join();
    worker.waitStop();
}

TEST(ThreadTest, MainThreadIsTheOneThatRecordedIt) {
    Thread::recordMainThreadId();
    EXPECT_TRUE(Thread::hasMainThreadId());
    EXPECT_TRUE(Thread::isInMainThread());
    EXPECT_TRUE(pthread_equal(Thread::getCurrentThreadId(), pthread_self()));

    PollingWorker worker;
    ASSERT_TRUE(worker.start());
    worker.stop();
    worker.waitStop();
    EXPECT_FALSE(worker.sawMainThread);

    bool inMainOnStdThread = true;
    // The join below orders this write before the read, so a plain bool is enough.
    std::thread other([&] { inMainOnStdThread = Thread::isInMainThread(); });
    other.join();
    EXPECT_FALSE(inMainOnStdThread);
}

}  // namespace
