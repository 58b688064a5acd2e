// Detached POSIX threads with a state word guarded by the thread's own mutex.
#include "runtime/Thread.h"

std::atomic<bool> Thread::s_mainRecorded{false};
pthread_t Thread::_mainThreadId{};

pthread_t Thread::getCurrentThreadId() {
    return pthread_self();
}

void Thread::recordMainThreadId() {
    _mainThreadId = pthread_self();
    s_mainRecorded.store(true, std::memory_order_release);
}

bool Thread::hasMainThreadId() {
    return s_mainRecorded.load(std::memory_order_acquire);
}

bool Thread::isInMainThread() {
    return hasMainThreadId() && pthread_equal(_mainThreadId, pthread_self()) != 0;
}

bool Thread::start() {
    {
        ScopedMutex guard(mutex);
        state = kStarted;
        launched = true;
    }
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    const bool created = pthread_create(&handle, &attr, &Thread::threadProc, this) == 0;
    pthread_attr_destroy(&attr);
    if (!created) {
        // No body will ever run: count the thread as finished so a pool that stops and
        // waits for all its threads does not hang on this one.
        doStop();
    }
    return created;
}

void Thread::stop() {
    ScopedMutex guard(mutex);
    if (state != kFinished) {
        state = kStopRequested;
    }
}

bool Thread::shouldStop() {
    ScopedMutex guard(mutex);
    return state == kStopRequested;
}

void Thread::waitStop() {
    ScopedMutex guard(mutex);
    while (launched && state != kFinished) {
        finished.wait(mutex, 0);
    }
}

int32_t Thread::getState() {
    ScopedMutex guard(mutex);
    return state;
}

void* Thread::threadProc(void* thread) {
    Thread* self = static_cast<Thread*>(thread);
    self->run();
    self->doStop();  // the owner may destroy *self once this returns
    return nullptr;
}

void Thread::doStop() {
    ScopedMutex guard(mutex);
    state = kFinished;
    finished.broadcast();  // every waitStop() caller, not just one
}
