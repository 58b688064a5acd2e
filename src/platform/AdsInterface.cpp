// Interstitial ads: AdsInterface forwards each operation to the one network wired to it,
// AdsJavaInterface, whose static Java calls JavaInterstitial makes.
#include "platform/AdsInterface.h"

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
