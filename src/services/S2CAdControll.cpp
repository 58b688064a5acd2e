// Key list of the ad-control message and its registration as the protocol message of type
// 27. "type" goes first, as in every message, so a copy kept in the player settings reads
// back the same as one received from the server.
#include "services/S2CAdControll.h"

#include "base/JsonStream.h"
#include "net/ProtocolManager.h"

namespace {

// A server answer of this type decodes as this class.
const ProtocolRegister registration(S2CAdControll::kType, &makeProtocol<S2CAdControll>);

}  // namespace

void S2CAdControll::encode(JsonStream& stream) const {
    Protocol::encode(stream);
    stream.push("adSettings", adSettings).push("showAds", showAds).push("showLevel", showLevel);
}

void S2CAdControll::decode(JsonStream const& stream) {
    // A decoded message holds what the text says, not what the record held before.
    adSettings.clear();
    Protocol::decode(stream);
    stream.pop("adSettings", adSettings).pop("showAds", showAds).pop("showLevel", showLevel);
}

S2CAdControll::S2CAdControll(const AdControl& kept)
    : Protocol(kept.type),
      adSettings(kept.adSettings),
      showAds(kept.showAds),
      showLevel(kept.showLevel) {}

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
