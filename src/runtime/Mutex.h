// A plain (non-recursive) POSIX mutex and the scoped guard that locks it for one block.
// A thread must not lock a Mutex it already holds.
#pragma once

#include <pthread.h>

class Cond;

class Mutex {
public:
    Mutex();
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void lock();
    void unlock();

private:
    friend class Cond;
    pthread_mutex_t handle_;
};

// Locks the mutex on construction and unlocks it on destruction.
class ScopedMutex {
public:
    explicit ScopedMutex(Mutex& mutex) : held_(mutex) { held_.lock(); }
    ~ScopedMutex() { held_.unlock(); }
    ScopedMutex(const ScopedMutex&) = delete;
    ScopedMutex& operator=(const ScopedMutex&) = delete;

private:
    Mutex& held_;
};
