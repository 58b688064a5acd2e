// Serialising the player's records and settings to and from their JSON documents.
//
// Records document: an array indexed by category id; element i is null when category i
// has no results, else an array of its results in slot order, each {"star", "time"}.
// Settings document: an array holding the settings record as its only element.
#include "storage/Game.h"

#include "storage/DBController.h"
#include "storage/JsonStream.h"
#include "storage/JsonText.h"

#include <json/json.h>

#include <algorithm>
#include <memory>

namespace {

bool parseJson(const std::string& text, Json::Value& root) {
    if (text.empty()) {
        return false;
    }
    return parseJsonText(text, root);
}

// One category's results from its element of the records document.
std::vector<GameData> decodeResults(const Json::Value& element) {
    std::vector<GameData> results;
    const Json::Value absent(Json::objectValue);
    for (Json::ArrayIndex j = 0; j < element.size(); ++j) {
        const Json::Value& entry = element[j];
        GameData result;
        // An entry that is not an object has neither member, which reads as 0.
        result.decode(JsonStream(entry.isObject() ? entry : absent));
        results.push_back(result);
    }
    return results;
}

}  // namespace

Game* Game::getInstance() {
    static Game* instance = new Game(DBController::getInstance());
    return instance;
}

Game::Game(DBController* database) : db(database) {}

DBController& Game::database() {
    return *db;
}

void Game::getGameDataFromDB() {
    loadRecords(database().getGameData());
    getGameSettingFromDB();
}

void Game::loadRecords(const std::string& text) {
    Json::Value root;
    if (!parseJson(text, root) || !root.isArray()) {
        return;
    }
    std::map<int32_t, std::vector<GameData>> loaded;
    try {
        for (Json::ArrayIndex i = 0; i < root.size(); ++i) {
            const Json::Value& element = root[i];
            if (element.isArray() && !element.empty()) {
                loaded[static_cast<int32_t>(i)] = decodeResults(element);
            }
        }
    } catch (const Json::Exception&) {
        // A result of a type that does not convert: the document counts as unreadable.
        return;
    }
    for (auto& category : loaded) {
        records[category.first] = std::move(category.second);
    }
}

GameData Game::getGameData(int32_t subjectId, int slot) const {
    auto found = records.find(subjectId);
    if (found == records.end() || slot < 0 || static_cast<size_t>(slot) >= found->second.size()) {
        return GameData();
    }
    return found->second[static_cast<size_t>(slot)];
}

void Game::updateGameData(float time, float star, int32_t subjectId, int slot) {
    // The document is indexed by category id and slot, so neither can be negative.
    if (subjectId < 0 || slot < 0) {
        return;
    }
    std::vector<GameData>& results = records[subjectId];
    size_t needed = std::max(static_cast<size_t>(kSlotCount), static_cast<size_t>(slot) + 1);
    if (results.size() < needed) {
        results.resize(needed);
    }
    results[static_cast<size_t>(slot)] = GameData(star, time);
    gameDataPersistence();
}

void Game::gameDataPersistence() {
    Json::Value root;
    for (const auto& category : records) {
        Json::Value results;
        JsonStream(results).push(category.second);
        root[static_cast<Json::ArrayIndex>(category.first)] = results;
    }
    database().updateGameData(root.toStyledString());
}

void Game::getGameSettingFromDB() {
    Json::Value root;
    if (!parseJson(database().getGameSetting(), root) || !root.isArray() || root.size() != 1 ||
        !root[0].isObject()) {
        return;
    }
    GameSetting loaded = setting;
    try {
        loaded.decode(JsonStream(root[0]));
    } catch (const Json::Exception&) {
        // A member of a type that does not convert: keep the current settings.
        return;
    }
    setting = loaded;
}

void Game::updateGameSetting() {
    Json::Value element;
    JsonStream stream(element);
    setting.encode(stream);
    Json::Value root(Json::arrayValue);
    root.append(element);
    database().updateGameSetting(root.toStyledString());
}

void Game::setNoShowTournamentWelcome() {
    setting.isNoShowTournamentWelcome = 1;
}

void Game::setNoShowChallengeWelcom() {
    setting.isNoShowChallengeWelcome = 1;
}

void Game::setConnectFB() {
    if (setting.isFirstConnectFB != 1) {
        setting.isFirstConnectFB = 1;
        updateGameSetting();
    }
}

void Game::setClientVersion(uint32_t version) {
    if (setting.clientVersion != version) {
        setting.clientVersion = version;
        updateGameSetting();
    }
}

void Game::setUpdateForOldVersion() {
    if (setting.isUpdateForOldVersion != 1) {
        setting.isUpdateForOldVersion = 1;
        updateGameSetting();
    }
}

void Game::setAdSetting(const S2CAdControll& adControl) {
    setting.adSettings = adControl;
    setting.isUpdateAdSettings = 1;
    updateGameSetting();
}

void Game::setOutOfMoney(int32_t star, int32_t count) {
    setting.firstOutofMoneyStar = star;
    setting.outOfMoneyTimes = count;
}

void Game::setAssociateFBId() {
    if (setting.isBindFBId != 2) {
        setting.isBindFBId = 2;
        updateGameSetting();
    }
}

void Game::initGameSettingForUser(bool save) {
    if (save) {
        updateGameSetting();
    }
}
