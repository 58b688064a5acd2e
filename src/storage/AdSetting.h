// The server's settings of one ad place, a JSON record carried in the ad-control message
// (S2CAdControll.h): whether the place may show ads, the gap between two showings and
// the wait before the first one. The record remembers which fields its text gave as
// numbers, so a place keeps its earlier value for a field an entry leaves out, and an
// entry whose text holds something else where a number belongs can be refused whole.
#pragma once

#include "base/JsonObj.h"

#include <cstdint>

// The server's settings of one ad place.
class AdSetting : public JsonObj {
public:
    // One bit per field.
    enum Field : uint8_t {
        kPlaceId = 1,
        kShowInterval = 2,
        kShowAds = 4,
        kShowFirstInterval = 8,
        kAllFields = 15,
    };

    int32_t placeId = 0;            // "placeId": 0-3; other values are ignored
    int32_t showInterval = 0;       // "showInterval": seconds between two showings
    int32_t showAds = 0;            // "showAds": greater than 0 lets the place show ads
    int32_t showFirstInterval = 0;  // "showFirstInterval": seconds before the first showing
    // The fields the record holds. Decoding sets those whose key held a number (a real
    // one truncated toward zero, one beyond 32 bits saturated); encoding writes only them.
    uint8_t given = kAllFields;
    // The fields whose key held something other than a number or null.
    uint8_t malformed = 0;

    AdSetting() = default;
    AdSetting(int32_t place, int32_t interval, int32_t show, int32_t firstInterval)
        : placeId(place), showInterval(interval), showAds(show), showFirstInterval(firstInterval) {}

    bool has(Field field) const { return (given & field) != 0; }

    void encode(JsonStream& stream) const override;
    void decode(JsonStream const& stream) override;

    bool operator==(const AdSetting& other) const;
    bool operator!=(const AdSetting& other) const { return !(*this == other); }
};
