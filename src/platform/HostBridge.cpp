// Each bridge call goes to the Java host through JniHelpers when there is one; without a
// VM the device facts come from MachineHostFacts (the device id read once per writable
// directory) and every other call answers the not-found result.
#include "platform/HostBridge.h"

#include <atomic>
#include <mutex>

#include "engine/platform/FileUtils.h"
#include "platform/JniHelpers.h"
#include "platform/MachineHostFacts.h"

namespace {
// Device facts choose their source on each call by asking JniHelpers::hasHost(), while the
// remaining calls go straight to JniHelpers and rely on its result when there is no VM. The state
// kept here serves only the machine side: this DPI, atomic so that one thread may set it while
// another reads it, and the device id cached behind a mutex.
std::atomic<int> g_machineDpi{160};

// Asked anew each time, because the writable path can be changed while the process runs.
std::string writableDir() {
    return engine::FileUtils::getInstance()->getWritablePath();
}

// The machine's device id, read from its file once per writable directory.
std::string machineDeviceId() {
    static std::mutex mutex;
    static std::string dir;
    static std::string id;
    // Held across the file read as well, so two threads asking first cannot both make an id.
    std::lock_guard<std::mutex> lock(mutex);
    std::string current = writableDir();
    // An empty id is never treated as cached, so a failed read is tried again on the next call.
    // With an id read for directory A, further calls under A return it at once; after a switch to
    // B the id is read again from B.
    if (id.empty() || current != dir) {
        id = MachineHostFacts::deviceId(current);
        dir = current;
    }
    return id;
}
}  // namespace

// Skips the host test, so the machine's id can be had even inside a VM.
std::string HostBridge::getMachineDeviceId() {
    return machineDeviceId();
}

std::string HostBridge::getDeviceId() {
    if (!JniHelpers::hasHost()) return machineDeviceId();
    // The host's answer is returned as it is, with no fallback to the machine's id when it is
    // empty.
    return JniHelpers::callStaticStringMethod(kBridgeClass, "getDeviceId");
}

int64_t HostBridge::getCacheAvailableSize() {
    // Measures the volume of the current writable directory, so the figure follows a change of
    // that path.
    if (!JniHelpers::hasHost()) return MachineHostFacts::freeBytes(writableDir());
    return JniHelpers::callStaticLongMethod(kBridgeClass, "getCacheAvailableSize");
}

int64_t HostBridge::getSysUpTime() {
    if (!JniHelpers::hasHost()) return MachineHostFacts::upTimeMillis();
    return JniHelpers::callStaticLongMethod(kBridgeClass, "getSysUpTime");
}

int HostBridge::getDPI() {
    if (!JniHelpers::hasHost()) return g_machineDpi.load();
    return JniHelpers::callStaticIntMethod(kBridgeClass, "getDPI");
}

void HostBridge::setMachineDPI(int dpi) {
    // Has no effect on getDPI() while a host is present, since the host's answer is then used.
    g_machineDpi.store(dpi);
}

std::string HostBridge::getPlatformName() {
    return JniHelpers::callStaticStringMethod(kBridgeClass, "getPlatformName");
}

std::string HostBridge::getDeviceLanguage() {
    if (!JniHelpers::hasHost()) return MachineHostFacts::language();
    return JniHelpers::callStaticStringMethod(kBridgeClass, "getDeviceLanguage");
}

void HostBridge::launchRate() {
    JniHelpers::callStaticVoidMethod(kBridgeClass, "launchRate");
}

void HostBridge::openAppLink() {
    JniHelpers::callStaticVoidMethod(kBridgeClass, "openAppLink");
}

void HostBridge::openURL(const std::string& url) {
    JniHelpers::callStaticVoidMethod(kBridgeClass, "openURL", url);
}

std::string HostBridge::getAppHttplink() {
    return JniHelpers::callStaticStringMethod(kBridgeClass, "getAppHttplink");
}

std::string HostBridge::getAppDisplayName() {
    return JniHelpers::callStaticStringMethod(kBridgeClass, "getAppDisplayName");
}

int HostBridge::IsFileExist(const std::string& path) {
    return JniHelpers::callStaticIntMethod(kBridgeClass, "IsFileExist", path);
}

void HostBridge::scheduleNotification(int id, const std::string& title, const std::string& message,
                                      int delaySeconds) {
    // Arguments are matched by position, so their order and types here must stay those of the Java
    // method.
    JniHelpers::callStaticVoidMethod(kNotificationClass, "scheduleNotification", id, title, message,
                                     delaySeconds);
}
