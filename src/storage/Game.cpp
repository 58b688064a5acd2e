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

#include <json/json.h>

#include <algorithm>
#include <memory>

namespace {

constexpr const char* kTag = "Game";

bool parseJson(const std::string& text, Json::Value& root) {
    if (text.empty()) {
        return false;
    }
    std::string errors;
    if (!parseJsonText(text, root, &errors)) {
        ENGINE_LOGW(kTag, "a stored document is not JSON: %s", errors.c_str());
        return false;
    }
    return true;
}

// One category's results from its element of the records document. An entry that does
// not convert (a string for a number, say) reads as no result, so the others keep their
// slots; false when no entry of the category could be read.
bool decodeResults(int32_t category, const Json::Value& element, std::vector<GameData>& results) {
    const Json::Value absent(Json::objectValue);
    bool anyRead = false;
    for (Json::ArrayIndex j = 0; j < element.size(); ++j) {
        const Json::Value& entry = element[j];
        GameData result;
        try {
            // An entry that is not an object has neither member, which reads as 0.
            result.decode(JsonStream(entry.isObject() ? entry : absent));
            anyRead = true;
        } catch (const Json::Exception& error) {
            ENGINE_LOGW(kTag, "skipping stored result %u of category %d: %s", j, category,
                        error.what());
            result = GameData();
        }
        results.push_back(result);
    }
    return anyRead;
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
    static Game* instance = new Game(DBController::getInstance());
    return instance;
}

Game::Game(DBController* database) : db_(database) {}

DBController& Game::database() {
    return *db_;
}

void Game::getGameDataFromDB() {
    readRecords();
    getGameSettingFromDB();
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
    loadRecords(text);
    // Results stored while the records could not be read: a faster one, or one where
    // none is stored, wins.
    for (const auto& category : unreadResults_) {
        for (const auto& slot : category.second) {
            const GameData stored = getGameData(category.first, slot.first);
            if (stored.time <= 0.0f || stored.time > slot.second.time) {
                std::vector<GameData>& results = records_[category.first];
                results.resize(std::max(results.size(), static_cast<size_t>(kSlotCount)));
                results[static_cast<size_t>(slot.first)] = slot.second;
            }
        }
    }
    unreadResults_.clear();
    recordsRead_ = true;
    return true;
}

void Game::loadRecords(const std::string& text) {
    Json::Value root;
    if (!parseJson(text, root) || !root.isArray()) {
        return;
    }
    const Json::ArrayIndex kept =
        std::min(root.size(), static_cast<Json::ArrayIndex>(kMaxCategoryId) + 1);
    if (kept < root.size()) {
        ENGINE_LOGW(kTag, "the stored records list %u categories; those above id %d are not read",
                    root.size(), static_cast<int>(kMaxCategoryId));
    }
    for (Json::ArrayIndex i = 0; i < kept; ++i) {
        const Json::Value& element = root[i];
        const auto category = static_cast<int32_t>(i);
        std::vector<GameData> results;
        if (element.isArray() && !element.empty() && decodeResults(category, element, results)) {
            records_[category] = std::move(results);
        }
    }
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
    std::vector<GameData>& results = records_[subjectId];
    size_t needed = std::max(static_cast<size_t>(kSlotCount), static_cast<size_t>(slot) + 1);
    if (results.size() < needed) {
        results.resize(needed);
    }
    results[static_cast<size_t>(slot)] = GameData(star, time);
    if (!recordsRead_) {
        unreadResults_[subjectId][slot] = GameData(star, time);
    }
    gameDataPersistence();
}

void Game::gameDataPersistence() {
    if (!recordsRead_ && !readRecords()) {
        ENGINE_LOGW(kTag, "records not saved: the stored ones could not be read");
        return;
    }
    Json::Value root;
    for (const auto& category : records_) {
        Json::Value results;
        JsonStream(results).push(category.second);
        root[static_cast<Json::ArrayIndex>(category.first)] = results;
    }
    database().updateGameData(root.toStyledString());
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
        if (settingsRead_) settingsBeforeRead_ = setting_;
        settingsRead_ = false;
        return false;
    }
    Json::Value root;
    if (parseJson(text, root) && root.isArray() && root.size() == 1 && root[0].isObject()) {
        Json::Value stored = root[0];
        if (!settingsRead_) keepChangedFields(stored, setting_, settingsBeforeRead_);
        GameSetting loaded = setting_;
        try {
            loaded.decode(JsonStream(stored));
            setting_ = loaded;
        } catch (const Json::Exception& error) {
            // A member of a type that does not convert: keep the current settings.
            ENGINE_LOGW(kTag, "the stored settings are not used: %s", error.what());
        }
    }
    settingsRead_ = true;
    return true;
}

void Game::updateGameSetting() {
    if (!settingsRead_ && !readSettings()) {
        ENGINE_LOGW(kTag, "settings not saved: the stored ones could not be read");
        return;
    }
    Json::Value element;
    JsonStream stream(element);
    setting_.encode(stream);
    Json::Value root(Json::arrayValue);
    root.append(element);
    database().updateGameSetting(root.toStyledString());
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
