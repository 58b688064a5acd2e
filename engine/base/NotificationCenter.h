// Named notifications delivered synchronously to observers on the main thread. An observer
// is a target with a method (or a callback) registered for a name, optionally only for
// posts carrying one object. Observers are not retained: remove them before they die.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

using NotificationHandler = void (Ref::*)(Ref* object);

class NotificationCenter {
public:
    static NotificationCenter* getInstance();

    // A second registration of the same target and name is ignored. With a non-null
    // object the observer hears only posts of that object.
    void addObserver(Ref* target, NotificationHandler handler, const std::string& name,
                     Ref* object = nullptr);
    // The callback form; owner identifies the registration for removal.
    void addObserver(const void* owner, const std::string& name,
                     std::function<void(Ref* object)> callback, Ref* object = nullptr);
    void removeObserver(const void* target, const std::string& name);
    // Removes every registration of the target; returns how many there were.
    int removeAllObservers(const void* target);
    bool hasObserver(const void* target, const std::string& name) const;

    // Observers added while posting hear the next post; observers removed while posting
    // hear nothing more.
    void postNotification(const std::string& name, Ref* object = nullptr);

private:
    struct Observer {
        const void* target = nullptr;
        Ref* refTarget = nullptr;
        NotificationHandler handler = nullptr;
        std::function<void(Ref*)> callback;
        std::string name;
        Ref* object = nullptr;
        bool removed = false;
    };
    NotificationCenter() = default;
    void add(std::shared_ptr<Observer> observer);

    std::vector<std::shared_ptr<Observer>> observers_;
};

}  // namespace engine
