// The wall-clock source, swapped under a lock so readers on worker threads never see a
// half-replaced function.
#include "runtime/Clock.h"

#include <sys/time.h>

#include <memory>
#include <mutex>

namespace {

std::mutex& sourceLock() {
    static std::mutex lock;
    return lock;
}

// A null pointer means that no replacement is installed and the system clock is in use. Read or
// write it only while holding sourceLock().
std::shared_ptr<Clock::Source>& customSource() {
    static std::shared_ptr<Clock::Source> source;
    return source;
}

// Hands out a shared copy so the lock is released before the source runs. A reader in the middle
// of a call keeps its function alive even if setWallClockSource replaces it meanwhile.
std::shared_ptr<Clock::Source> currentSource() {
    std::lock_guard<std::mutex> guard(sourceLock());
    return customSource();
}

int64_t systemMicroseconds() {
    timeval now{};
    gettimeofday(&now, nullptr);
    return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_usec;
}

}  // namespace

void Clock::setWallClockSource(Source source) {
    std::shared_ptr<Source> replacement;
    if (source) {
        replacement = std::make_shared<Source>(std::move(source));
    }
    std::lock_guard<std::mutex> guard(sourceLock());
    customSource() = std::move(replacement);
}

bool Clock::hasCustomSource() {
    return currentSource() != nullptr;
}

int64_t Clock::wallMilliseconds() {
    if (auto source = currentSource()) {
        return (*source)();
    }
    return systemMicroseconds() / 1000;
}

int64_t Clock::wallMicroseconds() {
    if (auto source = currentSource()) {
        // A replacement counts in milliseconds, so its 1500 becomes 1500000 here.
        return (*source)() * 1000;
    }
    return systemMicroseconds();
}
