package com.tarnwick.orbsdk;

import com.tarnwick.test.CallLog;

// Stand-in for the analytics SDK's bridge: records the login and level events.
public final class OrbSDKJNIBridge {
    private OrbSDKJNIBridge() {}

    public static void TrackEventLogin(String userId) {
        CallLog.add("OrbSDKJNIBridge.TrackEventLogin(" + userId + ")");
    }

    public static void TrackEventLevel(String first, String second) {
        CallLog.add("OrbSDKJNIBridge.TrackEventLevel(" + first + ", " + second + ")");
    }
}
