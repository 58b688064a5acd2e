// Flag plus condition variable; the flag is only touched under the signal's own mutex.
#include "runtime/Signal.h"

#include <cerrno>

Signal::Signal(bool autoReset) : autoReset_(autoReset) {}

bool Signal::wait(int ms) {
    ScopedMutex guard(mutex_);
    if (ms < 1) {
        while (!signalled_) {
            cond_.wait(mutex_, 0);
        }
    } else {
        // Fixed once, before the loop, so a spurious wake-up does not extend the limit: woken
        // after 40 of 100 ms, the wait has 60 left.
        const timespec deadline = Cond::deadlineAfter(ms);
        while (!signalled_) {
            if (cond_.waitUntil(mutex_, deadline) == ETIMEDOUT) {
                break;
            }
        }
    }
    // Read after the loop, so a flag set just as the deadline passed still counts as set.
    const bool wasSet = signalled_;
    if (autoReset_) {
        signalled_ = false;
    }
    return wasSet;
}

void Signal::signal() {
    ScopedMutex guard(mutex_);
    // Waking before setting the flag loses nothing: a waiter needs the mutex to recheck it, and
    // the guard holds that until return.
    cond_.signal();
    signalled_ = true;
}

void Signal::broadcast() {
    ScopedMutex guard(mutex_);
    cond_.broadcast();
    signalled_ = true;
}

void Signal::reset() {
    ScopedMutex guard(mutex_);
    signalled_ = false;
}
