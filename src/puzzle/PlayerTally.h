// What the statistics count beyond the best results: games played and won per game
// slot (type x 3 + difficulty) with the seconds the won ones took, the daily puzzles
// done with their best time, and the daily streak. A plain value with its JSON form and
// the rule two stored copies merge by (two processes on one database each add their
// own games; the streak of the later day wins). No engine, no storage.
//
// The streak counts consecutive local days with the daily puzzle done: done on the
// day after the last adds one, a missed day starts it again at one, the same day again
// changes nothing, and a day before the last (the device's clock set back) adds nothing
// and moves nothing back.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class PlayerTally {
public:
    static constexpr int kSlots = 6;

    struct Slot {
        int64_t played = 0;
        int64_t won = 0;
        double wonSeconds = 0;  // the won games' times together
    };

    // A game of the slot ended; won games add their time.
    void gameEnded(int slot, bool won, float seconds);
    // The daily puzzle of `day` was finished in `seconds`.
    void dailyDone(int64_t day, float seconds);

    const Slot& slot(int index) const { return slots_[static_cast<size_t>(index)]; }
    // The streak as it stands on `today`: 0 once a whole day has passed without a daily
    // puzzle done.
    int currentStreak(int64_t today) const;
    int bestStreak() const { return bestStreak_; }
    bool isDailyDone(int64_t day) const { return lastDailyDay_ == day; }
    int64_t dailyCount() const { return dailyCount_; }
    float bestDailySeconds() const { return bestDailySeconds_; }
    int64_t lastDailyDay() const { return lastDailyDay_; }

    // This tally plus what `other` counted since `base` (both read from the same stored
    // copy): the counts add, the streak of the later day stands, the bests are the best.
    static PlayerTally merged(const PlayerTally& stored, const PlayerTally& base,
                              const PlayerTally& mine);

    std::string toText() const;
    // False (and the tally empty) when the text is not such a document; members it does
    // not know are passed over, missing ones read as none.
    static bool fromText(const std::string& text, PlayerTally& out);

    bool operator==(const PlayerTally& other) const { return toText() == other.toText(); }

private:
    std::array<Slot, kSlots> slots_{};
    int64_t dailyCount_ = 0;
    float bestDailySeconds_ = -1;
    int64_t lastDailyDay_ = -1;  // none
    int currentStreak_ = 0;      // as of lastDailyDay_
    int bestStreak_ = 0;
};
