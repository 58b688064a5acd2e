// Key lists of the ad-control records.
#include "services/AdSetting.h"

#include "storage/JsonStream.h"

// These key names are also the format of the copy kept in the player settings, so renaming one
// would leave earlier stored settings without a match.
void AdSetting::encode(JsonStream& stream) const {
    stream.push("placeId", placeId)
        .push("showInterval", showInterval)
        .push("showAds", showAds)
        .push("showFirstInterval", showFirstInterval);
}

void AdSetting::decode(JsonStream const& stream) {
    stream.pop("placeId", placeId)
        .pop("showInterval", showInterval)
        .pop("showAds", showAds)
        .pop("showFirstInterval", showFirstInterval);
}

// The vector comparison in S2CAdControll's operator== relies on this, so a new field left out here
// would let differing messages compare equal.
bool AdSetting::operator==(const AdSetting& other) const {
    return placeId == other.placeId && showInterval == other.showInterval &&
           showAds == other.showAds && showFirstInterval == other.showFirstInterval;
}

void S2CAdControll::encode(JsonStream& stream) const {
    stream.push("type", type)
        .push("adSettings", adSettings)
        .push("showAds", showAds)
        .push("showLevel", showLevel);
}

void S2CAdControll::decode(JsonStream const& stream) {
    // A decoded message holds what the text says, not what the record held before.
    adSettings.clear();
    // type is read from the text like the other keys, so it can end up different from kType.
    stream.pop("type", type)
        .pop("adSettings", adSettings)
        .pop("showAds", showAds)
        .pop("showLevel", showLevel);
}

// adSettings compares element by element: the same places listed in another order make the
// messages unequal.
bool S2CAdControll::operator==(const S2CAdControll& other) const {
    return type == other.type && adSettings == other.adSettings && showAds == other.showAds &&
           showLevel == other.showLevel;
}
