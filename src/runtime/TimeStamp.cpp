// Encoding and arithmetic of time stamps.
#include "runtime/TimeStamp.h"

#include "base/JsonStream.h"

TimeStamp::TimeStamp(long long myTime, long long sysUpTime)
    : myTime(myTime), sysUpTime(sysUpTime) {}

void TimeStamp::encode(JsonStream& stream) const {
    stream.push("myTime", myTime).push("sysUpTime", sysUpTime);
}

void TimeStamp::decode(JsonStream const& stream) {
    stream.pop("myTime", myTime).pop("sysUpTime", sysUpTime);
}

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
