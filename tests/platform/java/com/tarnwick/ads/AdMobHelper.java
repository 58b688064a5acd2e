package com.tarnwick.ads;

import com.tarnwick.test.CallLog;

// Stand-in for a further ad network's helper: records each call; IsReady and IsShow
// answer 1 only for the platform "Android".
public final class AdMobHelper {
    private AdMobHelper() {}

    public static void showInterstitial() { CallLog.add("AdMobHelper.showInterstitial()"); }
    public static void cacheInterstitial() { CallLog.add("AdMobHelper.cacheInterstitial()"); }
    public static void showDirectly() { CallLog.add("AdMobHelper.showDirectly()"); }

    public static int IsReady(String platform) {
        CallLog.add("AdMobHelper.IsReady(" + platform + ")");
        return platform.equals("Android") ? 1 : 0;
    }

    public static int IsShow(String platform) {
        CallLog.add("AdMobHelper.IsShow(" + platform + ")");
        return platform.equals("Android") ? 1 : 0;
    }
}
