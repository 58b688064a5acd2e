// Flag plus condition variable; the flag is only touched under the signal's own mutex.
#include "runtime/Signal.h"

#include <cerrno>

Signal::Signal(bool autoReset) : autoReset(autoReset) {}

bool Signal::wait(int ms) {
    ScopedMutex guard(mutex);
    if (ms < 1) {
        while (!signalled) {
            cond.wait(mutex, 0);
        }
    } else {
        const timespec deadline = Cond::deadlineAfter(ms);
        while (!signalled) {
            if (cond.waitUntil(mutex, deadline) == ETIMEDOUT) {
                break;
            }
        }
    }
    const bool wasSet = signalled;
    if (autoReset) {
        signalled = false;
    }
    return wasSet;
}

void Signal::signal() {
    ScopedMutex guard(mutex);
    cond.signal();
    signalled = true;
}

void Signal::broadcast() {
    ScopedMutex guard(mutex);
    cond.broadcast();
    signalled = true;
}

void Signal::reset() {
    ScopedMutex guard(mutex);
    signalled = false;
}
