// Listener table maintenance and delivery. Empty priority and type entries are erased,
// so the table holds a type only while it has a listener.
#include "runtime/EventDispatcher.h"

#include "runtime/Event.h"
#include "runtime/EventDispatchQueue.h"
#include "runtime/Thread.h"

void EventDispatcher::addEventListener(const std::string& type, EventListener* listener,
                                       EventHandler handler, int32_t priority) {
    ListenerMap& entries = listeners_[type][priority];
    auto range = entries.equal_range(listener);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second == handler) {
            return;
        }
    }
    // Inserting at the end of the listener's range keeps its insertion order.
    entries.emplace_hint(range.second, listener, handler);
}

void EventDispatcher::removeEventListener(const std::string& type, EventListener* listener,
                                          EventHandler handler, int32_t priority) {
    auto typeIt = listeners_.find(type);
    if (typeIt == listeners_.end()) {
        return;
    }
    auto priorityIt = typeIt->second.find(priority);
    if (priorityIt == typeIt->second.end()) {
        return;
    }
    ListenerMap& entries = priorityIt->second;
    auto range = entries.equal_range(listener);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second == handler) {
            entries.erase(it);
            break;
        }
    }
    if (entries.empty()) {
        typeIt->second.erase(priorityIt);
    }
    if (typeIt->second.empty()) {
        listeners_.erase(typeIt);
    }
}

void EventDispatcher::removeAllForListener(EventListener* listener) {
    for (auto typeIt = listeners_.begin(); typeIt != listeners_.end();) {
        PriorityMap& priorities = typeIt->second;
        for (auto priorityIt = priorities.begin(); priorityIt != priorities.end();) {
            priorityIt->second.erase(listener);
            priorityIt = priorityIt->second.empty() ? priorities.erase(priorityIt) : ++priorityIt;
        }
        typeIt = priorities.empty() ? listeners_.erase(typeIt) : ++typeIt;
    }
}

void EventDispatcher::removeAllListeners() {
    listeners_.clear();
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    return listeners_.count(type) != 0;
}

void EventDispatcher::dispatchEvent(Event* event) {
    // Until the main thread is recorded there are no workers (they start after it), so
    // the caller is the main thread: deliver directly rather than wait on a queue that
    // nobody drains yet.
    if (Thread::isInMainThread() || !Thread::hasMainThreadId()) {
        deliver(event);
        return;
    }
    // The signal is manual-reset: clear it so an event object dispatched before does
    // not release this wait ahead of its delivery.
    event->handled.reset();
    EventDispatchQueue::getInstance()->add(this, event);
    event->handled.wait(0);
}

void EventDispatcher::postEvent(std::unique_ptr<Event> event) {
    if (Thread::isInMainThread() || !Thread::hasMainThreadId()) {
        deliver(event.get());
        return;
    }
    EventDispatchQueue::getInstance()->post(this, std::move(event));
}

void EventDispatcher::deliver(Event* event) {
    auto typeIt = listeners_.find(event->type);
    if (typeIt == listeners_.end()) {
        return;
    }
    // A snapshot: listeners added during delivery are not called for this event, and
    // those removed during it are still called when they come later in the snapshot.
    const PriorityMap snapshot = typeIt->second;
    event->target = this;
    for (const auto& priority : snapshot) {
        for (const auto& entry : priority.second) {
            entry.second(entry.first, event);
        }
    }
}
