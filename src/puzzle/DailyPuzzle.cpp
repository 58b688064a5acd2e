// Calendar arithmetic, the day's seed and choice, and the seeded stream.
#include "puzzle/DailyPuzzle.h"

#include <cstdio>
#include <iterator>

#include "base/RandomSource.h"

namespace {

// splitmix64: a small, well-mixed stream, the same on every processor.
uint64_t mix(uint64_t& state) {
    // Advancing the caller's state in place is what makes this a stream: repeated calls on one
    // variable give successive values. The sums and products wrap modulo 2^64, which unsigned
    // arithmetic guarantees.
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Kept outside any object because the random source is a plain function with no argument to carry
// its position. Each thread has its own copy.
thread_local uint64_t seededState = 0;

uint32_t seededNext() {
    return static_cast<uint32_t>(mix(seededState) >> 32);
}

int64_t floorDiv(int64_t a, int64_t b) {
    // Plain division rounds toward zero, which would put moments before 1970 in the wrong day.
    // With b positive, floorDiv(-1, 86400) is -86400 / 86400 = -1, not 0.
    return (a >= 0 ? a : a - b + 1) / b;
}

}  // namespace

// Days from civil and back, after the well-known era arithmetic (400-year eras of
// 146097 days, years starting in March so the leap day ends the year).
int64_t CivilDate::toDays() const {
    // January and February count as the last months of the previous year, so a leap day never
    // shifts a later month.
    const int64_t y = year - (month <= 2 ? 1 : 0);
    const int64_t era = floorDiv(y, 400);
    const int64_t yearOfEra = y - era * 400;
    const int64_t monthFromMarch = month > 2 ? month - 3 : month + 9;
    // The 153-and-5 fraction gives the days before each month counted from March: 0 for March, 155
    // / 5 = 31 for April, 308 / 5 = 61 for May.
    const int64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // Shifts day 0 to 1970-01-01: that date gives era 4 and day of era 135080, and 584388 + 135080
    // - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

CivilDate CivilDate::fromDays(int64_t days) {
    const int64_t z = days + 719468;
    const int64_t era = floorDiv(z, 146097);
    const int64_t dayOfEra = z - era * 146097;
    // Takes out the leap days before dividing by 365. On the era's last day, 146096, this is
    // (146096 - 100 + 4 - 1) / 365 = 399; without the last term it would reach 400.
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    CivilDate date;
    date.day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    date.month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    date.year = static_cast<int>(yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0));
    return date;
}

std::string CivilDate::text() const {
    char out[32];
    std::snprintf(out, sizeof out, "%04d-%02d-%02d", year, month, day);
    return out;
}

int64_t DailyPuzzle::dayOf(int64_t epochSeconds, int64_t utcOffsetSeconds) {
    // The offset goes in before the division, so the day turns at local midnight: epoch 0 at
    // offset -3600 is day -1.
    return floorDiv(epochSeconds + utcOffsetSeconds, 86400);
}

uint32_t DailyPuzzle::seedFor(int64_t day) {
    uint64_t state = static_cast<uint64_t>(day) ^ 0x6461696C79ull;  // "daily"
    return static_cast<uint32_t>(mix(state) >> 32);
}

bool DailyPuzzle::choose(int64_t day, const std::map<int32_t, Subject>& subjects, Choice& out) {
    if (subjects.empty()) return false;
    out.seed = seedFor(day);
    // The category is drawn before the difficulty, and swapping the two draws would change every
    // day's puzzle. The map is walked in ascending id order, so the result depends on the day and
    // on which ids the catalogue holds.
    uint64_t state = out.seed;
    auto subject = subjects.begin();
    std::advance(subject, static_cast<std::ptrdiff_t>(mix(state) % subjects.size()));
    out.subjectId = subject->first;
    out.difficulty = static_cast<int>(mix(state) % 3);
    return true;
}

void DailyPuzzle::withSeededRandom(uint32_t seed, const std::function<void()>& build) {
    // Saving the position lets a call made inside build continue the outer stream where it stood.
    const uint64_t saved = seededState;
    seededState = seed;
    {
        ScopedRandomSource source(&seededNext);
        build();
    }
    seededState = saved;
}
