package com.tarnwick.ads;

import com.tarnwick.test.CallLog;

// An older host's reward videos: getStates and getRewardCount are left out, and isReady
// has another signature, so the native side must take the not-found results.
public final class RewardAdsJavaInterface {
    private RewardAdsJavaInterface() {}

    public static String getRewardType() {
        CallLog.add("RewardAdsJavaInterface.getRewardType()");
        return "coins";
    }

    public static boolean isReady(String platform) {
        CallLog.add("RewardAdsJavaInterface.isReady(" + platform + ")");
        return true;
    }
}
