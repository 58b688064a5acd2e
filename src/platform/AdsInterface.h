// The native face of the host's interstitial ads. The ads controller speaks to
// AdsInterface only; each of its operations forwards to AdsJavaInterface, which calls
// the Java class "com/tarnwick/ads/AdsController" through JniHelpers, so the ad network
// behind it can be exchanged without touching the controller.
#pragma once

#include "platform/JavaInterstitial.h"

class AdsInterface {
public:
    // Asks the host to load an interstitial in advance.
    static void cacheInterstitial();
    static void showInterstitial();
    // The direct ad of the enter-game place.
    static void showDirectly();
    // Whether an interstitial is loaded.
    static bool isReady();
    // Whether an interstitial is on screen.
    static bool isShow();
};

// cacheInterstitial, showInterstitial, showDirectly, isReady and isShow (JavaInterstitial).
class AdsJavaInterface : public JavaInterstitial<AdsJavaInterface> {
public:
    static constexpr const char* kJavaClass = "com/tarnwick/ads/AdsController";
    // The platform argument of IsReady and IsShow.
    static constexpr const char* kPlatform = "Android";
};
