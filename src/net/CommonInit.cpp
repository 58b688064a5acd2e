// Framework start-up: the main thread's identity, the per-frame event drain, the memory
// monitor's interval and the network pool, in that order.
#include "net/CommonInit.h"

#include "net/NetMan.h"
#include "platform/MemoryMonitor.h"
#include "runtime/EventDispatchQueue.h"
#include "runtime/Thread.h"

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"

const char* const kMemoryMonitorKey = "MemoryMonitor::update";

bool CommonInit() {
    Thread::recordMainThreadId();
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    EventDispatchQueue::getInstance()->scheduleUpdate(*scheduler, 0);
    MemoryMonitor* monitor = MemoryMonitor::getInstance();
    scheduler->schedule([monitor](float dt) { monitor->update(dt); }, monitor,
                        MemoryMonitor::kUpdateInterval, false, kMemoryMonitorKey);
    return NetMan::getInstance()->init();
}
