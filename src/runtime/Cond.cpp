// Condition variable bound to CLOCK_MONOTONIC. The deadline is formed in 64-bit
// arithmetic, so any positive int of milliseconds is a valid limit.
#include "runtime/Cond.h"

#include <cerrno>

namespace {
constexpr int64_t kNanosPerSecond = 1000000000;
}

Cond::Cond() {
    pthread_condattr_t attr;
    pthread_condattr_init(&attr);
    // Must be the same clock that deadlineAfter reads. The default would be the realtime clock,
    // against which a monotonic deadline is meaningless.
    pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
    pthread_cond_init(&handle_, &attr);
    pthread_condattr_destroy(&attr);
}

Cond::~Cond() {
    pthread_cond_destroy(&handle_);
}

timespec Cond::deadlineAfter(int ms) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Summing in nanoseconds first carries overflow into the seconds: at 5 s 900000000 ns, 250 ms
    // more gives 6150000000, split into 6 s and 150000000 ns. A tv_nsec of a full second or more
    // would be rejected as EINVAL.
    const int64_t total = static_cast<int64_t>(now.tv_sec) * kNanosPerSecond + now.tv_nsec +
                          static_cast<int64_t>(ms) * 1000000;
    timespec deadline{};
    deadline.tv_sec = static_cast<time_t>(total / kNanosPerSecond);
    deadline.tv_nsec = static_cast<long>(total % kNanosPerSecond);
    return deadline;
}

int Cond::wait(Mutex& mutex, int ms) {
    if (ms < 1) {
        return pthread_cond_wait(&handle_, &mutex.handle_);
    }
    return waitUntil(mutex, deadlineAfter(ms));
}

int Cond::waitUntil(Mutex& mutex, const timespec& deadline) {
    return pthread_cond_timedwait(&handle_, &mutex.handle_, &deadline);
}

void Cond::signal() {
    pthread_cond_signal(&handle_);
}

void Cond::broadcast() {
    pthread_cond_broadcast(&handle_);
}
