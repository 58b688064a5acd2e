// A stored reference to a reference-counted engine object. A RefPtr retains what it is
// given and releases it when it lets go (reset, reassignment, destruction); copying
// retains once more and moving hands the reference over without touching the count. It
// never adopts: the creator's own reference (or the autorelease pool's) stays where it
// was, so a RefPtr can be built from any raw pointer a factory or getter returns.
// Factories keep returning raw autoreleased pointers; RefPtr is for what an object keeps.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

namespace engine {

template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* object) : object_(object) { retainHeld(); }
    RefPtr(const RefPtr& other) : object_(other.object_) { retainHeld(); }
    RefPtr(RefPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    // From a RefPtr to a derived class.
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    RefPtr(const RefPtr<U>& other) : object_(other.get()) {
        retainHeld();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    RefPtr(RefPtr<U>&& other) noexcept : object_(other.detach()) {}

    ~RefPtr() { releaseHeld(); }

    RefPtr& operator=(const RefPtr& other) {
        reset(other.object_);
        return *this;
    }
    RefPtr& operator=(RefPtr&& other) noexcept {
        if (this != &other) {
            T* previous = std::exchange(object_, std::exchange(other.object_, nullptr));
            if (previous) previous->release();
        }
        return *this;
    }
    RefPtr& operator=(T* object) {
        reset(object);
        return *this;
    }
    RefPtr& operator=(std::nullptr_t) {
        reset();
        return *this;
    }

    // Holds object instead (retained first, so resetting to what is held is safe).
    void reset(T* object = nullptr) {
        if (object) object->retain();
        T* previous = std::exchange(object_, object);
        if (previous) previous->release();
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }

    // Gives up the reference without releasing it (for moves between RefPtr types).
    [[nodiscard]] T* detach() { return std::exchange(object_, nullptr); }

private:
    void retainHeld() {
        if (object_) object_->retain();
    }
    void releaseHeld() {
        if (object_) object_->release();
    }

    T* object_ = nullptr;
};

template <class T, class U>
bool operator==(const RefPtr<T>& a, const RefPtr<U>& b) {
    return a.get() == b.get();
}
template <class T, class U>
bool operator!=(const RefPtr<T>& a, const RefPtr<U>& b) {
    return a.get() != b.get();
}
template <class T, class U>
bool operator==(const RefPtr<T>& a, const U* b) {
    return a.get() == b;
}
template <class T, class U>
bool operator!=(const RefPtr<T>& a, const U* b) {
    return a.get() != b;
}
template <class T, class U>
bool operator==(const U* a, const RefPtr<T>& b) {
    return a == b.get();
}
template <class T, class U>
bool operator!=(const U* a, const RefPtr<T>& b) {
    return a != b.get();
}
template <class T>
bool operator==(const RefPtr<T>& a, std::nullptr_t) {
    return !a;
}
template <class T>
bool operator!=(const RefPtr<T>& a, std::nullptr_t) {
    return static_cast<bool>(a);
}

}  // namespace engine
