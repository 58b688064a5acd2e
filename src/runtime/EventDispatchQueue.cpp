// Drain of worker events on the main thread.
#include "runtime/EventDispatchQueue.h"

#include "runtime/Event.h"
#include "runtime/EventDispatcher.h"

#include "engine/base/Scheduler.h"

// Workers append events under the mutex and then call the wake hook; the main thread's update()
// delivers them in order and ends each by deleting it or signalling its blocked worker, as the
// entry's owned flag says.
EventDispatchQueue* EventDispatchQueue::getInstance() {
    static EventDispatchQueue* instance = new EventDispatchQueue();
    return instance;
}

void EventDispatchQueue::add(EventDispatcher* dispatcher, Event* event) {
    {
        ScopedMutex guard(mutex_);
        pending_.push_back({dispatcher, event, false});
    }
    if (wake_) wake_();
}

void EventDispatchQueue::post(EventDispatcher* dispatcher, std::unique_ptr<Event> event) {
    {
        ScopedMutex guard(mutex_);
        // From release() until update() deletes it, only this raw pointer holds the event.
        pending_.push_back({dispatcher, event.release(), true});
    }
    if (wake_) wake_();
}

void EventDispatchQueue::update(float) {
    ScopedMutex guard(mutex_);
    while (!pending_.empty()) {
        // Copied, because pop_front() destroys the element a reference would name.
        const auto entry = pending_.front();
        pending_.pop_front();
        entry.dispatcher->deliver(entry.event);
        if (entry.owned) {
            // Deleting a URLLoader's final posted event also deletes the loader, which is
            // entry.dispatcher, so neither may be used after this.
            delete entry.event;
        } else {
            entry.event->handled.broadcast();  // the worker may destroy the event from here on
        }
    }
}

size_t EventDispatchQueue::pendingCount() {
    ScopedMutex guard(mutex_);
    return pending_.size();
}

void EventDispatchQueue::scheduleUpdate(engine::Scheduler& scheduler, int priority) {
    scheduler.scheduleUpdate([this](float dt) { update(dt); }, this, priority, false);
    scheduler.setWakeTest(this, [this] { return pendingCount() > 0; });
}

void EventDispatchQueue::unscheduleUpdate(engine::Scheduler& scheduler) {
    scheduler.unscheduleUpdate(this);
    scheduler.setWakeTest(this, nullptr);
}
