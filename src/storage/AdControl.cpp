// Comparison of kept ad controls.
#include "storage/AdControl.h"

#include "base/JsonStream.h"

// Compares type, both globals and adSettings, whose entries must match in number and order.
bool AdControl::operator==(const AdControl& other) const {
    return type == other.type && adSettings == other.adSettings && showAds == other.showAds &&
           showLevel == other.showLevel;
}
