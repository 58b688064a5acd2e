// Interstitial ads: AdsInterface forwards each operation to the one network wired to it,
// AdsJavaInterface, which makes the static Java call and reads its result.
#include "platform/AdsInterface.h"

#include "platform/JniHelpers.h"

void AdsInterface::cacheInterstitial() {
    AdsJavaInterface::cacheInterstitial();
}

void AdsInterface::showInterstitial() {
    AdsJavaInterface::showInterstitial();
}

void AdsInterface::showDirectly() {
    AdsJavaInterface::showDirectly();
}

bool AdsInterface::isReady() {
    return AdsJavaInterface::isReady();
}

bool AdsInterface::isShow() {
    return AdsJavaInterface::isShow();
}

void AdsJavaInterface::cacheInterstitial() {
    JniHelpers::callStaticVoidMethod(kJavaClass, "cacheInterstitial");
}

void AdsJavaInterface::showInterstitial() {
    JniHelpers::callStaticVoidMethod(kJavaClass, "showInterstitial");
}

void AdsJavaInterface::showDirectly() {
    JniHelpers::callStaticVoidMethod(kJavaClass, "showDirectly");
}

bool AdsJavaInterface::isReady() {
    return JniHelpers::callStaticIntMethod(kJavaClass, "IsReady", kPlatform) != 0;
}

bool AdsJavaInterface::isShow() {
    return JniHelpers::callStaticIntMethod(kJavaClass, "IsShow", kPlatform) != 0;
}
