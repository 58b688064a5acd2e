// Serialising the player's records and settings to and from their JSON documents.
//
// Records document: an array indexed by category id; element i is null when category i
// has no results, else an array of its results in slot order, each {"star", "time"}.
// Settings document: an array holding the settings record as its only element.
#include "storage/Game.h"

#include "base/JsonStream.h"
#include "base/JsonText.h"
#include "engine/platform/Log.h"
#include "storage/DBController.h"
#include "storage/StoredDocument.h"

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

constexpr const char* kTag = "Game";

// Whether an entry of the records document holds a result: an object whose members are
// numbers (or missing, which reads as 0), or one number and a null (an unreadable number
// read as null), which loses only that member. A member of another type makes the entry
// no result, so the others keep theirs.
bool holdsResult(const Json::Value& entry) {
    if (!entry.isObject()) return false;
    bool anyNumber = false;
    for (const char* member : {"star", "time"}) {
        const Json::Value& value = entry.get(member, Json::Value(0));
        if (!value.isNumeric() && !value.isNull()) return false;
        anyNumber = anyNumber || value.isNumeric();
    }
    return anyNumber;
}

// The entry with each member that is null read as none (-1).
Json::Value withNullsAsNone(const Json::Value& entry) {
    Json::Value readable = entry;
    for (const char* member : {"star", "time"}) {
        if (entry.isMember(member) && entry[member].isNull()) readable[member] = -1.0;
    }
    return readable;
}

GameData resultIn(const Game::Records& records, int32_t category, size_t slot) {
    const auto found = records.find(category);
    if (found == records.end() || slot >= found->second.size()) return GameData();
    return found->second[slot];
}

// One category's results from its element of the records document, in slot order; an
// entry that holds no result reads as GameData().
std::vector<GameData> decodeResults(int32_t category, const Json::Value& element) {
    std::vector<GameData> results;
    for (Json::ArrayIndex j = 0; j < element.size(); ++j) {
        const Json::Value& entry = element[j];
        GameData result;
        if (holdsResult(entry)) {
            result.decode(JsonStream(withNullsAsNone(entry)));
        } else if (!entry.isNull()) {
            ENGINE_LOGW(kTag, "skipping stored result %u of category %d: not a result", j,
                        category);
        }
        results.push_back(result);
    }
    return results;
}

// The records a stored document holds, read up to category kMaxCategoryId.
Game::Records decodeRecords(const Json::Value& root) {
    Game::Records records;
    if (!root.isArray()) return records;
    const Json::ArrayIndex kept =
        std::min(root.size(), static_cast<Json::ArrayIndex>(Game::kMaxCategoryId) + 1);
    if (kept < root.size()) {
        ENGINE_LOGW(kTag, "the stored records list %u categories; those above id %d are not read",
                    root.size(), static_cast<int>(Game::kMaxCategoryId));
    }
    for (Json::ArrayIndex i = 0; i < kept; ++i) {
        const Json::Value& element = root[i];
        if (!element.isArray() || element.empty()) continue;
        const auto category = static_cast<int32_t>(i);
        // A category none of whose entries could be read is left out.
        const bool anyRead = std::any_of(element.begin(), element.end(), holdsResult);
        if (anyRead) records[category] = decodeResults(category, element);
    }
    return records;
}

// The settings fields changed in `current` since `before` are written over `stored`.
void keepChangedFields(Json::Value& stored, const GameSetting& current, const GameSetting& before) {
    Json::Value now;
    Json::Value then;
    JsonStream nowStream(now);
    JsonStream thenStream(then);
    current.encode(nowStream);
    before.encode(thenStream);
    for (const std::string& key : now.getMemberNames()) {
        if (now[key] != then[key]) stored[key] = now[key];
    }
}

}  // namespace

Game* Game::getInstance() {
    static Game* instance = [] {
        Game* game = new Game(DBController::getInstance());
        // What a failed save left unsaved gets one more try as the process ends.
        std::atexit([] { Game::getInstance()->saveUnsaved(); });
        return game;
    }();
    return instance;
}

Game::Game(DBController* database) : db_(database) {}

DBController& Game::database() {
    return *db_;
}

void Game::getGameDataFromDB() {
    // The first frame waits for this: another process's lock is waited for about a
    // second in all, and what could not be read is read again before the next save.
    database().startLockBudget(kLaunchLockBudgetMs);
    readRecords();
    getGameSettingFromDB();
    database().endLockBudget();
}

