// Counting, the streak rule, merging and the JSON form.
#include "puzzle/PlayerTally.h"

#include <json/json.h>

#include <algorithm>

#include "base/JsonText.h"

// Keeps the running counts, the daily streak and the best daily time, and carries them to and from
// JSON. gameEnded and dailyDone change the tally in memory; merged then folds the changes made
// since a base copy into whatever is stored now. A negative last day or best time means none yet,
// and the counting, merging and reading all depend on that.
void PlayerTally::gameEnded(int slot, bool won, float seconds) {
    if (slot < 0 || slot >= kSlots) return;
    Slot& entry = slots_[static_cast<size_t>(slot)];
    ++entry.played;
    if (!won) return;
    ++entry.won;
    // A time that isn't positive adds nothing, though the win still counts.
    entry.wonSeconds += seconds > 0 ? seconds : 0;
}

void PlayerTally::dailyDone(int64_t day, float seconds) {
    if (lastDailyDay_ >= 0 && day < lastDailyDay_) return;  // the clock was set back
    if (day == lastDailyDay_) {
        // A repeat on the same day can only improve the best time; the count and the streak stay.
        if (bestDailySeconds_ < 0 || seconds < bestDailySeconds_) bestDailySeconds_ = seconds;
        return;
    }
    // After day 99, day 100 extends the streak and day 102 restarts it at 1. The test for a
    // negative last day matters for day 0, which would otherwise seem to follow the -1 that means
    // none.
    currentStreak_ = lastDailyDay_ >= 0 && day == lastDailyDay_ + 1 ? currentStreak_ + 1 : 1;
    bestStreak_ = std::max(bestStreak_, currentStreak_);
    lastDailyDay_ = day;
    ++dailyCount_;
    if (bestDailySeconds_ < 0 || seconds < bestDailySeconds_) bestDailySeconds_ = seconds;
}

int PlayerTally::currentStreak(int64_t today) const {
    // The day after the last still shows the streak, since that day's puzzle can yet be done: with
    // a last day of 100, 101 shows it and 102 gives 0.
    if (lastDailyDay_ < 0 || today > lastDailyDay_ + 1) return 0;
    return currentStreak_;
}

PlayerTally PlayerTally::merged(const PlayerTally& stored, const PlayerTally& base,
                                const PlayerTally& mine) {
    // Only the growth from base to mine is added, so games already in the stored copy aren't
    // counted twice: stored 12, base 10 and mine 13 give 15. A count that shrank adds 0.
    PlayerTally out = stored;
    for (int i = 0; i < kSlots; ++i) {
        Slot& to = out.slots_[static_cast<size_t>(i)];
        const Slot& was = base.slots_[static_cast<size_t>(i)];
        const Slot& now = mine.slots_[static_cast<size_t>(i)];
        to.played += std::max<int64_t>(0, now.played - was.played);
        to.won += std::max<int64_t>(0, now.won - was.won);
        to.wonSeconds += std::max(0.0, now.wonSeconds - was.wonSeconds);
    }
    out.dailyCount_ += std::max<int64_t>(0, mine.dailyCount_ - base.dailyCount_);
    if (mine.bestDailySeconds_ >= 0 &&
        (out.bestDailySeconds_ < 0 || mine.bestDailySeconds_ < out.bestDailySeconds_)) {
        out.bestDailySeconds_ = mine.bestDailySeconds_;
    }
    // The day and its streak are taken together, as a streak means nothing without the day it
    // ended on. On equal days the longer streak stands.
    if (mine.lastDailyDay_ > out.lastDailyDay_ ||
        (mine.lastDailyDay_ == out.lastDailyDay_ && mine.currentStreak_ > out.currentStreak_)) {
        out.lastDailyDay_ = mine.lastDailyDay_;
        out.currentStreak_ = mine.currentStreak_;
    }
    out.bestStreak_ = std::max(out.bestStreak_, mine.bestStreak_);
    return out;
}

// operator== compares this text, so a field left out here would be lost from equality as well as
// from storage.
std::string PlayerTally::toText() const {
    Json::Value root(Json::objectValue);
    Json::Value& slots = root["slots"] = Json::Value(Json::arrayValue);
    for (const Slot& slot : slots_) {
        Json::Value entry;
        entry["played"] = static_cast<Json::Int64>(slot.played);
        entry["won"] = static_cast<Json::Int64>(slot.won);
        entry["wonSeconds"] = slot.wonSeconds;
        slots.append(entry);
    }
    Json::Value& daily = root["daily"];
    daily["count"] = static_cast<Json::Int64>(dailyCount_);
    daily["bestSeconds"] = bestDailySeconds_;
    daily["lastDay"] = static_cast<Json::Int64>(lastDailyDay_);
    daily["streak"] = currentStreak_;
    daily["bestStreak"] = bestStreak_;
    return compactJsonText(root);
}

namespace {

// Missing, negative and non-integral values all read as 0.
int64_t countOf(const Json::Value& value) {
    return value.isIntegral() && value.asInt64() > 0 ? value.asInt64() : 0;
}

}  // namespace

bool PlayerTally::fromText(const std::string& text, PlayerTally& out) {
    // Cleared first, so a failed read leaves an empty tally and members missing from the text keep
    // their defaults.
    out = PlayerTally();
    Json::Value root;
    if (!parseJsonText(text, root) || !root.isObject()) return false;
    const Json::Value& slots = root["slots"];
    // Entries past kSlots are ignored, and a shorter array leaves the remaining slots at zero.
    for (Json::ArrayIndex i = 0; slots.isArray() && i < slots.size() && i < kSlots; ++i) {
        Slot& slot = out.slots_[i];
        slot.played = countOf(slots[i]["played"]);
        // Wins can't exceed games played: 3 played with 5 won reads as 3 won.
        slot.won = std::min(slot.played, countOf(slots[i]["won"]));
        const Json::Value& seconds = slots[i]["wonSeconds"];
        slot.wonSeconds = seconds.isNumeric() && seconds.asDouble() > 0 ? seconds.asDouble() : 0;
    }
    const Json::Value& daily = root["daily"];
    if (daily.isObject()) {
        out.dailyCount_ = countOf(daily["count"]);
        const Json::Value& best = daily["bestSeconds"];
        out.bestDailySeconds_ = best.isNumeric() && best.asDouble() > 0 ? best.asFloat() : -1;
        out.lastDailyDay_ = daily["lastDay"].isIntegral() ? daily["lastDay"].asInt64() : -1;
        // The cap keeps the value within int, with room for dailyDone to add one.
        out.currentStreak_ = static_cast<int>(std::min<int64_t>(countOf(daily["streak"]), 1 << 30));
        out.bestStreak_ =
            static_cast<int>(std::min<int64_t>(countOf(daily["bestStreak"]), 1 << 30));
        // Restores the rule that the best streak is never below the current one.
        out.bestStreak_ = std::max(out.bestStreak_, out.currentStreak_);
    }
    return true;
}
