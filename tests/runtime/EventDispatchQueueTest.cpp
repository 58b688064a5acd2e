// Events dispatched from worker threads: delivered on the main thread during its frame
// drain, in the order queued, with each worker held until its event was delivered.
#include "runtime/Event.h"
#include "runtime/EventDispatchQueue.h"
#include "runtime/EventDispatcher.h"
#include "runtime/Thread.h"

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"

#include <gtest/gtest.h>
#include "support/BoundedWait.h"

#include <atomic>
#include <chrono>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Checks that an event dispatched on a worker is queued and holds that worker until a main-loop
// frame delivers it, while a dispatch on the main thread reaches its listeners directly. The
// fixture puts the queue on the director's scheduler, so runFrame() is what drains it. With
// workers, a test has to see the event queued or keep running frames, and join only after
// delivery, since a join before the frame would wait for a worker that waits for the frame. The
// number in each event lets Recorder tell which sender it came from.
struct NumberedEvent : Event {
    explicit NumberedEvent(int number) : Event("kEventTypeNumbered"), number(number) {}
    int number;
};

// Main-thread handler: records what arrived, where, and whether the sender was still
// blocked at that moment.
class Recorder : public EventListener {
public:
    std::vector<int> numbers;
    std::vector<bool> onMainThread;
    std::vector<EventDispatcher*> targets;
    std::vector<bool> senderStillBlocked;
    // Indexed by event number, so numbers must stay within 0 to 2. A null entry means the sender
    // is not tracked, and its event is recorded as not blocked.
    const std::atomic<bool>* senderReturned[3] = {nullptr, nullptr, nullptr};

    void onNumbered(Event* event) {
        // The cast holds because the tests dispatch only NumberedEvent objects under this event
        // type.
        auto* numbered = static_cast<NumberedEvent*>(event);
        numbers.push_back(numbered->number);
        onMainThread.push_back(Thread::isInMainThread());
        targets.push_back(event->target);
        const auto* returned = senderReturned[numbered->number];
        // The sender sets its flag after dispatchEvent() returns, so finding it set during
        // delivery would prove the sender was let go too early.
        senderStillBlocked.push_back(returned != nullptr && !returned->load());
    }
};

class EventDispatchQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Makes the thread running the test the main one, as it is also the thread that calls
        // runFrame().
        Thread::recordMainThreadId();
        director()->reset();
        director()->startAnimation();
        EventDispatchQueue::getInstance()->scheduleUpdate(*director()->getScheduler());
    }
    void TearDown() override {
        // The queue and the director are singletons that outlive the test, so the registration
        // made in SetUp is undone here.
        EventDispatchQueue::getInstance()->unscheduleUpdate(*director()->getScheduler());
        director()->reset();
    }

    static engine::Director* director() { return engine::Director::getInstance(); }
    // One frame of the main loop, whose scheduler tick drains the queue.
    static void runFrame() { director()->mainLoop(); }

    // Runs no frames while it waits, so nothing drains the queue meanwhile and the count can only
    // be reached by workers dispatching.
    static void waitForPending(size_t count) {
        bounded_wait::until(
            [&] { return EventDispatchQueue::getInstance()->pendingCount() >= count; },
            std::to_string(count) + " queued events");
    }
};

TEST_F(EventDispatchQueueTest, EventsFromTwoWorkersArriveOnMainThreadInQueueOrder) {
    EventDispatcher dispatcher;
    Recorder recorder;
    dispatcher.addEventListener("kEventTypeNumbered", &recorder,
                                eventHandler(&Recorder::onNumbered), 0);
    std::atomic<bool> returned1{false}, returned2{false};
    recorder.senderReturned[1] = &returned1;
    recorder.senderReturned[2] = &returned2;

    std::thread worker1([&] {
        NumberedEvent event(1);
        dispatcher.dispatchEvent(&event);
        returned1 = true;
    });
    // The second worker starts only once event 1 is queued. Started together, either could be
    // first and the expected order 1, 2 would be down to chance.
    waitForPending(1);
    std::thread worker2([&] {
        NumberedEvent event(2);
        dispatcher.dispatchEvent(&event);
        returned2 = true;
    });
    waitForPending(2);

    // Nothing is delivered before the frame, and both workers are still blocked.
    EXPECT_TRUE(recorder.numbers.empty());
    EXPECT_FALSE(returned1);
    EXPECT_FALSE(returned2);

    // A single frame has to deliver both events, or one of the joins below would never return.
    runFrame();
    worker1.join();
    worker2.join();

    EXPECT_EQ(recorder.numbers, (std::vector<int>{1, 2}));
    EXPECT_EQ(recorder.onMainThread, (std::vector<bool>{true, true}));
    EXPECT_EQ(recorder.senderStillBlocked, (std::vector<bool>{true, true}));
    EXPECT_EQ(recorder.targets, (std::vector<EventDispatcher*>{&dispatcher, &dispatcher}));
    EXPECT_TRUE(returned1);
    EXPECT_TRUE(returned2);
    EXPECT_EQ(EventDispatchQueue::getInstance()->pendingCount(), 0u);
}

