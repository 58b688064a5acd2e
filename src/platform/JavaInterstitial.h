// The static Java calls every interstitial network's helper class answers, written once:
// a binding names its class (kJavaClass) and the platform argument its IsReady and IsShow
// take (kPlatform), and inherits the calls, each made through JniHelpers.
#pragma once

#include "platform/JniHelpers.h"

template <class Binding>
class JavaInterstitial {
public:
    static void cacheInterstitial() {  // cacheInterstitial "()V"
        JniHelpers::callStaticVoidMethod(Binding::kJavaClass, "cacheInterstitial");
    }
    static void showInterstitial() {  // showInterstitial "()V"
        JniHelpers::callStaticVoidMethod(Binding::kJavaClass, "showInterstitial");
    }
    static void showDirectly() {  // showDirectly "()V"
        JniHelpers::callStaticVoidMethod(Binding::kJavaClass, "showDirectly");
    }
    static bool isReady() {  // IsReady "(Ljava/lang/String;)I", non-zero: yes
        return JniHelpers::callStaticIntMethod(Binding::kJavaClass, "IsReady",
                                               Binding::kPlatform) != 0;
    }
    static bool isShow() {  // IsShow "(Ljava/lang/String;)I", non-zero: yes
        return JniHelpers::callStaticIntMethod(Binding::kJavaClass, "IsShow", Binding::kPlatform) !=
               0;
    }
};
