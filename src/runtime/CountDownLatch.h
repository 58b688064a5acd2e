// A one-shot gate: wait() blocks until countDown() has been called `count` times.
#pragma once

#include "runtime/Cond.h"
#include "runtime/Mutex.h"

#include <cstdint>

class CountDownLatch {
public:
    explicit CountDownLatch(int32_t count);
    CountDownLatch(const CountDownLatch&) = delete;
    CountDownLatch& operator=(const CountDownLatch&) = delete;

    // Decrements the count; at 0 or below every waiter is released.
    void countDown();
    // Blocks while the count is above 0 (spurious wake-ups do not end the wait).
    void wait();

private:
    int32_t count_;
    Mutex mutex_;
    Cond cond_;
};