bool Game::readRecords() {
    std::string text;
    if (!database().readGameData(text)) {
        ENGINE_LOGW(kTag,
                    "the records could not be read (%s); they are read again before the next save",
                    database().lastErrorMessage().c_str());
        recordsRead_ = false;
        return false;
    }
    recordsRead_ = mergeStoredRecords(text);
    return recordsRead_;
}

bool Game::mergeStoredRecords(const std::string& text) {
    Json::Value root;
    if (!readStoredDocument("records", text, root)) return false;
    Records stored = decodeRecords(root);
    for (const auto& category : stored) {
        std::vector<GameData>& results = records_[category.first];
        results.resize(std::max(results.size(), category.second.size()));
        for (size_t slot = 0; slot < category.second.size(); ++slot) {
            const GameData& result = category.second[slot];
            // Unchanged since this process last read or saved it: what is held here (a
            // result the rules chose to replace it with, say) stands.
            if (result == resultIn(recordsInStore_, category.first, slot)) continue;
            // Stored by another process or run: per slot the better result stays, and
            // where nothing is held what is stored (a result missing a member included).
            if (result.isBetterThan(results[slot]) || results[slot] == GameData()) {
                results[slot] = result;
            }
        }
    }
    recordsInStore_ = std::move(stored);
    return true;
}

bool Game::readStoredDocument(const char* what, const std::string& text, Json::Value& root) {
    if (text.empty()) return true;
    const StoredText read = parseStoredDocument(text, root);
    if (read == StoredText::Read) return true;
    // What is written next would replace text that was not read whole: it is kept first
    // (once), or nothing is written over it.
    if (text != keptAside_ && !database().keepDocumentAside(what, text)) {
        ENGINE_LOGE(kTag,
                    "the stored %s could not be read whole nor kept aside (%s); they are not "
                    "written over",
                    what, database().lastErrorMessage().c_str());
        return false;
    }
    keptAside_ = text;
    ENGINE_LOGW(kTag, "the stored %s %s; their text is kept in %s", what,
                read == StoredText::ReadWithLoss ? "held unreadable numbers, read as none"
                                                 : "are not JSON and are not read",
                DBController::kKeptDocumentsTable);
    if (read == StoredText::Unreadable) root = Json::Value();
    return true;
}

GameData Game::getGameData(int32_t subjectId, int slot) const {
    auto found = records_.find(subjectId);
    if (found == records_.end() || slot < 0 || static_cast<size_t>(slot) >= found->second.size()) {
        return GameData();
    }
    return found->second[static_cast<size_t>(slot)];
}

void Game::updateGameData(float time, float star, int32_t subjectId, int slot) {
    // The document is indexed by category id and slot, so neither can be negative, nor
    // the id so large that the document would not fit in memory.
    if (subjectId < 0 || subjectId > kMaxCategoryId || slot < 0) {
        ENGINE_LOGW(kTag, "no result stored for category %d, slot %d: outside the records",
                    subjectId, slot);
        return;
    }
    // Text for a non-finite number could not be read back.
    if (!std::isfinite(time) || !std::isfinite(star)) {
        ENGINE_LOGW(kTag, "no result stored for category %d: its star or time is not finite",
                    subjectId);
        return;
    }
    std::vector<GameData>& results = records_[subjectId];
    size_t needed = std::max(static_cast<size_t>(kSlotCount), static_cast<size_t>(slot) + 1);
    if (results.size() < needed) {
        results.resize(needed);
    }
    results[static_cast<size_t>(slot)] = GameData(star, time);
    gameDataPersistence();
}

std::string Game::recordsText() const {
    Json::Value root;
    for (const auto& category : records_) {
        Json::Value results;
        JsonStream(results).push(category.second);
        root[static_cast<Json::ArrayIndex>(category.first)] = results;
    }
    return root.toStyledString();
}

