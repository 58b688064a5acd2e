// The ad control the player settings keep: the last ad-control message the server sent,
// as a record of the settings' own. Its JSON form is the message's, "type" first, then
// "adSettings", "showAds", "showLevel", so a stored copy reads back exactly as the
// message that was received; the message converts to and from it.
#pragma once

#include "base/JsonObj.h"
#include "base/JsonRecord.h"
#include "storage/AdSetting.h"

#include <cstdint>
#include <vector>

class AdControl : public JsonRecord<AdControl> {
public:
    // The protocol type of the ad-control message the record was taken from.
    static constexpr int32_t kMessageType = 27;

    int32_t type = kMessageType;        // "type"
    std::vector<AdSetting> adSettings;  // "adSettings": one entry per place to change
    int32_t showAds = 0;                // "showAds": global, kept and not consulted
    int32_t showLevel = 0;              // "showLevel": global, kept and not consulted

    template <class Self, class Field>
    static void fields(Self& self, Field& field) {
        field("type", self.type)("adSettings", self.adSettings)("showAds", self.showAds)(
            "showLevel", self.showLevel);
    }

    bool operator==(const AdControl& other) const;
    bool operator!=(const AdControl& other) const { return !(*this == other); }
};
