// Reward videos: RewardAdsInterface forwards each operation to the network wired to it,
// AppLovinRewardAdsInterface, which makes the static Java call and reads its result.
#include "platform/RewardAdsInterface.h"

#include "platform/JniHelpers.h"

// Passes each reward video operation straight through to one static Java call and holds no state
// of its own. The queries ask the host afresh on every call, so two calls in a row may answer
// differently. When the Java side is not found, the flags read false, the texts are empty and the
// state is 0.
void RewardAdsInterface::cacheInterstitial() {
    AppLovinRewardAdsInterface::cacheInterstitial();
}

void RewardAdsInterface::showInterstitial() {
    AppLovinRewardAdsInterface::showInterstitial();
}

bool RewardAdsInterface::isReady() {
    return AppLovinRewardAdsInterface::isReady();
}

bool RewardAdsInterface::isRewardReady() {
    return AppLovinRewardAdsInterface::isRewardReady();
}

std::string RewardAdsInterface::getRewardType() {
    return AppLovinRewardAdsInterface::getRewardType();
}

std::string RewardAdsInterface::getRewardCount() {
    return AppLovinRewardAdsInterface::getRewardCount();
}

void RewardAdsInterface::collectReward() {
    AppLovinRewardAdsInterface::collectReward();
}

int RewardAdsInterface::getStates() {
    return AppLovinRewardAdsInterface::getStates();
}

void AppLovinRewardAdsInterface::cacheInterstitial() {
    // The result telling whether the Java method was found is dropped, so a host lacking it goes
    // unnoticed here.
    JniHelpers::callStaticVoidMethod(kJavaClass, "cacheInterstitial");
}

void AppLovinRewardAdsInterface::showInterstitial() {
    JniHelpers::callStaticVoidMethod(kJavaClass, "showInterstitial");
}

bool AppLovinRewardAdsInterface::isReady() {
    // The Java method answers an int, so any value but 0 counts as ready.
    return JniHelpers::callStaticIntMethod(kJavaClass, "isReady", kPlatform) != 0;
}

bool AppLovinRewardAdsInterface::isRewardReady() {
    return JniHelpers::callStaticIntMethod(kJavaClass, "isRewardReady", kPlatform) != 0;
}

std::string AppLovinRewardAdsInterface::getRewardType() {
    return JniHelpers::callStaticStringMethod(kJavaClass, "getRewardType");
}

std::string AppLovinRewardAdsInterface::getRewardCount() {
    // The count stays text as the host gave it; a caller wanting a number must allow for an empty
    // string.
    return JniHelpers::callStaticStringMethod(kJavaClass, "getRewardCount");
}

void AppLovinRewardAdsInterface::collectReward() {
    JniHelpers::callStaticVoidMethod(kJavaClass, "collectReward");
}

int AppLovinRewardAdsInterface::getStates() {
    // A not-found answer of 0 differs from kStateLoading (1), so it is not mistaken for a video
    // loading.
    return JniHelpers::callStaticIntMethod(kJavaClass, "getStates");
}