void Game::gameDataPersistence() {
    unsavedRecords_ = true;
    if (!recordsRead_ && !readRecords()) {
        ENGINE_LOGW(kTag,
                    "records not saved: the stored ones could not be read; they are saved "
                    "at the next save, on going to the background and at exit");
        return;
    }
    // The stored document is read again inside the write: another process's results
    // saved since are merged, so neither process loses one.
    const bool saved =
        database().updateGameDataMerged([this](const std::string& stored, std::string& out) {
            if (!mergeStoredRecords(stored)) return false;
            out = recordsText();
            return true;
        });
    if (!saved) {
        ENGINE_LOGW(kTag,
                    "records not saved (%s); they are saved at the next save, on going to the "
                    "background and at exit",
                    database().lastErrorMessage().c_str());
        return;
    }
    recordsInStore_ = records_;
    unsavedRecords_ = false;
}

void Game::saveUnsaved() {
    if (unsavedRecords_) gameDataPersistence();
    if (unsavedSettings_) updateGameSetting();
}

void Game::getGameSettingFromDB() {
    readSettings();
}

bool Game::readSettings() {
    std::string text;
    if (!database().readGameSetting(text)) {
        ENGINE_LOGW(kTag,
                    "the settings could not be read (%s); they are read again before the next save",
                    database().lastErrorMessage().c_str());
        settingsRead_ = false;
        return false;
    }
    settingsRead_ = mergeStoredSettings(text);
    return settingsRead_;
}

bool Game::mergeStoredSettings(const std::string& text) {
    Json::Value root;
    if (!readStoredDocument("settings", text, root)) return false;
    if (!root.isArray() || root.size() != 1 || !root[0].isObject()) return true;
    try {
        GameSetting inStore;
        inStore.decode(JsonStream(root[0]));
        // The fields changed here since the document was last read or saved win; the
        // others take the stored values, which another process may have changed.
        Json::Value stored = root[0];
        keepChangedFields(stored, setting_, settingsInStore_);
        GameSetting merged = setting_;
        merged.decode(JsonStream(stored));
        setting_ = merged;
        settingsInStore_ = inStore;
    } catch (const Json::Exception& error) {
        // A member of a type that does not convert: keep the current settings.
        ENGINE_LOGW(kTag, "the stored settings are not used: %s", error.what());
    }
    return true;
}

void Game::updateGameSetting() {
    unsavedSettings_ = true;
    if (!settingsRead_ && !readSettings()) {
        ENGINE_LOGW(kTag,
                    "settings not saved: the stored ones could not be read; they are saved "
                    "at the next save, on going to the background and at exit");
        return;
    }
    const bool saved =
        database().updateGameSettingMerged([this](const std::string& stored, std::string& out) {
            if (!mergeStoredSettings(stored)) return false;
            Json::Value element;
            JsonStream stream(element);
            setting_.encode(stream);
            Json::Value root(Json::arrayValue);
            root.append(element);
            out = root.toStyledString();
            return true;
        });
    if (!saved) {
        ENGINE_LOGW(kTag,
                    "settings not saved (%s); they are saved at the next save, on going to the "
                    "background and at exit",
                    database().lastErrorMessage().c_str());
        return;
    }
    settingsInStore_ = setting_;
    unsavedSettings_ = false;
}

void Game::setNoShowTournamentWelcome() {
    setting_.isNoShowTournamentWelcome = 1;
}

void Game::setNoShowChallengeWelcom() {
    setting_.isNoShowChallengeWelcome = 1;
}

void Game::setConnectFB() {
    if (setting_.isFirstConnectFB != 1) {
        setting_.isFirstConnectFB = 1;
        updateGameSetting();
    }
}

void Game::setClientVersion(uint32_t version) {
    if (setting_.clientVersion != version) {
        setting_.clientVersion = version;
        updateGameSetting();
    }
}

void Game::setUpdateForOldVersion() {
    if (setting_.isUpdateForOldVersion != 1) {
        setting_.isUpdateForOldVersion = 1;
        updateGameSetting();
    }
}

void Game::setAdSetting(const AdControl& adControl) {
    setting_.adSettings = adControl;
    setting_.isUpdateAdSettings = 1;
    updateGameSetting();
}

void Game::setOutOfMoney(int32_t star, int32_t count) {
    setting_.firstOutofMoneyStar = star;
    setting_.outOfMoneyTimes = count;
}

void Game::setAssociateFBId() {
    if (setting_.isBindFBId != 2) {
        setting_.isBindFBId = 2;
        updateGameSetting();
    }
}

void Game::initGameSettingForUser(bool save) {
    if (save) {
        updateGameSetting();
    }
}
