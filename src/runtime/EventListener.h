// Base of every object that receives events. Handlers are member functions of classes
// derived from EventListener taking Event*; they are stored as pointers to members of
// EventListener (use eventHandler(&MyClass::onSomething) to form one).
#pragma once

#include <type_traits>

class Event;

class EventListener {
public:
    virtual ~EventListener() = default;
    virtual void handle(Event*) {}
};

using EventHandler = void (EventListener::*)(Event*);

template <class T>
EventHandler eventHandler(void (T::*handler)(Event*)) {
    static_assert(std::is_base_of<EventListener, T>::value, "handlers belong to listeners");
    return static_cast<EventHandler>(handler);
}
