// The player's stored records: one result per category and game slot (GameData), the
// settings record (GameSetting) with its table names, and the daily-bonus record. All
// are plain value types.
#pragma once

#include "base/JsonObj.h"
#include "base/JsonRecord.h"
#include "storage/AdControl.h"

#include <cstdint>

// One stored result of a game slot; -1 in both fields means no result yet.
class GameData : public JsonRecord<GameData> {
public:
    static constexpr const char* TABLE_NAME = "user_info";
    static constexpr const char* COLUMN_GAME_DATA = "game_data";

    float star = -1.0f;  // "star", 0-5
    float time = -1.0f;  // "time", seconds used

    GameData() = default;
    GameData(float starValue, float timeValue) : star(starValue), time(timeValue) {}

    template <class Self, class Field>
    static void fields(Self& self, Field& field) {
        field("star", self.star)("time", self.time);
    }

    // Whether this holds a result (a new GameData holds none).
    bool hasResult() const { return star >= 0.0f && time >= 0.0f; }
    // Whether this result is better: more stars, then the faster time; any result is
    // better than none.
    bool isBetterThan(const GameData& other) const {
        if (!hasResult()) return false;
        if (!other.hasResult()) return true;
        if (star != other.star) return star > other.star;
        return time < other.time;
    }

    bool operator==(const GameData& other) const {
        return star == other.star && time == other.time;
    }
    bool operator!=(const GameData& other) const { return !(*this == other); }
};

// Where the settings document is kept.
struct GameSettingInfo {
    static constexpr const char* TABLE_NAME = "game_setting_info";
    static constexpr const char* COLUMN_GAME_SETTING = "game_settings";
};

// The per-player settings other services read and update. Fields marked "not stored"
// live only in memory.
class GameSetting : public JsonRecord<GameSetting> {
public:
    int32_t isBindFBId = 0;                 // "isBindFBId": 2 once the social id is associated
    int32_t isUpdateForOldVersion = 0;      // not stored: the one-time old-version update ran
    int32_t isNoShowChallengeWelcome = 0;   // not stored
    int32_t isNoShowTournamentWelcome = 0;  // not stored
    int32_t isFirstConnectFB = 0;           // "isFirstConnectFB": 1 once connected
    int32_t isUpdateAdSettings = 0;         // "isUpdateAdSettings": 1 once server ad settings came
    int32_t firstOutofMoneyStar = -1;       // "firstOutofMoneyStar"
    int32_t outOfMoneyTimes = 0;            // "outOfMoneyTimes"
    AdControl adSettings;                   // "adSettings": the last ad control received
    uint32_t clientVersion = 0;             // "clientVersion": the client version last seen

    // Writes the stored keys in the order "isFirstConnectFB", "clientVersion",
    // "adSettings", "isUpdateAdSettings", "firstOutofMoneyStar", "outOfMoneyTimes",
    // "isBindFBId"; decode reads the same keys (missing ones as 0 or a default record).
    template <class Self, class Field>
    static void fields(Self& self, Field& field) {
        field("isFirstConnectFB", self.isFirstConnectFB)("clientVersion", self.clientVersion)(
            "adSettings", self.adSettings)("isUpdateAdSettings", self.isUpdateAdSettings)(
            "firstOutofMoneyStar", self.firstOutofMoneyStar)(
            "outOfMoneyTimes", self.outOfMoneyTimes)("isBindFBId", self.isBindFBId);
    }
};

// The daily-bonus record; only the first-bonus flag is read.
struct DailyInfo {
    bool isFirstGetDailyBonus = true;
    int32_t bonusDay = 0;
    int32_t bonusAmount = 0;
    int32_t bonusTime = 0;
};
