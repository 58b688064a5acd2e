// The memory monitor: one object for the process whose operations keep no listener, so
// a listener handed to it stays its caller's.
#include <gtest/gtest.h>

#include "platform/MemoryMonitor.h"

namespace {

class CountingListener : public MemoryEventListener {
public:
    void onMemoryEvent() override { ++events; }
    int events = 0;
};

TEST(MemoryMonitorTest, IsOneObjectThatKeepsNoListener) {
    MemoryMonitor* monitor = MemoryMonitor::getInstance();
    EXPECT_EQ(MemoryMonitor::getInstance(), monitor);

    CountingListener listener;  // freed here, never by the monitor
    monitor->registerEventListener(&listener);
    monitor->update(MemoryMonitor::kUpdateInterval);
    EXPECT_EQ(monitor->listenerCount(), 0u);
    EXPECT_EQ(listener.events, 0);
    monitor->removeEventListener(&listener);
    EXPECT_EQ(monitor->listenerCount(), 0u);
}

}  // namespace