TEST_F(EventDispatchQueueTest, OneEventObjectDispatchedTwiceWaitsForBothDeliveries) {
    EventDispatcher dispatcher;
    Recorder recorder;
    dispatcher.addEventListener("kEventTypeNumbered", &recorder,
                                eventHandler(&Recorder::onNumbered), 0);
    std::atomic<size_t> deliveredAfterSecond{0};
    std::atomic<bool> done{false};
    // The main thread holds this for a whole frame, and the worker takes it only after both
    // dispatches. Holding it across a dispatch would deadlock: the worker would wait for a frame
    // that waits for the lock.
    std::mutex numbersLock;  // the worker reads the count the main thread writes
    std::thread worker([&] {
        NumberedEvent event(0);
        dispatcher.dispatchEvent(&event);
        dispatcher.dispatchEvent(&event);
        std::lock_guard<std::mutex> guard(numbersLock);
        deliveredAfterSecond = recorder.numbers.size();
        done = true;
    });
    // The second dispatch starts only after the first was delivered, so one frame may not be
    // enough and frames run until the worker is done.
    bounded_wait::untilOrAbort([&] { return done.load(); }, "the worker's second dispatch",
                               [&] {
                                   {
                                       std::lock_guard<std::mutex> guard(numbersLock);
                                       runFrame();
                                   }
                                   // Sleeps outside the lock so the worker gets a chance to take
                                   // it between frames.
                                   std::this_thread::sleep_for(std::chrono::milliseconds(1));
                               });
    worker.join();
    // If the second dispatch had returned on the strength of the first delivery, the worker could
    // have counted only 1 here.
    EXPECT_EQ(deliveredAfterSecond, 2u);
}

// A host drawing on request is woken by the worker and asked for a frame at once while
// an event waits, and for none of the queue's while it is empty.
TEST_F(EventDispatchQueueTest, AWaitingEventWakesTheHostAndAsksForAFrame) {
    const double never = std::numeric_limits<double>::infinity();
    EventDispatchQueue* queue = EventDispatchQueue::getInstance();
    const engine::Scheduler* scheduler = director()->getScheduler();
    // Atomic because the hook adds to it on the worker's thread while the test reads it on the
    // main one.
    std::atomic<int> wakes{0};
    queue->setWakeHook([&wakes] { ++wakes; });
    runFrame();
    EXPECT_EQ(scheduler->secondsUntilNextCall(), never) << "an empty queue waits";
    EventDispatcher dispatcher;
    Recorder recorder;
    dispatcher.addEventListener("kEventTypeNumbered", &recorder,
                                eventHandler(&Recorder::onNumbered), 0);
    std::thread worker([&] {
        NumberedEvent event(1);
        dispatcher.dispatchEvent(&event);
    });
    waitForPending(1);
    // Zero means a frame is due now; infinity, as before the dispatch, means nothing is scheduled
    // to need one.
    EXPECT_EQ(scheduler->secondsUntilNextCall(), 0.0) << "an event waits";
    runFrame();
    worker.join();
    // The hook refers to the local counter and the queue outlives this test, so it is removed
    // before the counter goes, and after the join, when the worker can no longer call it.
    queue->setWakeHook(nullptr);
    // One event gives exactly one wake, and the frame that delivers it adds none.
    EXPECT_EQ(wakes, 1);
    EXPECT_EQ(recorder.numbers, (std::vector<int>{1}));
    EXPECT_EQ(scheduler->secondsUntilNextCall(), never);
}

TEST_F(EventDispatchQueueTest, MainThreadDispatchDeliversAtOnceWithoutTheQueue) {
    EventDispatcher dispatcher;
    Recorder recorder;
    dispatcher.addEventListener("kEventTypeNumbered", &recorder,
                                eventHandler(&Recorder::onNumbered), 0);
    // No frame runs in this test, so the recorded number can only come from a direct call. Queuing
    // here would block the one thread able to drain the queue.
    NumberedEvent event(0);
    dispatcher.dispatchEvent(&event);
    EXPECT_EQ(recorder.numbers, (std::vector<int>{0}));
    EXPECT_EQ(EventDispatchQueue::getInstance()->pendingCount(), 0u);
}

}  // namespace
