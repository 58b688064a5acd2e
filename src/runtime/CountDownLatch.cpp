// Counter plus condition variable, both under the latch's own mutex.
#include "runtime/CountDownLatch.h"

CountDownLatch::CountDownLatch(int32_t count) : count(count) {}

void CountDownLatch::countDown() {
    ScopedMutex guard(mutex);
    --count;
    if (count <= 0) {
        cond.broadcast();
    }
}

void CountDownLatch::wait() {
    ScopedMutex guard(mutex);
    while (count > 0) {
        cond.wait(mutex, 0);
    }
}
