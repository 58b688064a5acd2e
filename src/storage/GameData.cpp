// Key lists of the stored player records.
#include "storage/GameData.h"

#include "base/JsonStream.h"

void GameData::encode(JsonStream& stream) const {
    stream.push("star", star).push("time", time);
}

// Game's decodeResults calls this only for entries whose two members are numeric or missing.
void GameData::decode(JsonStream const& stream) {
    stream.pop("star", star).pop("time", time);
}

// Game's keepChangedFields compares two such encodings key by key, so a field not pushed here is
// neither saved nor seen as changed.
void GameSetting::encode(JsonStream& stream) const {
    stream.push("isFirstConnectFB", isFirstConnectFB)
        .push("clientVersion", clientVersion)
        .push("adSettings", adSettings)
        .push("isUpdateAdSettings", isUpdateAdSettings)
        .push("firstOutofMoneyStar", firstOutofMoneyStar)
        .push("outOfMoneyTimes", outOfMoneyTimes)
        .push("isBindFBId", isBindFBId);
}

// The fields without a key here are left as they were, so mergeStoredSettings decodes into a copy
// of the current settings to keep them.
void GameSetting::decode(JsonStream const& stream) {
    stream.pop("isFirstConnectFB", isFirstConnectFB)
        .pop("clientVersion", clientVersion)
        .pop("adSettings", adSettings)
        .pop("isUpdateAdSettings", isUpdateAdSettings)
        .pop("firstOutofMoneyStar", firstOutofMoneyStar)
        .pop("outOfMoneyTimes", outOfMoneyTimes)
        .pop("isBindFBId", isBindFBId);
}
