// The clock readings the game needs: wall-clock milliseconds and microseconds (through
// the Clock seam), the local time-zone offset, the device's monotonic up-time (from the
// host), and fixed-format UTC renderings of a millisecond time.
#pragma once

#include "runtime/TimeStamp.h"

#include <cstddef>
#include <cstdint>
#include <string>

class Time {
public:
    // Wall clock: milliseconds / microseconds since 1970-01-01 UTC.
    static uint64_t getTimeInMilliSeconds();
    static uint64_t getTimeInMicroSeconds();
    // Local offset from UTC at the current moment, seconds east, daylight saving included.
    static int getTimeZoneOffInSeconds();
    // The host's monotonic up-time in milliseconds.
    static int64_t getSystemUpTime();
    // (wall-clock ms, up-time ms) of now.
    static TimeStamp getCurTimeStamp();

    // UTC renderings of `ms` (truncated toward zero to whole seconds):
    // "HH:MM:SS", "YYYY-MM-DD" and "YYYY-MM-DD HH:MM:SS".
    static std::string formatTime(int64_t ms);
    static std::string formatDay(int64_t ms);
    static std::string formatDayTime(int64_t ms);
    // The same into a caller's buffer; the number of characters written, 0 when the
    // buffer is too small for the text and its terminating NUL.
    static size_t formatTime(int64_t ms, char* buffer, size_t size);
    static size_t formatDay(int64_t ms, char* buffer, size_t size);
    static size_t formatDayTime(int64_t ms, char* buffer, size_t size);
};
