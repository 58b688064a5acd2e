// The ad-place settings record: only the fields its text gave, read as numbers or noted
// as malformed.
#include "storage/AdSetting.h"

#include "base/JsonStream.h"

#include <json/value.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

struct FieldKey {
    AdSetting::Field field;
    const char* key;
    int32_t AdSetting::*member;
};

// In encode order.
const FieldKey kFields[] = {
    {AdSetting::kPlaceId, "placeId", &AdSetting::placeId},
    {AdSetting::kShowInterval, "showInterval", &AdSetting::showInterval},
    {AdSetting::kShowAds, "showAds", &AdSetting::showAds},
    {AdSetting::kShowFirstInterval, "showFirstInterval", &AdSetting::showFirstInterval},
};

// A JSON number as a 32-bit integer: truncated toward zero, saturated at the ends of the
// range. False for anything that is not a finite number.
bool readNumber(const Json::Value& value, int32_t& out) {
    if (!value.isInt() && !value.isUInt() && !value.isInt64() && !value.isUInt64() &&
        !value.isDouble()) {
        return false;
    }
    if (value.isBool()) return false;
    const double number = value.asDouble();
    if (!std::isfinite(number)) return false;
    constexpr double kLow = std::numeric_limits<int32_t>::min();
    constexpr double kHigh = std::numeric_limits<int32_t>::max();
    out = number <= kLow    ? std::numeric_limits<int32_t>::min()
          : number >= kHigh ? std::numeric_limits<int32_t>::max()
                            : static_cast<int32_t>(std::trunc(number));
    return true;
}

}  // namespace

void AdSetting::encode(JsonStream& stream) const {
    for (const FieldKey& field : kFields) {
        if (has(field.field)) stream.push(field.key, this->*field.member);
    }
}

void AdSetting::decode(JsonStream const& stream) {
    given = 0;
    malformed = 0;
    const Json::Value& object = stream.value();
    for (const FieldKey& field : kFields) {
        this->*field.member = 0;
        if (!object.isObject()) continue;
        const Json::Value& value = object[field.key];
        if (value.isNull()) continue;
        if (readNumber(value, this->*field.member)) {
            given |= field.field;
        } else {
            malformed |= field.field;
        }
    }
    if (!object.isObject()) malformed = kAllFields;
}

bool AdSetting::operator==(const AdSetting& other) const {
    return given == other.given && malformed == other.malformed && placeId == other.placeId &&
           showInterval == other.showInterval && showAds == other.showAds &&
           showFirstInterval == other.showFirstInterval;
}
