// The holder of what the player has achieved and of the per-player settings. Records:
// for every word category, the best result of each of the six game slots (game type x 3
// + difficulty), loaded from the database at launch and written back in full whenever
// one changes. Settings: a small record the ads and logic services read and update,
// kept in its own table. The rules that decide when a record changes live in
// GameConfigs; this class stores and serialises. Main thread only.
#pragma once

#include "storage/GameData.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class DBController;

class Game {
public:
    static constexpr int kSlotCount = 6;

    // The process-wide holder on DBController::getInstance().
    static Game* getInstance();
    // A holder on the given database (not owned; it outlives the holder).
    explicit Game(DBController* db);

    // Loads the records, then the settings document, from the database. Loading the
    // settings here means a setter that saves never writes defaults over stored values.
    void getGameDataFromDB();

    // Records.
    GameData getGameData(int32_t subjectId, int slot) const;
    // Stores one result and saves all records.
    void updateGameData(float time, float star, int32_t subjectId, int slot);
    void gameDataPersistence();
    const std::map<int32_t, std::vector<GameData>>& getRecords() const { return records; }

    // Settings.
    void getGameSettingFromDB();
    void updateGameSetting();
    GameSetting getGameSetting() const { return setting; }
    DailyInfo getDailyInfo() const { return dailyInfo; }

    void setNoShowTournamentWelcome();
    void setNoShowChallengeWelcom();
    void setConnectFB();
    void setClientVersion(uint32_t version);
    void setUpdateForOldVersion();
    void setAdSetting(const S2CAdControll& adControl);
    void setOutOfMoney(int32_t star, int32_t count);
    void setAssociateFBId();
    void initGameSettingForUser(bool save);

private:
    DBController& database();
    void loadRecords(const std::string& text);

    DBController* db;
    DailyInfo dailyInfo;
    GameSetting setting;
    std::map<int32_t, std::vector<GameData>> records;
};
