// Intrusive reference counting shared by every engine object. An object starts with one
// reference owned by its creator; autorelease() hands that reference to the per-frame
// pool, which the Director drains at the end of every frame. Parents retain children,
// so a factory-made node lives exactly as long as something holds it.
#pragma once

#include <functional>
#include <type_traits>
#include <utility>

namespace engine {

class Ref {
public:
    virtual ~Ref();

    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    // Drops one reference; the object deletes itself when the last one goes.
    void release();
    // Queues one release for the end of the current frame; returns this.
    Ref* autorelease();
    unsigned getReferenceCount() const { return referenceCount_; }

protected:
    Ref() = default;

private:
    unsigned referenceCount_ = 1;
};

// Builds objects for createAutoreleased. A class whose constructor is not public names
// it a friend, so that factories stay the only way to make one.
class RefFactory {
    template <class T, class... Args>
    friend T* createAutoreleased(Args&&... args);

    template <class T>
    static T* construct() {
        return new T();
    }
};

namespace detail {

template <class T>
bool initialise(T& object) {
    return object.init();
}

// The first argument is the initialiser when it can be called with the object and the
// remaining arguments (a member function such as &Sprite::initWithFile, or a lambda taking
// T&); otherwise every argument goes to init().
template <class T, class First, class... Rest>
bool initialise(T& object, First&& first, Rest&&... rest) {
    if constexpr (std::is_invocable_r_v<bool, First, T&, Rest...>) {
        return std::invoke(std::forward<First>(first), object, std::forward<Rest>(rest)...);
    } else {
        return object.init(std::forward<First>(first), std::forward<Rest>(rest)...);
    }
}

}  // namespace detail

// The one factory path: constructs a T, initialises it and hands the creator's reference
// to the autorelease pool. A failed initialisation drops the object and returns null.
//   createAutoreleased<Node>()                                  calls init()
//   createAutoreleased<LayerColor>(color)                       calls init(color)
//   createAutoreleased<Sprite>(&Sprite::initWithFile, name)     calls initWithFile(name)
//   createAutoreleased<Layer>([](Layer& l) { return ...; })     calls the lambda
// A lambda written inside a member of T may call T's private initialisers.
template <class T, class... Args>
T* createAutoreleased(Args&&... args) {
    T* object = RefFactory::construct<T>();
    if (!detail::initialise(*object, std::forward<Args>(args)...)) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

}  // namespace engine
