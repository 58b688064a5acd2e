// The framework start-up: it records the main thread, schedules the event drain every
// frame and the memory monitor every 15 seconds, and starts the process-wide network
// pool, whose workers then answer requests.
#include "httpserver/LoopbackHttpServer.h"
#include "net/CommonInit.h"
#include "net/NetMan.h"
#include "net/RecordingHandler.h"
#include "platform/MemoryMonitor.h"
#include "runtime/EventDispatchQueue.h"
#include "runtime/Thread.h"

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(CommonInitTest, SchedulesTheEventDrainAndStartsTheNetworkPool) {
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    engine::Scheduler* scheduler = director->getScheduler();
    LoopbackHttpServer server;
    server.route("/ok", HttpReply::text(200, "up"));

    std::thread([] { Thread::recordMainThreadId(); }).join();  // some other thread first
    ASSERT_TRUE(CommonInit());

    EXPECT_TRUE(Thread::isInMainThread());
    EXPECT_TRUE(scheduler->isUpdateScheduled(EventDispatchQueue::getInstance()));
    EXPECT_TRUE(scheduler->isScheduled(kMemoryMonitorKey, MemoryMonitor::getInstance()));
    EXPECT_FALSE(scheduler->isTargetPaused(MemoryMonitor::getInstance()));
    RecordingHandler handler;
    ASSERT_TRUE(NetMan::getInstance()->get(server.url("/ok"), &handler, 10, 2));
    const auto outcomes = handler.waitForOutcomes(1);
    EXPECT_TRUE(outcomes[0].succeeded);
    EXPECT_NE(outcomes[0].thread, std::this_thread::get_id());

    NetMan::getInstance()->stop();
    EventDispatchQueue::getInstance()->unscheduleUpdate(*scheduler);
    director->reset();
}

}  // namespace
