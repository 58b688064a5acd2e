// Key order of the requests with fields of their own, after their bases' keys.
#include "services/ActivityRequests.h"

#include "base/JsonStream.h"

// The base call comes first, so its keys stand ahead of these four in the output. Both lists have
// to name the same keys for a request to survive a round trip.
void C2SSendGift::encode(JsonStream& stream) const {
    C2SProto::encode(stream);
    stream.push("giftType", giftType)
        .push("giftNum", giftNum)
        .push("senderName", senderName)
        .push("receivers", receivers);
}

void C2SSendGift::decode(JsonStream const& stream) {
    C2SProto::decode(stream);
    // Emptied before the pops, so receivers left from an earlier decode into the same object
    // cannot mix with the new ones.
    receivers.clear();
    stream.pop("giftType", giftType)
        .pop("giftNum", giftNum)
        .pop("senderName", senderName)
        .pop("receivers", receivers);
}

void C2SExpSettingProtocol::encode(JsonStream& stream) const {
    C2SActivity::encode(stream);
    // The last two values are floats; the eight before them are 32-bit integers, the two "is"
    // fields included, so those are handed over as numbers and not as booleans.
    stream.push("totalStars", totalStars)
        .push("minLevel", minLevel)
        .push("maxLevel", maxLevel)
        .push("isPlayerForExpTest", isPlayerForExpTest)
        .push("isExpTestActive", isExpTestActive)
        .push("expTestGroup", expTestGroup)
        .push("expE1", expE1)
        .push("expDt", expDt)
        .push("expNormalScale", expNormalScale)
        .push("expKeyScale", expKeyScale);
}

void C2SExpSettingProtocol::decode(JsonStream const& stream) {
    C2SActivity::decode(stream);
    stream.pop("totalStars", totalStars)
        .pop("minLevel", minLevel)
        .pop("maxLevel", maxLevel)
        .pop("isPlayerForExpTest", isPlayerForExpTest)
        .pop("isExpTestActive", isExpTestActive)
        .pop("expTestGroup", expTestGroup)
        .pop("expE1", expE1)
        .pop("expDt", expDt)
        .pop("expNormalScale", expNormalScale)
        .pop("expKeyScale", expKeyScale);
}

void C2SOddsSettingProtocol::encode(JsonStream& stream) const {
    C2SActivity::encode(stream);
    stream.push("totalStars", totalStars).push("oddsTestGroup", oddsTestGroup);
}

// Both members are plain numbers, so unlike the gift request there is no list to empty before the
// pops.
void C2SOddsSettingProtocol::decode(JsonStream const& stream) {
    C2SActivity::decode(stream);
    stream.pop("totalStars", totalStars).pop("oddsTestGroup", oddsTestGroup);
}
