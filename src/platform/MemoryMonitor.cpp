// The memory monitor: a process-wide object for the framework's 15-second tick. Nothing
// measures memory yet, so its operations leave its (owned) set of listeners empty.
#include "platform/MemoryMonitor.h"

MemoryMonitor* MemoryMonitor::getInstance() {
    // Never released: the monitor lives as long as the process, like every manager.
    static MemoryMonitor* const instance = new MemoryMonitor();
    return instance;
}

MemoryMonitor::~MemoryMonitor() {
    for (MemoryEventListener* listener : listeners_) delete listener;
}

void MemoryMonitor::registerEventListener(MemoryEventListener*) {}

void MemoryMonitor::removeEventListener(MemoryEventListener*) {}

void MemoryMonitor::update(float) {}
