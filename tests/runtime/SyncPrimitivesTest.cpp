// Condition, signal, latch and blocking queue exercised with real threads. The test's own
// waits for a thread are bounded and fail with what they waited for; an operation under
// test that is never released still holds its thread's join.
#include "runtime/BlockingQueue.h"
#include "runtime/Cond.h"
#include "runtime/CountDownLatch.h"
#include "runtime/Signal.h"

#include <gtest/gtest.h>
#include "support/BoundedWait.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;

// Tests the blocking primitives with real threads, mostly in one pattern: start a waiter, give it
// time to block, release it, join it, then read the results. Elapsed time is checked only from
// below, since a loaded machine may make a wait longer but must not make it shorter. It is
// measured on the steady clock, which adjustments of the system time do not move. The joins make
// plain variables written by a waiter readable afterwards.
long long millisSince(SteadyClock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start)
        .count();
}

// Used to give another thread time to block; it makes that likely but does not guarantee it.
void sleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

TEST(BlockingQueueTest, TimedPopOnEmptyQueueReturnsNothingOnceItsTimeHasPassed) {
    BlockingQueue<int*> queue;
    const auto start = SteadyClock::now();
    EXPECT_FALSE(queue.pop(200).has_value());
    // A pop that gave up on an early wake-up would return before its 200 ms and fail here.
    EXPECT_GE(millisSince(start), 200);
}

TEST(BlockingQueueTest, PushDuringAWaitHandsTheItemToTheWaitingPop) {
    BlockingQueue<int*> queue;
    int item = 7;
    std::atomic<bool> popping{false};
    int* received = nullptr;
    std::thread consumer([&] {
        popping = true;
        received = queue.pop(600000).value_or(nullptr);  // long before its limit
    });
    ASSERT_TRUE(bounded_wait::until([&] { return popping.load(); }, "the consumer to start"));
    sleepMs(20);
    queue.push(&item);
    consumer.join();
    EXPECT_EQ(received, &item);
}

TEST(BlockingQueueTest, ItemsComeOutInPushOrder) {
    BlockingQueue<int*> queue;
    int first = 1, second = 2;
    queue.push(&first);
    queue.push(&second);
    // The result is an optional; comparing it with a pointer is true only if it holds that
    // pointer.
    EXPECT_EQ(queue.pop(10), &first);
    EXPECT_EQ(queue.pop(10), &second);
    EXPECT_FALSE(queue.pop(10).has_value());
}

TEST(BlockingQueueTest, CloseWakesAnUnlimitedWaitAndRefusesItemsUntilReopened) {
    BlockingQueue<std::unique_ptr<int>> queue;
    std::atomic<bool> popping{false};
    std::optional<std::unique_ptr<int>> received;
    std::thread consumer([&] {
        popping = true;
        received = queue.pop(0);  // no limit: only the close ends it
    });
    ASSERT_TRUE(bounded_wait::until([&] { return popping.load(); }, "the consumer to start"));
    sleepMs(20);
    queue.close();
    consumer.join();
    EXPECT_FALSE(received.has_value());

    auto refused = std::make_unique<int>(1);
    EXPECT_FALSE(queue.push(std::move(refused)));
    ASSERT_NE(refused, nullptr) << "a refused item stays with the caller";
    queue.reopen();
    EXPECT_TRUE(queue.push(std::move(refused)));
    EXPECT_TRUE(queue.push(std::make_unique<int>(2)));
    queue.close();
    EXPECT_FALSE(queue.pop(10).has_value()) << "a closed queue hands out nothing";
    std::deque<std::unique_ptr<int>> left = queue.drain();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(*left[0], 1);
    EXPECT_EQ(*left[1], 2);
    EXPECT_EQ(queue.size(), 0u);
}

TEST(BlockingQueueTest, EveryItemReachesExactlyOneOfSeveralConsumers) {
    BlockingQueue<int*> queue;
    constexpr int kItems = 400;
    std::vector<int> items(kItems);
    std::atomic<int> taken{0};
    std::vector<std::atomic<int>> seen(kItems);
    std::vector<std::thread> consumers;
    for (int c = 0; c < 3; ++c) {
        consumers.emplace_back([&] {
            // Bounded, so items lost by the queue fail the count below instead of hanging.
            const auto giveUp = SteadyClock::now() + bounded_wait::kPatience;
            while (taken < kItems && SteadyClock::now() < giveUp) {
                if (int* item = queue.pop(20).value_or(nullptr)) {
                    ++seen[item - items.data()];
                    ++taken;
                }
            }
        });
    }
    for (int i = 0; i < kItems; ++i) {
        queue.push(&items[i]);
    }
    for (auto& consumer : consumers) {
        consumer.join();
    }
    for (int i = 0; i < kItems; ++i) {
        EXPECT_EQ(seen[i].load(), 1) << "item " << i;
    }
}

TEST(SignalTest, ManualResetSignalReleasesEveryLaterWait) {
    Signal signal(false);
    signal.signal();
    for (int i = 0; i < 5; ++i) {
        // A limit of 0 waits for ever, so a signal that reset itself would hang the second round.
        EXPECT_TRUE(signal.wait(0));
    }
}

TEST(SignalTest, AutoResetSignalReleasesOneWaitPerSignalAndRemembersAnEarlyOne) {
    Signal signal(true);
    signal.signal();  // nobody waits yet: remembered
    EXPECT_TRUE(signal.wait(0));
    // Uses a real limit because the signal is already spent and an unlimited wait would never
    // return.
    EXPECT_FALSE(signal.wait(30));  // consumed by the wait above
}

