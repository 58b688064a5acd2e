// The server's settings of one ad place, a JSON record carried in the ad-control message
// (S2CAdControll.h): whether the place may show ads, the gap between two showings and
// the wait before the first one.
#pragma once

#include "base/JsonObj.h"
#include "base/JsonRecord.h"

#include <cstdint>

// The server's settings of one ad place.
class AdSetting : public JsonRecord<AdSetting> {
public:
    int32_t placeId = 0;            // "placeId": 0-3; other values are ignored
    int32_t showInterval = 0;       // "showInterval": seconds between two showings
    int32_t showAds = 0;            // "showAds": greater than 0 lets the place show ads
    int32_t showFirstInterval = 0;  // "showFirstInterval": seconds before the first showing

    AdSetting() = default;
    AdSetting(int32_t place, int32_t interval, int32_t show, int32_t firstInterval)
        : placeId(place), showInterval(interval), showAds(show), showFirstInterval(firstInterval) {}

    template <class Self, class Field>
    static void fields(Self& self, Field& field) {
        field("placeId", self.placeId)("showInterval", self.showInterval)("showAds", self.showAds)(
            "showFirstInterval", self.showFirstInterval);
    }

    bool operator==(const AdSetting& other) const;
    bool operator!=(const AdSetting& other) const { return !(*this == other); }
};
