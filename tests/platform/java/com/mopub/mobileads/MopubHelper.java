package com.mopub.mobileads;

import com.tarnwick.test.CallLog;

// Stand-in for a further ad network's helper: records each call; IsReady and IsShow
// answer 1 only for the empty platform string.
public final class MopubHelper {
    private MopubHelper() {}

    public static void showInterstitial() { CallLog.add("MopubHelper.showInterstitial()"); }
    public static void cacheInterstitial() { CallLog.add("MopubHelper.cacheInterstitial()"); }

    public static int IsReady(String platform) {
        CallLog.add("MopubHelper.IsReady(" + platform + ")");
        return platform.isEmpty() ? 1 : 0;
    }

    public static int IsShow(String platform) {
        CallLog.add("MopubHelper.IsShow(" + platform + ")");
        return platform.isEmpty() ? 1 : 0;
    }
}
