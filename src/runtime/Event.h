// A string-typed event. Subclasses add payload fields; a type string always comes with
// the same event class, which is what makes a handler's downcast valid. The creator owns
// the event; it usually lives on the dispatching thread's stack until dispatch returns.
#pragma once

#include "runtime/Signal.h"

#include <string>

class EventDispatcher;

class Event {
public:
    explicit Event(const std::string& type) : type(type) {}
    virtual ~Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    const std::string type;
    // The dispatcher that delivered the event; null until a delivery begins.
    EventDispatcher* target = nullptr;
    // Broadcast when a delivery through the main-thread queue has finished.
    Signal handled{false};
};
