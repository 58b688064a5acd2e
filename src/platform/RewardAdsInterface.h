// The native face of the host's reward videos. The ads controller speaks to
// RewardAdsInterface only; each operation forwards to AppLovinRewardAdsInterface, which
// calls the Java class "com/tarnwick/ads/RewardAdsJavaInterface" through JniHelpers.
#pragma once

#include <string>

class RewardAdsInterface {
public:
    // The getStates() answer while a video is loading.
    static constexpr int kStateLoading = 1;

    // Asks the host to load a reward video.
    static void cacheInterstitial();
    static void showInterstitial();
    // Whether a video is loaded; whether a reward has been earned.
    static bool isReady();
    static bool isRewardReady();
    static std::string getRewardType();
    static std::string getRewardCount();
    static void collectReward();
    // The host's state as it answers it (kStateLoading: a video is loading).
    static int getStates();
};

class AppLovinRewardAdsInterface {
public:
    static constexpr const char* kJavaClass = "com/tarnwick/ads/RewardAdsJavaInterface";
    // The platform argument of isReady and isRewardReady.
    static constexpr const char* kPlatform = "Android";

    static void cacheInterstitial();      // cacheInterstitial "()V"
    static void showInterstitial();       // showInterstitial "()V"
    static bool isReady();                // isReady "(Ljava/lang/String;)I"
    static bool isRewardReady();          // isRewardReady "(Ljava/lang/String;)I"
    static std::string getRewardType();   // getRewardType "()Ljava/lang/String;"
    static std::string getRewardCount();  // getRewardCount "()Ljava/lang/String;"
    static void collectReward();          // collectReward "()V"
    static int getStates();               // getStates "()I"
};
