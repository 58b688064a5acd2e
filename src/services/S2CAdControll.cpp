// The ad-control message (protocol type 27): its conversions to and from the ad control
// the player settings keep.
#include "services/S2CAdControll.h"

#include "base/JsonStream.h"

S2CAdControll::S2CAdControll(const AdControl& kept)
    : JsonRecord(kept.type),
      adSettings(kept.adSettings),
      showAds(kept.showAds),
      showLevel(kept.showLevel) {}

// The key function: defined here, it puts the class's virtual table in this file.
S2CAdControll::~S2CAdControll() = default;

AdControl S2CAdControll::toAdControl() const {
    AdControl kept;
    kept.type = type;
    kept.adSettings = adSettings;
    kept.showAds = showAds;
    kept.showLevel = showLevel;
    return kept;
}

bool S2CAdControll::operator==(const S2CAdControll& other) const {
    return type == other.type && adSettings == other.adSettings && showAds == other.showAds &&
           showLevel == other.showLevel;
}
