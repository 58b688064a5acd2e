// Counter plus condition variable, both under the latch's own mutex.
#include "runtime/CountDownLatch.h"

CountDownLatch::CountDownLatch(int32_t count) : count_(count) {}

void CountDownLatch::countDown() {
    ScopedMutex guard(mutex_);
    --count_;
    if (count_ <= 0) {
        cond_.broadcast();
    }
}

void CountDownLatch::wait() {
    ScopedMutex guard(mutex_);
    while (count_ > 0) {
        cond_.wait(mutex_, 0);
    }
}
