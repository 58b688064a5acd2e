// Detached POSIX threads with a state word guarded by the thread's own mutex.
#include "runtime/Thread.h"

std::atomic<bool> Thread::s_mainRecorded{false};
pthread_t Thread::mainThreadId_{};

pthread_t Thread::getCurrentThreadId() {
    return pthread_self();
}

void Thread::recordMainThreadId() {
    mainThreadId_ = pthread_self();
    s_mainRecorded.store(true, std::memory_order_release);
}

bool Thread::hasMainThreadId() {
    return s_mainRecorded.load(std::memory_order_acquire);
}

bool Thread::isInMainThread() {
    return hasMainThreadId() && pthread_equal(mainThreadId_, pthread_self()) != 0;
}

bool Thread::start() {
    {
        ScopedMutex guard(mutex_);
        state_ = kStarted;
        launched_ = true;
    }
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    const bool created = pthread_create(&handle_, &attr, &Thread::threadProc, this) == 0;
    pthread_attr_destroy(&attr);
    if (!created) {
        // No body will ever run: count the thread as finished so a pool that stops and
        // waits for all its threads does not hang on this one.
        doStop();
    }
    return created;
}

void Thread::stop() {
    ScopedMutex guard(mutex_);
    if (state_ != kFinished) {
        state_ = kStopRequested;
    }
}

bool Thread::shouldStop() {
    ScopedMutex guard(mutex_);
    return state_ == kStopRequested;
}

void Thread::waitStop() {
    ScopedMutex guard(mutex_);
    while (launched_ && state_ != kFinished) {
        finished_.wait(mutex_, 0);
    }
}

int32_t Thread::getState() {
    ScopedMutex guard(mutex_);
    return state_;
}

void* Thread::threadProc(void* thread) {
    Thread* self = static_cast<Thread*>(thread);
    self->run();
    self->doStop();  // the owner may destroy *self once this returns
    return nullptr;
}

void Thread::doStop() {
    ScopedMutex guard(mutex_);
    state_ = kFinished;
    finished_.broadcast();  // every waitStop() caller, not just one
}
