package com.tarnwick.flurry;

import com.tarnwick.test.CallLog;

// Stand-in for the host's analytics: records each event with its parameters.
public final class FlurryHelper {
    private FlurryHelper() {}

    public static void logEvent(String name) {
        CallLog.add("FlurryHelper.logEvent(" + name + ")");
    }

    public static void logEvent(String name, String[] parameters) {
        CallLog.add("FlurryHelper.logEvent(" + name + ", [" + String.join(", ", parameters) + "])");
    }
}
