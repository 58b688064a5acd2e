// Key list of the ad-control message. "type" goes first, as in every message, so a copy
// kept in the player settings reads back the same as one received from the server.
#include "services/S2CAdControll.h"

#include "storage/JsonStream.h"

void S2CAdControll::encode(JsonStream& stream) const {
    stream.push("type", type)
        .push("adSettings", adSettings)
        .push("showAds", showAds)
        .push("showLevel", showLevel);
}

void S2CAdControll::decode(JsonStream const& stream) {
    // A decoded message holds what the text says, not what the record held before.
    adSettings.clear();
    stream.pop("type", type)
        .pop("adSettings", adSettings)
        .pop("showAds", showAds)
        .pop("showLevel", showLevel);
}

bool S2CAdControll::operator==(const S2CAdControll& other) const {
    return type == other.type && adSettings == other.adSettings && showAds == other.showAds &&
           showLevel == other.showLevel;
}
