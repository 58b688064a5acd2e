// Base class of the framework's worker threads, with a cooperative stop protocol: the
// owner calls stop(), the body polls shouldStop() and returns, and waitStop() blocks
// until it has. Threads run detached, so waitStop() is the only way to learn that a
// body has ended; a Thread object must outlive its body and may be destroyed only after
// waitStop() has returned.
//
// The class also records which thread is the main (engine) thread, so other parts can
// tell where they run.
#pragma once

#include "runtime/Cond.h"
#include "runtime/Mutex.h"

#include <pthread.h>

#include <atomic>
#include <cstdint>

class Thread {
public:
    enum State : int32_t { kCreated = 0, kStarted = 1, kStopRequested = 2, kFinished = 3 };

    Thread() = default;
    virtual ~Thread() = default;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    static pthread_t getCurrentThreadId();
    // Stores the calling thread as the main thread; called once at start-up on the
    // engine thread, before any worker exists.
    static void recordMainThreadId();
    // Whether recordMainThreadId() has been called.
    static bool hasMainThreadId();
    static bool isInMainThread();

    // Creates the detached POSIX thread running run(); false when creation failed (the
    // thread then counts as finished, so waitStop() does not block).
    bool start();
    // Asks the body to stop; returns at once. A finished thread stays finished.
    void stop();
    // Whether a stop has been requested; the body polls this.
    bool shouldStop();
    // Blocks until the body has returned (at once when it never started).
    void waitStop();
    // The current state (one of State).
    int32_t getState();

protected:
    // The thread body.
    virtual void run() = 0;

private:
    static void* threadProc(void* thread);
    // Marks the thread finished and wakes waitStop().
    void doStop();

    int32_t state_ = kCreated;
    bool launched_ = false;  // a POSIX thread exists (or existed) for this object
    Mutex mutex_;            // guards state_ and launched_
    Cond finished_;
    pthread_t handle_{};

    static std::atomic<bool> s_mainRecorded;
    static pthread_t mainThreadId_;
};
