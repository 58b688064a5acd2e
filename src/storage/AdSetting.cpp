// Comparison of ad-place settings.
#include "storage/AdSetting.h"

#include "base/JsonStream.h"

// Compares raw field values, so showAds 1 and 2 differ though both allow ads.
bool AdSetting::operator==(const AdSetting& other) const {
    return placeId == other.placeId && showInterval == other.showInterval &&
           showAds == other.showAds && showFirstInterval == other.showFirstInterval;
}
