// The memory monitor of the framework start-up: a process-wide engine object whose
// update(float) the start-up schedules every 15 seconds. It keeps the listeners that
// would hear of memory pressure and deletes them when it is destroyed; nothing measures
// memory yet, so registering and removing listeners and the tick itself do nothing and
// the set of listeners stays empty.
#pragma once

#include "engine/base/Ref.h"

#include <set>

// Told of memory pressure. Owned by the monitor once registered.
class MemoryEventListener {
public:
    virtual ~MemoryEventListener() = default;
    virtual void onMemoryEvent() = 0;
};

class MemoryMonitor : public engine::Ref {
public:
    // Seconds between two ticks as the framework start-up schedules them.
    static constexpr float kUpdateInterval = 15.0f;

    // The one monitor, made on first use and kept for the process.
    static MemoryMonitor* getInstance();

    ~MemoryMonitor() override;

    // No effect: the listener is not kept, so the caller still owns it.
    void registerEventListener(MemoryEventListener* listener);
    // No effect.
    void removeEventListener(MemoryEventListener* listener);
    // The scheduled tick; no effect.
    void update(float dt);

    // How many listeners the monitor holds (always 0).
    size_t listenerCount() const { return listeners_.size(); }

private:
    MemoryMonitor() = default;

    std::set<MemoryEventListener*> listeners_;  // owned
};
