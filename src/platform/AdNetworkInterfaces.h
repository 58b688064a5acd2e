// Further interstitial bindings of the same shape as AdsJavaInterface, one per ad
// network's Java helper. None is wired to AdsInterface; a build that changes network
// forwards AdsInterface to one of these instead.
#pragma once

#include <string>

#include "platform/JavaInterstitial.h"

// "com/tarnwick/ads/AdMobHelper"; IsReady and IsShow take "Android".
class AdMobInterface : public JavaInterstitial<AdMobInterface> {
public:
    static constexpr const char* kJavaClass = "com/tarnwick/ads/AdMobHelper";
    static constexpr const char* kPlatform = "Android";
};

// "com/mopub/mobileads/MopubHelper"; IsReady and IsShow take the empty string.
class MopubInterface : public JavaInterstitial<MopubInterface> {
public:
    static constexpr const char* kJavaClass = "com/mopub/mobileads/MopubHelper";
    static constexpr const char* kPlatform = "";

    static void showDirectly() = delete;  // the network has no direct ad
};

// "com/tarnwick/chartboost/ChartBoostHelper": showing and caching at the default
// location or at a named one ("(Ljava/lang/String;)V").
class ChartBoostInterface {
public:
    static constexpr const char* kJavaClass = "com/tarnwick/chartboost/ChartBoostHelper";

    // No effect: the host starts the network itself.
    static void startSession();
    static void showInterstitial();
    static void showInterstitial(const std::string& location);
    static void cacheInterstitial();
    static void cacheInterstitial(const std::string& location);
};
