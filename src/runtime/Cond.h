// A POSIX condition variable whose timed wait takes a relative time in milliseconds.
// Deadlines are measured on the monotonic clock, so setting the device clock neither
// stretches nor cuts short a wait. A wait may return early (spurious wake-up); callers
// test their own condition afterwards, or use waitUntil with a deadline kept across
// wake-ups.
#pragma once

#include "runtime/Mutex.h"

#include <cstdint>
#include <ctime>

class Cond {
public:
    Cond();
    ~Cond();
    Cond(const Cond&) = delete;
    Cond& operator=(const Cond&) = delete;

    // Waits on the condition; the caller holds `mutex`. `ms` less than 1 waits without
    // a time limit. Returns 0 or ETIMEDOUT.
    int wait(Mutex& mutex, int ms);

    // The absolute monotonic deadline `ms` milliseconds from now, for waitUntil.
    static timespec deadlineAfter(int ms);
    // Waits until signalled or until the absolute monotonic `deadline`; 0 or ETIMEDOUT.
    int waitUntil(Mutex& mutex, const timespec& deadline);

    void signal();     // wakes one waiter
    void broadcast();  // wakes every waiter

private:
    pthread_cond_t handle_;
};
