// The server's ad-control message: the settings of the ad places it changes and two
// global values the game keeps without consulting. The player settings keep the last one
// received, so its JSON form is also a stored document: "type" first, then
// "adSettings", "showAds", "showLevel". A stored copy decodes exactly as a received one.
// As a protocol message it is registered for its type by registerActivityProtocols
// (S2CProcessors.h), so a server's answer of type 27 decodes as this class.
#pragma once

#include "base/JsonRecord.h"
#include "net/Protocol.h"
#include "storage/AdControl.h"
#include "storage/AdSetting.h"

#include <cstdint>
#include <vector>

// The ad-control message (protocol type 27).
class S2CAdControll : public JsonRecord<S2CAdControll, Protocol> {
public:
    static constexpr int32_t kType = 27;

    S2CAdControll() : JsonRecord(kType) {}
    // The message a kept ad control was taken from.
    explicit S2CAdControll(const AdControl& kept);
    ~S2CAdControll() override;  // out of line: see S2CAdControll.cpp

    // The record the player settings keep of this message.
    AdControl toAdControl() const;

    // "type" comes from Protocol.
    std::vector<AdSetting> adSettings;  // "adSettings": one entry per place to change
    int32_t showAds = 0;                // "showAds": global, kept and not consulted
    int32_t showLevel = 0;              // "showLevel": global, kept and not consulted

    template <class Self, class Field>
    static void fields(Self& self, Field& field) {
        field("adSettings", self.adSettings)("showAds", self.showAds)("showLevel", self.showLevel);
    }

    bool operator==(const S2CAdControll& other) const;
    bool operator!=(const S2CAdControll& other) const { return !(*this == other); }
};
