package com.tarnwick.localnotification;

import com.tarnwick.test.CallLog;

// Stand-in for the host's local notifications: records scheduling requests and declares
// the native it calls.
public final class LocalNotification {
    private LocalNotification() {}

    public static void scheduleNotification(int id, String title, String message, int delay) {
        CallLog.add("LocalNotification.scheduleNotification(" + id + ", " + title + ", "
                + message + ", " + delay + ")");
    }

    public static native void scheduleNotificationToLogicMan();
}
