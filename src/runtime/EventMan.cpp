// The shared dispatcher.
#include "runtime/EventMan.h"

#include "runtime/Event.h"

EventMan* EventMan::getInstance() {
    static EventMan* instance = new EventMan();
    return instance;
}

void EventMan::dispatchEventWithType(const char* type) {
    // A stack event suffices even on a worker, since dispatchEvent() returns only after delivery.
    Event event(type);
    dispatchEvent(&event);
}
