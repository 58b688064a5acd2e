// The player's records and settings documents as Game loads them at launch. The input
// holds the records document, then a NUL byte, then the settings document; both are
// stored in a real enciphered database and Game reads them back from there. Whatever
// Game accepted must then survive being saved and loaded again unchanged.
#include <json/json.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzAssets.h"
#include "FuzzCheck.h"
#include "base/JsonStream.h"
#include "storage/DBController.h"
#include "storage/Game.h"

namespace {

DBController& database() {
    static DBController* db = [] {
        auto* opened = new DBController(fuzz::assetsRoot() + "data.db", "fuzz-device");
        FUZZ_CHECK(opened->isOpen());
        return opened;
    }();
    return *db;
}

Json::Value encoded(const GameSetting& setting) {
    Json::Value value;
    JsonStream stream(value);
    setting.encode(stream);
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    DBController& db = database();
    FUZZ_CHECK(db.updateGameData(input.substr(0, split)));
    FUZZ_CHECK(
        db.updateGameSetting(split == std::string::npos ? std::string() : input.substr(split + 1)));

    Game loaded(&db);
    loaded.getGameDataFromDB();
    loaded.gameDataPersistence();
    loaded.updateGameSetting();

    Game reloaded(&db);
    reloaded.getGameDataFromDB();
    FUZZ_CHECK(reloaded.getRecords() == loaded.getRecords());
    FUZZ_CHECK(encoded(reloaded.getGameSetting()) == encoded(loaded.getGameSetting()));
    return 0;
}
