// Observer registry and synchronous delivery over a snapshot of the observers.
#include "engine/base/NotificationCenter.h"

#include <algorithm>

namespace engine {

// Keeps observers in registration order and calls those that match a posted name and object. Both
// addObserver() forms build a shared record and hand it to add(), which drops duplicates. Posting
// walks a copy of the list, and the removed flag in the shared records tells that walk about
// removals made meanwhile.
NotificationCenter* NotificationCenter::getInstance() {
    static NotificationCenter center;
    return &center;
}

void NotificationCenter::add(std::shared_ptr<Observer> observer) {
    // Only target and name are compared, so a repeat with another handler or object is dropped and
    // the first registration stays as it was.
    if (hasObserver(observer->target, observer->name)) return;
    observers_.push_back(std::move(observer));
}

void NotificationCenter::addObserver(Ref* target, NotificationHandler handler,
                                     const std::string& name, Ref* object) {
    if (!target || !handler) return;
    auto observer = std::make_shared<Observer>();
    observer->target = target;
    observer->refTarget = target;
    observer->handler = handler;
    observer->name = name;
    observer->object = object;
    add(std::move(observer));
}

void NotificationCenter::addObserver(const void* owner, const std::string& name,
                                     std::function<void(Ref*)> callback, Ref* object) {
    if (!callback) return;
    auto observer = std::make_shared<Observer>();
    observer->target = owner;
    observer->callback = std::move(callback);
    observer->name = name;
    observer->object = object;
    add(std::move(observer));
}

void NotificationCenter::removeObserver(const void* target, const std::string& name) {
    auto it = std::find_if(observers_.begin(), observers_.end(),
                           [&](const auto& o) { return o->target == target && o->name == name; });
    if (it == observers_.end()) return;
    (*it)->removed = true;
    // Erasing alone would not reach a snapshot being walked; the flag set above does, since both
    // lists point to the same record.
    observers_.erase(it);
}

int NotificationCenter::removeAllObservers(const void* target) {
    int count = 0;
    for (auto it = observers_.begin(); it != observers_.end();) {
        if ((*it)->target == target) {
            (*it)->removed = true;
            it = observers_.erase(it);
            ++count;
        } else {
            ++it;
        }
    }
    return count;
}

bool NotificationCenter::hasObserver(const void* target, const std::string& name) const {
    return std::any_of(observers_.begin(), observers_.end(),
                       [&](const auto& o) { return o->target == target && o->name == name; });
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    // Callbacks may change observers_, which would invalidate an iterator into it. The copy also
    // keeps a callback alive while it runs, even if it removes its own registration.
    const std::vector<std::shared_ptr<Observer>> snapshot = observers_;
    for (const auto& observer : snapshot) {
        if (observer->removed || observer->name != name) continue;
        // An observer registered for one object also skips posts that carry none.
        if (observer->object && observer->object != object) continue;
        if (observer->callback) {
            observer->callback(object);
        } else {
            (observer->refTarget->*(observer->handler))(object);
        }
    }
}

}  // namespace engine
