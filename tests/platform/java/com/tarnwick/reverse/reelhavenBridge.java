package com.tarnwick.reverse;

import com.tarnwick.test.CallLog;

// Stand-in for the host's bridge class: every method records its call and answers a
// value the native test knows, wide enough to show truncation (longs beyond 32 bits,
// characters beyond the BMP).
public final class reelhavenBridge {
    public static final String DEVICE_ID = "java-device-7f3a";
    public static final long CACHE_BYTES = (5L << 32) + 17;
    public static final long UP_TIME = 9_876_543_210L;
    public static final int DPI = 420;
    public static final String DISPLAY_NAME = "Wörter \u2713 \uD83C\uDF89";
    // What getDeviceId answers; a test sets null or "" to play a host that has none.
    public static String deviceId = DEVICE_ID;

    private reelhavenBridge() {}

    private static void record(String call) {
        CallLog.add("reelhavenBridge." + call);
    }

    public static String getDeviceId() { record("getDeviceId()"); return deviceId; }
    public static long getCacheAvailableSize() { record("getCacheAvailableSize()"); return CACHE_BYTES; }
    public static long getSysUpTime() { record("getSysUpTime()"); return UP_TIME; }
    public static int getDPI() { record("getDPI()"); return DPI; }
    public static String getPlatformName() { record("getPlatformName()"); return "amazon"; }
    public static String getDeviceLanguage() { record("getDeviceLanguage()"); return "de_AT"; }
    public static void launchRate() { record("launchRate()"); }
    public static void openAppLink() { record("openAppLink()"); }
    public static void openURL(String url) { record("openURL(" + url + ")"); }
    public static String getAppHttplink() { record("getAppHttplink()"); return "https://apps.example/ws"; }
    public static String getAppDisplayName() { record("getAppDisplayName()"); return DISPLAY_NAME; }

    public static int IsFileExist(String path) {
        record("IsFileExist(" + path + ")");
        return path.endsWith(".png") ? 1 : 0;
    }
}
