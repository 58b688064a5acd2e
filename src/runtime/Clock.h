// The one seam for wall-clock readings. Everything in the game that needs "now" on the
// wall clock (Time::getTimeInMilliSeconds and friends) reads it here, so a test can fix
// the clock. By default the source is the system clock. Waits and up-time use the
// monotonic clock and do not pass through here.
#pragma once

#include <cstdint>
#include <functional>

class Clock {
public:
    // A source of wall-clock milliseconds since 1970-01-01 UTC.
    using Source = std::function<int64_t()>;

    // Replaces the source; an empty function restores the system clock. Safe to call
    // while other threads read the clock.
    static void setWallClockSource(Source source);
    // Whether a replacement source is in use.
    static bool hasCustomSource();

    // Wall-clock milliseconds since the epoch.
    static int64_t wallMilliseconds();
    // Wall-clock microseconds since the epoch (a fixed source gives whole milliseconds).
    static int64_t wallMicroseconds();
};
