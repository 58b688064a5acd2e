// UTC renderings, the time-zone offset under fixed TZ settings and a fixed clock, and
// time stamp arithmetic and JSON form.
#include "LocalZone.h"
#include "base/JsonStream.h"
#include "runtime/Clock.h"
#include "runtime/Time.h"
#include "runtime/TimeStamp.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The renderings are UTC whatever the machine's zone: each case is checked under zones
// on both sides of Greenwich as well as under UTC itself.
TEST(TimeFormatTest, RendersUtcTruncatedTowardZeroInEveryLocalZone) {
    // The pointer type picks the overload that returns a string; the same names also have a form
    // that fills a buffer.
    struct Case {
        int64_t ms;
        std::string (*format)(int64_t);
        const char* expected;
    };
    // 3723000 ms is 3723 s, or 1 h 2 min 3 s. 86399999 is the last millisecond of the first day.
    // For -1, division toward zero gives second 0, where rounding down would give 1969-12-31
    // 23:59:59.
    const Case cases[] = {
        {0, &Time::formatDayTime, "1970-01-01 00:00:00"},
        {3723000, &Time::formatTime, "01:02:03"},
        {86399999, &Time::formatDay, "1970-01-01"},
        {86400000, &Time::formatDay, "1970-01-02"},
        {-1, &Time::formatDayTime, "1970-01-01 00:00:00"},
        {1700000000123, &Time::formatDayTime, "2023-11-14 22:13:20"},
    };
    // POSIX TZ offsets count west as positive: EST5 is five hours behind UTC, IST-5:30 is five and
    // a half ahead. The last zone has summer time from the last Sunday of March to the last Sunday
    // of October.
    for (const char* local : {"UTC0", "EST5", "IST-5:30", "CET-1CEST,M3.5.0,M10.5.0/3"}) {
        LocalZone zone(local);
        for (const Case& c : cases) {
            EXPECT_EQ(c.format(c.ms), c.expected) << c.ms << " under TZ=" << local;
        }
    }
}

TEST(TimeFormatTest, BufferFormsReportLengthAndRefuseTooSmallBuffers) {
    // Exactly 19 characters and the terminating NUL.
    char buffer[20];
    EXPECT_EQ(Time::formatDayTime(0, buffer, sizeof buffer), 19u);
    EXPECT_STREQ(buffer, "1970-01-01 00:00:00");
    // A size of 9 is the smallest that holds the 8 characters and the NUL; the returned length
    // leaves the NUL out.
    EXPECT_EQ(Time::formatTime(3723000, buffer, 9), 8u);
    EXPECT_STREQ(buffer, "01:02:03");
    EXPECT_EQ(Time::formatTime(3723000, buffer, 8), 0u);  // no room for the NUL
    EXPECT_EQ(Time::formatDay(0, buffer, 0), 0u);
}

TEST(TimeZoneTest, OffsetIsEastPositiveAndFollowsDaylightSavingAtTheCurrentMoment) {
    const int64_t january = 1704110400000;  // 2024-01-01 12:00 UTC
    const int64_t july = 1719835200000;     // 2024-07-01 12:00 UTC
    struct Case {
        const char* zone;
        int64_t now;
        int expected;
    };
    // Expected values are seconds east of UTC, so their sign is opposite to the one in the TZ
    // string: IST-5:30 gives 18000 + 1800 = 19800. The central European zone appears twice because
    // only the moment differs, 3600 in winter and 7200 in summer.
    const Case cases[] = {
        {"EST5", january, -5 * 3600},
        {"IST-5:30", july, 5 * 3600 + 1800},
        {"CET-1CEST,M3.5.0,M10.5.0/3", january, 3600},
        {"CET-1CEST,M3.5.0,M10.5.0/3", july, 7200},
        {"UTC0", july, 0},
    };
    for (const Case& c : cases) {
        LocalZone zone(c.zone);
        // Pins the moment the offset is worked out for, so the summer time cases don't depend on
        // the date of the run.
        FixedClock clock(c.now);
        EXPECT_EQ(Time::getTimeZoneOffInSeconds(), c.expected) << c.zone;
    }
}

TEST(ClockTest, FixedSourceDrivesWallTimeAndClearingItRestoresTheSystemClock) {
    {
        FixedClock clock(1234567);
        EXPECT_EQ(Time::getTimeInMilliSeconds(), 1234567u);
        EXPECT_EQ(Time::getTimeInMicroSeconds(), 1234567000u);
        EXPECT_EQ(Time::getCurTimeStamp().myTime, 1234567);
    }
    // The fixed clock went out of scope with the block above, which must have removed its source.
    EXPECT_FALSE(Clock::hasCustomSource());
    const uint64_t ms = Time::getTimeInMilliSeconds();
    // Read after the milliseconds, so with a clock that isn't set back in between, us / 1000 can't
    // be smaller than ms.
    const uint64_t us = Time::getTimeInMicroSeconds();
    EXPECT_GT(ms, 1700000000000u);  // after 2023
    EXPECT_GE(us / 1000, ms);
}

TEST(TimeTest, UpTimeComesFromTheHostAndIsMonotonic) {
    const int64_t first = Time::getSystemUpTime();
    // Taken through the time stamp, so the comparison also shows that its field agrees with the
    // direct call.
    const int64_t second = Time::getCurTimeStamp().sysUpTime;
    EXPECT_GT(first, 0);
    EXPECT_GE(second, first);
}

TEST(TimeStampTest, AddingMillisecondsMovesBothFieldsInEitherOperandOrder) {
    const TimeStamp stamp(5, 7);
    EXPECT_EQ(stamp + 10, TimeStamp(15, 17));
    EXPECT_EQ(10 + stamp, TimeStamp(15, 17));
    TimeStamp moved(5, 7);
    moved += -3;
    EXPECT_EQ(moved, TimeStamp(2, 4));
}

TEST(TimeStampTest, JsonRoundTripKeepsValuesAbove32Bits) {
    // (1LL << 40) + 5 cut to 32 bits would come back as 5.
    const TimeStamp stamp(1700000000123LL, (1LL << 40) + 5);
    Json::Value value;
    JsonStream out(value);
    stamp.encode(out);
    EXPECT_TRUE(value["myTime"].isInt64());
    EXPECT_EQ(value["sysUpTime"].asInt64(), (1LL << 40) + 5);

    TimeStamp back;
    back.decode(JsonStream(value));
    EXPECT_EQ(back, stamp);

    // Starts at non-zero values, so decoding a null JSON value must reset both fields and not just
    // leave them alone.
    TimeStamp empty(1, 1);
    empty.decode(JsonStream(Json::Value()));
    EXPECT_EQ(empty, TimeStamp(0, 0));
}

}  // namespace
