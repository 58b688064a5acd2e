package com.tarnwick.chartboost;

import com.tarnwick.test.CallLog;

// Stand-in for a further ad network's helper, with and without a named location.
public final class ChartBoostHelper {
    private ChartBoostHelper() {}

    public static void showInterstitial() { CallLog.add("ChartBoostHelper.showInterstitial()"); }
    public static void cacheInterstitial() { CallLog.add("ChartBoostHelper.cacheInterstitial()"); }

    public static void showInterstitial(String location) {
        CallLog.add("ChartBoostHelper.showInterstitial(" + location + ")");
    }

    public static void cacheInterstitial(String location) {
        CallLog.add("ChartBoostHelper.cacheInterstitial(" + location + ")");
    }
}
