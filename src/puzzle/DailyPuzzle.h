// The daily puzzle: one puzzle per local calendar day, the same for every player on
// that date, drawn from the date alone (no server): its category, its difficulty and
// its grid come from a random stream seeded by the day. Dates are days counted from
// 1970-01-01 in the Gregorian calendar. No engine, no clock: callers pass the day.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "puzzle/GameConfigs.h"

struct CivilDate {
    int year = 1970;
    int month = 1;  // 1-12
    int day = 1;    // 1-31

    static CivilDate fromDays(int64_t days);
    int64_t toDays() const;
    // "2027-01-04".
    std::string text() const;
};

class DailyPuzzle {
public:
    struct Choice {
        int32_t subjectId = 0;
        int difficulty = GameConfigs::kGameModeEasy;
        uint32_t seed = 0;
    };

    // The day number of a moment: seconds since the epoch plus the local offset from UTC.
    static int64_t dayOf(int64_t epochSeconds, int64_t utcOffsetSeconds);
    // The day's stream seed.
    static uint32_t seedFor(int64_t day);
    // The day's category (one of the catalogue's ids) and difficulty; false for an empty
    // catalogue.
    static bool choose(int64_t day, const std::map<int32_t, Subject>& subjects, Choice& out);
    // Runs build with every random value drawn from the seed's stream (the word choice
    // and the generator both draw through RandomSource), then puts the source back.
    static void withSeededRandom(uint32_t seed, const std::function<void()>& build);
};
