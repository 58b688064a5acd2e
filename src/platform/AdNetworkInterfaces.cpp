// The further interstitial bindings beside JavaInterstitial's: ChartBoost's, whose calls
// may name a location.
#include "platform/AdNetworkInterfaces.h"

#include "platform/JniHelpers.h"

void ChartBoostInterface::startSession() {}

void ChartBoostInterface::showInterstitial() {
    JniHelpers::callStaticVoidMethod(kJavaClass, "showInterstitial");
}

// Shares its Java name with the overload above; the extra string argument is what selects the Java
// method that takes a location.
void ChartBoostInterface::showInterstitial(const std::string& location) {
    JniHelpers::callStaticVoidMethod(kJavaClass, "showInterstitial", location);
}

void ChartBoostInterface::cacheInterstitial() {
    JniHelpers::callStaticVoidMethod(kJavaClass, "cacheInterstitial");
}

// The location is passed on as given, so caching and showing must use the same name to mean the
// same place.
void ChartBoostInterface::cacheInterstitial(const std::string& location) {
    JniHelpers::callStaticVoidMethod(kJavaClass, "cacheInterstitial", location);
}
