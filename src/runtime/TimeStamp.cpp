// Arithmetic of time stamps.
#include "runtime/TimeStamp.h"

#include "base/JsonStream.h"

// Shifts both clocks of a stamp together; the two plus operators copy their stamp and build on
// operator+=, so the original stays unchanged.
TimeStamp::TimeStamp(long long myTime, long long sysUpTime)
    : myTime(myTime), sysUpTime(sysUpTime) {}

TimeStamp& TimeStamp::operator+=(long long ms) {
    myTime += ms;
    sysUpTime += ms;
    return *this;
}

TimeStamp operator+(const TimeStamp& stamp, long long ms) {
    TimeStamp sum(stamp);
    sum += ms;
    return sum;
}

TimeStamp operator+(long long ms, const TimeStamp& stamp) {
    return stamp + ms;
}
