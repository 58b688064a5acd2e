// The process-wide dispatcher for events that have no natural owner.
#pragma once

#include "runtime/EventDispatcher.h"

class EventMan : public EventDispatcher {
public:
    // Created on first use and kept until the process ends.
    static EventMan* getInstance();

    // Dispatches a plain Event of `type` through this dispatcher.
    void dispatchEventWithType(const char* type);

private:
    EventMan() = default;
};
