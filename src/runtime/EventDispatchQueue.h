// The hand-off of events from worker threads to the main thread. A worker's
// dispatchEvent() appends (dispatcher, event) here and blocks on the event's `handled`
// signal; the main thread drains the queue once per frame in update(), delivering each
// event and then releasing its worker. The queue does not own those events; events a
// worker posts without waiting are owned by the queue and destroyed after delivery. Its drain asks
// for frames only while events wait, and a worker adding one calls the wake hook, so a
// host that draws on request is woken for it instead of drawing every frame.
#pragma once

#include "runtime/Mutex.h"

#include <deque>
#include <functional>
#include <memory>
#include <utility>

namespace engine {
class Scheduler;
}

class Event;
class EventDispatcher;

class EventDispatchQueue {
public:
    // The process-wide queue, created on first use and kept until the process ends.
    static EventDispatchQueue* getInstance();

    // Appends the pair; called by a worker's dispatchEvent().
    void add(EventDispatcher* dispatcher, Event* event);
    // Appends an event the queue owns (a worker's postEvent()): delivered in turn like
    // the others, then destroyed instead of signalled.
    void post(EventDispatcher* dispatcher, std::unique_ptr<Event> event);
    // Main thread, once per frame: delivers every queued event in the order added and
    // broadcasts each event's `handled` signal after its delivery. The mutex is held for
    // the whole drain, so workers dispatching meanwhile are added after it ends.
    void update(float dt);
    // Registers update() with the engine scheduler as a per-frame update of this queue
    // at `priority`, not paused (the framework start-up does this on the main thread);
    // it wants frames only while events wait.
    void scheduleUpdate(engine::Scheduler& scheduler, int priority = 0);
    // Removes that registration.
    void unscheduleUpdate(engine::Scheduler& scheduler);
    // Number of events waiting (for diagnostics and tests).
    size_t pendingCount();
    // Called on the worker's thread after each add, with no lock held: the host is asked
    // for a frame to deliver it. Set on the main thread before workers start; null: none.
    void setWakeHook(std::function<void()> wake) { wake_ = std::move(wake); }

private:
    EventDispatchQueue() = default;

    struct Pending {
        EventDispatcher* dispatcher;
        Event* event;
        bool owned;  // posted: destroyed after delivery, nobody waits on it
    };
    std::deque<Pending> pending_;
    Mutex mutex_;
    std::function<void()> wake_;
};
