// Clock readings and strftime renderings. Breakdowns use the re-entrant forms
// (localtime_r, gmtime_r), so every function here is safe on any thread.
#include "runtime/Time.h"

#include "platform/HostBridge.h"
#include "runtime/Clock.h"

#include <ctime>

namespace {

size_t formatUtc(int64_t ms, const char* format, char* buffer, size_t size) {
    if (buffer == nullptr || size == 0) {
        return 0;
    }
    // Drops the fraction toward zero: 1999 gives 1, and -1500 gives -1.
    const time_t seconds = static_cast<time_t>(static_cast<double>(ms) * 0.001);
    tm broken{};
    gmtime_r(&seconds, &broken);
    const size_t written = strftime(buffer, size, format, &broken);
    // strftime returns 0 when the text and its terminator do not fit, and leaves the contents
    // unspecified, so the buffer is made an empty string.
    if (written == 0) {
        buffer[0] = '\0';
    }
    return written;
}

// N must hold the text and its terminator: "%F %T" with a four-digit year takes 19 + 1 bytes,
// within the 24 used below.
template <size_t N>
std::string formatUtc(int64_t ms, const char* format) {
    char buffer[N];
    return std::string(buffer, formatUtc(ms, format, buffer, sizeof buffer));
}

}  // namespace

uint64_t Time::getTimeInMilliSeconds() {
    return static_cast<uint64_t>(Clock::wallMilliseconds());
}

uint64_t Time::getTimeInMicroSeconds() {
    return static_cast<uint64_t>(Clock::wallMicroseconds());
}

int Time::getTimeZoneOffInSeconds() {
    const time_t now = static_cast<time_t>(Clock::wallMilliseconds() / 1000);
    tm local{};
    localtime_r(&now, &local);
    // Seconds east of UTC, including any daylight saving in force now: one hour ahead gives 3600.
    return static_cast<int>(local.tm_gmtoff);
}

int64_t Time::getSystemUpTime() {
    return HostBridge::getSysUpTime();
}

TimeStamp Time::getCurTimeStamp() {
    // Pairs the wall clock with the host's uptime, read one right after the other.
    return TimeStamp(static_cast<long long>(getTimeInMilliSeconds()), getSystemUpTime());
}

std::string Time::formatTime(int64_t ms) {
    return formatUtc<16>(ms, "%T");
}

std::string Time::formatDay(int64_t ms) {
    return formatUtc<16>(ms, "%F");
}

std::string Time::formatDayTime(int64_t ms) {
    return formatUtc<24>(ms, "%F %T");
}

// Needs 9 bytes for hh:mm:ss; a size of 8 yields 0 and an empty string.
size_t Time::formatTime(int64_t ms, char* buffer, size_t size) {
    return formatUtc(ms, "%T", buffer, size);
}

size_t Time::formatDay(int64_t ms, char* buffer, size_t size) {
    return formatUtc(ms, "%F", buffer, size);
}

size_t Time::formatDayTime(int64_t ms, char* buffer, size_t size) {
    return formatUtc(ms, "%F %T", buffer, size);
}
