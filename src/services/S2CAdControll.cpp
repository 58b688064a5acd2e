// The ad-control message: its registration as the protocol message of type 27 and its
// conversions to and from the ad control the player settings keep.
#include "services/S2CAdControll.h"

#include "base/JsonStream.h"
#include "net/ProtocolManager.h"

namespace {

// A server answer of this type decodes as this class.
const ProtocolRegister registration(S2CAdControll::kType, &makeProtocol<S2CAdControll>);

}  // namespace

S2CAdControll::S2CAdControll(const AdControl& kept)
    : JsonRecord(kept.type),
      adSettings(kept.adSettings),
      showAds(kept.showAds),
      showLevel(kept.showLevel) {}

// The key function: defined here, it puts the class's virtual table in this file, so any
// program that uses the class links this file and with it the registration above.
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