TEST(SignalTest, SignalFromAnotherThreadReleasesAWaitWithoutLimit) {
    // Both modes must hold the waiter until the signal and then release it.
    for (bool autoReset : {false, true}) {
        Signal signal(autoReset);
        std::atomic<bool> released{false};
        std::thread waiter([&] {
            signal.wait(0);
            released = true;
        });
        sleepMs(20);
        EXPECT_FALSE(released) << "autoReset " << autoReset;
        signal.signal();
        waiter.join();
        EXPECT_TRUE(released);
    }
}

TEST(SignalTest, BroadcastReleasesEveryWaiter) {
    // Manual reset, so one waiter leaving does not use up the release meant for the other three.
    Signal signal(false);
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i) {
        waiters.emplace_back([&] {
            signal.wait(0);
            ++released;
        });
    }
    sleepMs(20);
    signal.broadcast();
    for (auto& waiter : waiters) {
        waiter.join();
    }
    EXPECT_EQ(released, 4);
}

TEST(SignalTest, TimedWaitWithoutSignalReportsTimeOut) {
    Signal signal(false);
    const auto start = SteadyClock::now();
    EXPECT_FALSE(signal.wait(50));
    EXPECT_GE(millisSince(start), 50);
}

TEST(CondTest, ZeroOrNegativeTimeWaitsUntilSignalled) {
    for (int ms : {0, -1, -1000}) {
        Mutex mutex;
        Cond cond;
        bool waiting = false;
        bool ready = false;
        int waits = 0;
        int failure = 0;  // the last code other than 0 a wait returned
        std::thread waiter([&] {
            ScopedMutex guard(mutex);
            waiting = true;
            while (!ready) {
                ++waits;
                if (const int code = cond.wait(mutex, ms); code != 0) {
                    failure = code;
                }
            }
        });
        // The waiter holds the mutex from setting `waiting` until the wait releases it,
        // so once the flag is seen under the mutex the waiter is inside a wait: the
        // signal below can only reach it there, however late the thread was scheduled.
        bounded_wait::untilOrAbort(
            [&] {
                ScopedMutex guard(mutex);
                return waiting;
            },
            "the waiter to hold the mutex", [] { std::this_thread::yield(); });
        // Time for a wait that wrongly treats its limit as already passed to time out.
        sleepMs(30);
        {
            ScopedMutex guard(mutex);
            ready = true;
            cond.signal();
        }
        waiter.join();
        // A wait without limit never times out; a spurious wake-up returns 0 as well.
        EXPECT_GE(waits, 1) << "ms " << ms;
        EXPECT_EQ(failure, 0) << "ms " << ms;
    }
}

TEST(CondTest, TimedWaitWithoutSignalReturnsTimeOutCode) {
    Mutex mutex;
    Cond cond;
    ScopedMutex guard(mutex);
    int result = 0;
    const auto start = SteadyClock::now();
    // A spurious wake-up returns 0 before the 20 ms are over, so the wait is repeated. The 5000 ms
    // bound ends the loop if the time-out code never comes.
    while (result != ETIMEDOUT && millisSince(start) < 5000) {
        result = cond.wait(mutex, 20);
    }
    EXPECT_EQ(result, ETIMEDOUT);
}

TEST(CondTest, LongLimitsGiveADeadlineThatFarAhead) {
    // 3 000 000 ms (50 minutes) overflows a 32-bit microsecond product.
    timespec now{};
    // Read from the monotonic clock, against which the deadline is compared here; a wall-clock
    // deadline would be far outside the range below.
    clock_gettime(CLOCK_MONOTONIC, &now);
    const timespec deadline = Cond::deadlineAfter(3000000);
    const long long ahead = static_cast<long long>(deadline.tv_sec) - now.tv_sec;
    // 3000000 ms are 3000 s. One second of slack covers the dropped nanoseconds and the carry into
    // the next second.
    EXPECT_GE(ahead, 2999);
    EXPECT_LE(ahead, 3001);
    // A timespec is valid only with nanoseconds from 0 to 999999999, so the carry must have gone
    // into the seconds.
    EXPECT_GE(deadline.tv_nsec, 0);
    EXPECT_LT(deadline.tv_nsec, 1000000000);
}

TEST(CountDownLatchTest, WaitReturnsOnceEveryWorkerHasCountedDown) {
    CountDownLatch latch(3);
    std::atomic<int> done{0};
    std::vector<std::thread> workers;
    for (int i = 0; i < 3; ++i) {
        workers.emplace_back([&] {
            // Counted before countDown, so when the latch opens all three increments have
            // happened.
            ++done;
            latch.countDown();
        });
    }
    latch.wait();
    // Checked before the joins; after them the count would be 3 even if the latch had opened too
    // early.
    EXPECT_EQ(done, 3);
    for (auto& worker : workers) {
        worker.join();
    }
}

TEST(CountDownLatchTest, LatchAtZeroOrBelowDoesNotBlock) {
    for (int count : {0, -2}) {
        CountDownLatch latch(count);
        // Must return at once, as nobody counts this latch down.
        latch.wait();
    }
    CountDownLatch latch(1);
    latch.countDown();
    latch.countDown();  // below zero stays open
    latch.wait();
}

}  // namespace
