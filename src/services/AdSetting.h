// The server's ad-control records: the settings of one ad place and the ad-control
// message that carries them, which the player settings also keep (the last one
// received). Both are JSON records; the message writes its protocol type first, as
// every message does, so a stored copy decodes the same as a received one.
#pragma once

#include "storage/JsonObj.h"

#include <cstdint>
#include <vector>

// The server's settings of one ad place.
class AdSetting : public JsonObj {
public:
    int32_t placeId = 0;            // "placeId": 0-3; other values are ignored
    int32_t showInterval = 0;       // "showInterval": seconds between two showings
    int32_t showAds = 0;            // "showAds": greater than 0 lets the place show ads
    int32_t showFirstInterval = 0;  // "showFirstInterval": seconds before the first showing

    AdSetting() = default;
    AdSetting(int32_t place, int32_t interval, int32_t show, int32_t firstInterval)
        : placeId(place), showInterval(interval), showAds(show), showFirstInterval(firstInterval) {}

    void encode(JsonStream& stream) const override;
    void decode(JsonStream const& stream) override;

    bool operator==(const AdSetting& other) const;
    bool operator!=(const AdSetting& other) const { return !(*this == other); }
};

// The server's ad-control message (protocol type 27).
class S2CAdControll : public JsonObj {
public:
    static constexpr int32_t kType = 27;

    int32_t type = kType;               // "type"
    std::vector<AdSetting> adSettings;  // "adSettings": one entry per place to change
    int32_t showAds = 0;                // "showAds": global, kept and not consulted
    int32_t showLevel = 0;              // "showLevel": global, kept and not consulted

    void encode(JsonStream& stream) const override;
    void decode(JsonStream const& stream) override;

    bool operator==(const S2CAdControll& other) const;
    bool operator!=(const S2CAdControll& other) const { return !(*this == other); }
};
