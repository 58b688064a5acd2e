// The member-function pointer type of menu callbacks: a target object plus one of its
// methods taking the sender. menuHandler(&MyLayer::menuStartCallback) converts a derived
// class's method to it.
#pragma once

#include <type_traits>

#include "engine/base/Ref.h"

namespace engine {

using MenuHandler = void (Ref::*)(Ref* sender);

template <class T>
MenuHandler menuHandler(void (T::*method)(Ref*)) {
    static_assert(std::is_base_of<Ref, T>::value, "menu targets derive from Ref");
    return static_cast<MenuHandler>(method);
}

// Calls handler on target with sender; does nothing when either is null.
inline void invokeMenuHandler(Ref* target, MenuHandler handler, Ref* sender) {
    if (target && handler) (target->*handler)(sender);
}

}  // namespace engine
