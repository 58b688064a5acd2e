// The further interstitial bindings: each operation is one static Java call through
// JniHelpers on its network's helper class, a flag read as non-zero.
#include "platform/AdNetworkInterfaces.h"

#include "platform/JniHelpers.h"

// Three bindings share the same Java method names and differ in the class constants each one
// resolves in its own scope, so a call reaches the helper of the class it is made on. No state is
// kept here, and no show call checks readiness first: a caller that cares asks isReady()
// beforehand.
void AdMobInterface::showInterstitial() {
    JniHelpers::callStaticVoidMethod(kJavaClass, "showInterstitial");
}

void AdMobInterface::cacheInterstitial() {
    JniHelpers::callStaticVoidMethod(kJavaClass, "cacheInterstitial");
}

void AdMobInterface::showDirectly() {
    JniHelpers::callStaticVoidMethod(kJavaClass, "showDirectly");
}

// Any non-zero answer counts as yes, so 1 and -1 both give true and only 0 gives false.
bool AdMobInterface::isReady() {
    return JniHelpers::callStaticIntMethod(kJavaClass, "IsReady", kPlatform) != 0;
}

bool AdMobInterface::isShow() {
    return JniHelpers::callStaticIntMethod(kJavaClass, "IsShow", kPlatform) != 0;
}

void MopubInterface::showInterstitial() {
    JniHelpers::callStaticVoidMethod(kJavaClass, "showInterstitial");
}

void MopubInterface::cacheInterstitial() {
    JniHelpers::callStaticVoidMethod(kJavaClass, "cacheInterstitial");
}

bool MopubInterface::isReady() {
    return JniHelpers::callStaticIntMethod(kJavaClass, "IsReady", kPlatform) != 0;
}

bool MopubInterface::isShow() {
    return JniHelpers::callStaticIntMethod(kJavaClass, "IsShow", kPlatform) != 0;
}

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
