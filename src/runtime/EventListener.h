// Base of every object that receives events, and the handler a dispatcher stores for
// it. A handler is a member function of a class derived from EventListener, taking
// Event*; eventHandler(&MyClass::onSomething) forms one.
//
// The handler keeps the member function as a member of its own class together with a
// call that converts the stored EventListener* back to that class before calling it.
// So a listener whose EventListener base is not its first base (an engine node that
// also listens) is called on the right object with the right type, which a member
// pointer cast to EventListener cannot promise.
#pragma once

#include <cstring>
#include <type_traits>

class Event;

class EventListener {
public:
    virtual ~EventListener() = default;
    virtual void handle(Event*) {}
};

class EventHandler {
public:
    EventHandler() = default;

    // Calls the handler on `listener`, which must be of the class it was formed for.
    void operator()(EventListener* listener, Event* event) const {
        if (call_) call_(listener, member_, event);
    }
    explicit operator bool() const { return call_ != nullptr; }

    // Two handlers are equal when they call the same member function of the same class.
    bool operator==(const EventHandler& other) const {
        return call_ == other.call_ && std::memcmp(member_, other.member_, sizeof member_) == 0;
    }
    bool operator!=(const EventHandler& other) const { return !(*this == other); }

    template <class T>
    static EventHandler of(void (T::*handler)(Event*)) {
        static_assert(std::is_base_of<EventListener, T>::value, "handlers belong to listeners");
        static_assert(sizeof handler <= kMemberBytes, "member function pointer too large");
        EventHandler made;
        if (!handler) return made;
        std::memcpy(made.member_, &handler, sizeof handler);
        made.call_ = &callAs<T>;
        return made;
    }

private:
    // Room for a member function pointer of any class without virtual bases.
    static constexpr size_t kMemberBytes = 2 * sizeof(void*);
    using Call = void (*)(EventListener*, const unsigned char*, Event*);

    template <class T>
    static void callAs(EventListener* listener, const unsigned char* member, Event* event) {
        void (T::*handler)(Event*);
        std::memcpy(&handler, member, sizeof handler);
        (static_cast<T*>(listener)->*handler)(event);
    }

    Call call_ = nullptr;
    alignas(void*) unsigned char member_[kMemberBytes] = {};
};

template <class T>
EventHandler eventHandler(void (T::*handler)(Event*)) {
    return EventHandler::of<T>(handler);
}
