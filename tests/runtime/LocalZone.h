// Test helpers: a scoped TZ setting (restored on destruction) and a scoped fixed wall
// clock through the Clock seam.
#pragma once

#include "runtime/Clock.h"

#include <cstdlib>
#include <ctime>
#include <string>

// Puts the time zone and the wall clock under a test's control for as long as an object lives;
// both settings apply to the whole process.
class LocalZone {
public:
    explicit LocalZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) {
            hadZone = true;
            // Copied because the setenv below may invalidate the pointer getenv returned.
            previous = old;
        }
        setenv("TZ", zone, 1);
        tzset();
    }
    ~LocalZone() {
        if (hadZone) {
            setenv("TZ", previous.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    LocalZone(const LocalZone&) = delete;
    LocalZone& operator=(const LocalZone&) = delete;

private:
    bool hadZone = false;
    std::string previous;
};

class FixedClock {
public:
    explicit FixedClock(int64_t ms) { set(ms); }
    // Passes null and not an earlier source, so one FixedClock does not nest inside another.
    ~FixedClock() { Clock::setWallClockSource(nullptr); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;

    void set(int64_t ms) {
        Clock::setWallClockSource([ms] { return ms; });
    }
};
