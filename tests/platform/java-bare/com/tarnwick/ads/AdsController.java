package com.tarnwick.ads;

import com.tarnwick.test.CallLog;

// An older host's interstitial ads, without IsShow: the native side must take the
// not-found result for it.
public final class AdsController {
    private AdsController() {}

    public static void cacheInterstitial() { CallLog.add("AdsController.cacheInterstitial()"); }
    public static void showInterstitial() { CallLog.add("AdsController.showInterstitial()"); }
    public static void showDirectly() { CallLog.add("AdsController.showDirectly()"); }

    public static int IsReady(String platform) {
        CallLog.add("AdsController.IsReady(" + platform + ")");
        return platform.equals("Android") ? 1 : 0;
    }
}
