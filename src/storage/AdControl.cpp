// Key list of the kept ad control, in the ad-control message's order.
#include "storage/AdControl.h"

#include "base/JsonStream.h"

void AdControl::encode(JsonStream& stream) const {
    stream.push("type", type)
        .push("adSettings", adSettings)
        .push("showAds", showAds)
        .push("showLevel", showLevel);
}

void AdControl::decode(JsonStream const& stream) {
    // A decoded record holds what the text says, not what the record held before.
    adSettings.clear();
    stream.pop("type", type)
        .pop("adSettings", adSettings)
        .pop("showAds", showAds)
        .pop("showLevel", showLevel);
}

bool AdControl::operator==(const AdControl& other) const {
    return type == other.type && adSettings == other.adSettings && showAds == other.showAds &&
           showLevel == other.showLevel;
}
