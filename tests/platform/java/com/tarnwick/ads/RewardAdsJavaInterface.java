package com.tarnwick.ads;

import com.tarnwick.test.CallLog;

// Stand-in for the host's reward videos: records each call and answers known values.
public final class RewardAdsJavaInterface {
    // What getStates answers: 1 plays a video that is loading.
    public static int states = 1;

    private RewardAdsJavaInterface() {}

    private static void record(String call) {
        CallLog.add("RewardAdsJavaInterface." + call);
    }

    public static void cacheInterstitial() { record("cacheInterstitial()"); }
    public static void showInterstitial() { record("showInterstitial()"); }
    public static void collectReward() { record("collectReward()"); }

    public static int isReady(String platform) {
        record("isReady(" + platform + ")");
        return platform.equals("Android") ? 1 : 0;
    }

    public static int isRewardReady(String platform) {
        record("isRewardReady(" + platform + ")");
        return platform.equals("Android") ? 7 : 0;
    }

    public static int getStates() { record("getStates()"); return states; }
    public static String getRewardType() { record("getRewardType()"); return "coins"; }
    public static String getRewardCount() { record("getRewardCount()"); return "25"; }
}
