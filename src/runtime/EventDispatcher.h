// Publish-subscribe by event type. Listeners register a handler for a type at a
// priority; delivery walks a snapshot of the type's registrations, highest priority
// first, then ascending listener address, then (for one listener) insertion order.
// Delivery always happens on the main thread: dispatchEvent() from another thread hands
// the event to the EventDispatchQueue and blocks until the main thread has delivered it.
// The listener table is main-thread only and unlocked.
#pragma once

#include "runtime/EventListener.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class Event;

class EventDispatcher {
public:
    using ListenerMap = std::multimap<EventListener*, EventHandler>;
    using PriorityMap = std::map<int32_t, ListenerMap, std::greater<int32_t>>;
    using ListenerTable = std::map<std::string, PriorityMap>;

    EventDispatcher() = default;
    virtual ~EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Registers (listener, handler) for `type` at `priority`; a pair already registered
    // there is not added twice. The listener is not owned and must outlive its
    // registrations and every delivery in progress.
    void addEventListener(const std::string& type, EventListener* listener, EventHandler handler,
                          int32_t priority);
    void removeEventListener(const std::string& type, EventListener* listener, EventHandler handler,
                             int32_t priority);
    void removeAllForListener(EventListener* listener);
    void removeAllListeners();

    // Delivers `event` to the listeners of its type (see the file comment). The caller
    // owns the event and keeps it alive until this returns.
    void dispatchEvent(Event* event);
    // Delivers `event` as dispatchEvent does, without waiting: on the main thread at once,
    // from any other thread through the queue, in the same order as every dispatched or
    // posted event, the calling thread going on at once. The queue owns the event and
    // destroys it on the main thread after its delivery.
    void postEvent(std::unique_ptr<Event> event);

    // Whether any listener is registered for `type`.
    bool hasEventListener(const std::string& type) const;
    const ListenerTable& getListenerTable() const { return listeners_; }

private:
    friend class EventDispatchQueue;
    // Delivers on the calling thread, which is the main thread.
    void deliver(Event* event);

    ListenerTable listeners_;
};
