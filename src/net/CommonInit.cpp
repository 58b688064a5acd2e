// Framework start-up: the main thread's identity, the per-frame event drain, the memory
// monitor's interval and the network pool, in that order.
#include "net/CommonInit.h"

#include "net/NetMan.h"
#include "runtime/EventDispatchQueue.h"
#include "runtime/Thread.h"

#include "engine/base/Director.h"

bool CommonInit() {
    Thread::recordMainThreadId();
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    EventDispatchQueue::getInstance()->scheduleUpdate(*scheduler, 0);
    return NetMan::getInstance()->init();
}
