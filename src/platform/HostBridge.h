// The Java host's bridge class ("com/tarnwick/reverse/reelhavenBridge") and local
// notifications ("com/tarnwick/localnotification/LocalNotification") as static calls.
// Inside a VM every call goes to Java through JniHelpers. Without one (desktop and
// headless hosts) the device facts come from the machine — a device id kept in the
// writable directory, the monotonic up-time, free space there and a set DPI — and every
// other call takes the not-found result.
#pragma once

#include <cstdint>
#include <string>

class HostBridge {
public:
    static constexpr const char* kBridgeClass = "com/tarnwick/reverse/reelhavenBridge";
    static constexpr const char* kNotificationClass =
        "com/tarnwick/localnotification/LocalNotification";

    // A stable id of this device (the user id): the host's answer inside a VM, else the
    // machine's id. Inside a VM the host may answer null or "" (see Utils::getUDID).
    static std::string getDeviceId();
    // The id made once and kept in the writable directory (MachineHostFacts); "" when
    // that directory cannot be written.
    static std::string getMachineDeviceId();
    // Free bytes of the cache (the writable directory without a host).
    static int64_t getCacheAvailableSize();
    // Monotonic milliseconds.
    static int64_t getSysUpTime();
    static int getDPI();
    // "google" or "amazon" from the host; "" without one.
    static std::string getPlatformName();
    // The device's language as the host gives it ("de", "de_DE"; "getDeviceLanguage"
    // "()Ljava/lang/String;" inside a VM), else the machine's (MachineHostFacts);
    // "" when neither says.
    static std::string getDeviceLanguage();
    static void launchRate();
    static void openAppLink();
    static void openURL(const std::string& url);
    static std::string getAppHttplink();
    static std::string getAppDisplayName();
    // Non-zero when the host has the file.
    static int IsFileExist(const std::string& path);
    static void scheduleNotification(int id, const std::string& title, const std::string& message,
                                     int delaySeconds);

    // The DPI answered without a host (160 until a host sets it).
    static void setMachineDPI(int dpi);
};
