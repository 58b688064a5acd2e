// A wall-clock time (usually the server's) paired with the device up-time at which it
// was taken, both in milliseconds. Elapsed time since the stamp can then be measured on
// the monotonic up-time even when the user changes the device clock. A JSON record, so
// stamps travel inside protocol messages as {"myTime": ..., "sysUpTime": ...}.
#pragma once

#include "base/JsonObj.h"
#include "base/JsonRecord.h"

#include <cstdint>

class TimeStamp : public JsonRecord<TimeStamp> {
public:
    TimeStamp() = default;
    TimeStamp(long long myTime, long long sysUpTime);

    template <class Self, class Field>
    static void fields(Self& self, Field& field) {
        field("myTime", self.myTime)("sysUpTime", self.sysUpTime);
    }

    // Adds `ms` to both the wall time and the up-time.
    TimeStamp& operator+=(long long ms);

    bool operator==(const TimeStamp& other) const {
        return myTime == other.myTime && sysUpTime == other.sysUpTime;
    }

    int64_t myTime = 0;     // wall clock, milliseconds since 1970-01-01 UTC
    int64_t sysUpTime = 0;  // device up-time in ms when taken; 0 or less: not taken
};

TimeStamp operator+(const TimeStamp& stamp, long long ms);
TimeStamp operator+(long long ms, const TimeStamp& stamp);
