// Key list of the settings of one ad place.
#include "storage/AdSetting.h"

#include "base/JsonStream.h"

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

bool AdSetting::operator==(const AdSetting& other) const {
    return placeId == other.placeId && showInterval == other.showInterval &&
           showAds == other.showAds && showFirstInterval == other.showFirstInterval;
}
