// The holder of what the player has achieved and of the per-player settings. Records:
// for every word category, the best result of each of the six game slots (game type x 3
// + difficulty), loaded from the database at launch and written back in full whenever
// one changes. Settings: a small record the ads and logic services read and update,
// kept in its own table. The rules that decide when a record changes live in
// GameConfigs; this class stores and serialises. Main thread only.
//
// Records that could not be read are not "no records": a document is never written over
// stored text that was not read. When a read fails (a lock held past the busy timeout,
// a read error), the results stored meanwhile are kept in memory, the read is tried
// again before the next write, and the stored document and those results are merged.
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
    // The highest category id kept: the records document is an array indexed by id, so
    // it is read up to this index and no result is stored beyond it (the catalogue takes
    // no higher id either).
    static constexpr int32_t kMaxCategoryId = 9999;

    // The process-wide holder on DBController::getInstance().
    static Game* getInstance();
    // A holder on the given database (not owned; it outlives the holder).
    explicit Game(DBController* db);

    // Loads the records, then the settings document, from the database. Loading the
    // settings here means a setter that saves never writes defaults over stored values.
    void getGameDataFromDB();
    // Whether the stored records, respectively settings, have been read.
    bool hasReadRecords() const { return recordsRead_; }
    bool hasReadSettings() const { return settingsRead_; }

    // Records.
    GameData getGameData(int32_t subjectId, int slot) const;
    // Stores one result and saves all records (once the stored ones have been read).
    void updateGameData(float time, float star, int32_t subjectId, int slot);
    void gameDataPersistence();
    const std::map<int32_t, std::vector<GameData>>& getRecords() const { return records_; }

    // Settings.
    void getGameSettingFromDB();
    void updateGameSetting();
    GameSetting getGameSetting() const { return setting_; }
    DailyInfo getDailyInfo() const { return dailyInfo_; }

    void setNoShowTournamentWelcome();
    void setNoShowChallengeWelcom();
    void setConnectFB();
    void setClientVersion(uint32_t version);
    void setUpdateForOldVersion();
    void setAdSetting(const AdControl& adControl);
    void setOutOfMoney(int32_t star, int32_t count);
    void setAssociateFBId();
    void initGameSettingForUser(bool save);

private:
    DBController& database();
    // Reads the records document and merges the results stored while it could not be
    // read; false (nothing changed) when it could not be read.
    bool readRecords();
    void loadRecords(const std::string& text);
    // The same for the settings document; the fields changed while it could not be read
    // win over the stored ones.
    bool readSettings();

    DBController* db_;
    DailyInfo dailyInfo_;
    GameSetting setting_;
    std::map<int32_t, std::vector<GameData>> records_;
    bool recordsRead_ = false;
    bool settingsRead_ = false;
    // Results stored while the records could not be read, by category and slot.
    std::map<int32_t, std::map<int, GameData>> unreadResults_;
    // The settings as they were when the settings document could not be read.
    GameSetting settingsBeforeRead_;
};
