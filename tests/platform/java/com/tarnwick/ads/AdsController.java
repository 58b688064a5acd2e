package com.tarnwick.ads;

import com.tarnwick.test.CallLog;

// Stand-in for the host's interstitial ads: records each call; IsReady and IsShow answer
// 1 only for the platform "Android".
public final class AdsController {
    private AdsController() {}

    public static void cacheInterstitial() { CallLog.add("AdsController.cacheInterstitial()"); }
    public static void showInterstitial() { CallLog.add("AdsController.showInterstitial()"); }
    public static void showDirectly() { CallLog.add("AdsController.showDirectly()"); }

    public static int IsReady(String platform) {
        CallLog.add("AdsController.IsReady(" + platform + ")");
        return platform.equals("Android") ? 1 : 0;
    }

    public static int IsShow(String platform) {
        CallLog.add("AdsController.IsShow(" + platform + ")");
        return platform.equals("Android") ? 1 : 0;
    }
}
