// An event flag that threads wait on. An auto-reset signal releases one wait per
// signal() and clears itself; a manual-reset signal, once set, lets every later wait
// return at once until reset() clears it. A signal() with nobody waiting is remembered.
#pragma once

#include "runtime/Cond.h"
#include "runtime/Mutex.h"

class Signal {
public:
    explicit Signal(bool autoReset);
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    // Blocks until the signal is set or `ms` milliseconds have passed (less than 1: no
    // limit). Spurious wake-ups do not end the wait. Returns whether the signal was set;
    // an auto-reset signal is cleared by the wait that consumed it.
    bool wait(int ms);
    // Sets the signal and wakes one waiter.
    void signal();
    // Sets the signal and wakes every waiter.
    void broadcast();
    // Clears the signal (used before a manual-reset signal is waited on again).
    void reset();

private:
    bool autoReset_;
    bool signalled_ = false;
    Mutex mutex_;
    Cond cond_;
};
