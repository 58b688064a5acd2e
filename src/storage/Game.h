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
// Every save reads the stored document again inside its write transaction and merges
// it (per slot the better result: more stars, then the faster time), so two processes
// on one database never lose each other's results. A text that does not parse whole is
// kept aside in the database before anything is written over it. A save that fails is
// logged and made again at the next save, on going to the background and at exit.
#pragma once

#include "storage/GameData.h"

#include <json/json.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class DBController;

class Game {
public:
    // Category id -> results in slot order.
    using Records = std::map<int32_t, std::vector<GameData>>;

    static constexpr int kSlotCount = 6;
    // The highest category id kept: the records document is an array indexed by id, so
    // it is read up to this index and no result is stored beyond it (the catalogue takes
    // no higher id either).
    static constexpr int32_t kMaxCategoryId = 9999;
    // How long loading at launch waits for other processes' locks, in all.
    static constexpr int kLaunchLockBudgetMs = 1000;

    // The process-wide holder on DBController::getInstance().
    static Game* getInstance();
    // A holder on the given database (not owned; it outlives the holder).
    explicit Game(DBController* db);

    // Loads the records, then the settings document, from the database, waiting for
    // other processes' locks kLaunchLockBudgetMs in all. Loading the settings here means
    // a setter that saves never writes defaults over stored values.
    void getGameDataFromDB();
    // Whether the stored records, respectively settings, have been read.
    bool hasReadRecords() const { return recordsRead_; }
    bool hasReadSettings() const { return settingsRead_; }

    // Records.
    GameData getGameData(int32_t subjectId, int slot) const;
    // Stores one result and saves all records (once the stored ones have been read).
    void updateGameData(float time, float star, int32_t subjectId, int slot);
    void gameDataPersistence();
    // Saves again what a failed save left unsaved (records, settings); the application
    // calls it on going to the background, and the process-wide holder at exit.
    void saveUnsaved();
    bool hasUnsavedChanges() const { return unsavedRecords_ || unsavedSettings_; }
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
    // Reads the records document and merges it with the results held here (per slot the
    // better one stays); false (nothing changed) when it could not be read.
    bool readRecords();
    // Merges a stored records document into the results held here; false when the text
    // could not be read whole nor kept aside (it must then not be written over).
    bool mergeStoredRecords(const std::string& text);
    std::string recordsText() const;
    // The same for the settings document: the fields changed here since the document
    // was last read or saved win over the stored ones.
    bool readSettings();
    bool mergeStoredSettings(const std::string& text);
    // Parses a stored document into root ("" gives null). A text that does not parse
    // whole is kept aside first; false when that failed.
    bool readStoredDocument(const char* what, const std::string& text, Json::Value& root);

    DBController* db_;
    DailyInfo dailyInfo_;
    GameSetting setting_;
    std::map<int32_t, std::vector<GameData>> records_;
    bool recordsRead_ = false;
    bool settingsRead_ = false;
    // Changes a save could not store yet.
    bool unsavedRecords_ = false;
    bool unsavedSettings_ = false;
    // The records and the settings as the stored documents held them when this process
    // last read or saved them: a stored value that differs was changed by another one.
    Records recordsInStore_;
    GameSetting settingsInStore_;
    // The last stored text kept aside, so the same text is kept once.
    std::string keptAside_;
};
