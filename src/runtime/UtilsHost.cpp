// The device and host facts of Utils: calls into the host bridge and window queries to
// the engine's director. Main-thread only where they touch the engine or the caches.
#include "runtime/Utils.h"

#include <atomic>
#include <cctype>

#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/Log.h"
#include "platform/HostBridge.h"
#include "platform/MachineHostFacts.h"

namespace {

// The host's id, or the machine's when the host answers none: the id keys the player's
// database, which is never opened without a key.
std::string deviceIdOrMachineId() {
    std::string id = HostBridge::getDeviceId();
    if (id.empty()) {
        id = HostBridge::getMachineDeviceId();
        static std::atomic<bool> logged{false};
        if (!logged.exchange(true)) {
            ENGINE_LOGW("Utils",
                        "the host gave no device id; using the one kept in the writable directory");
        }
    }
    return id;
}

}  // namespace

std::string Utils::getUDID() {
    return deviceIdOrMachineId();
}

std::string Utils::getDeviceId() {
    return deviceIdOrMachineId();
}

std::vector<std::string> Utils::getFormerUDIDs() {
    return MachineHostFacts::formerIds(engine::FileUtils::getInstance()->getWritablePath());
}

std::string Utils::getPlatform() {
    if (s_platform.empty()) {
        const std::string name = HostBridge::getPlatformName();
        if (name == "google" || name == "amazon") {
            s_platform = name;
        }
    }
    return s_platform;
}

int Utils::getDPI() {
    return HostBridge::getDPI();
}

float Utils::getRealSizeInMM(float size) {
    const int dpi = getDPI();
    return dpi > 0 ? size / static_cast<float>(dpi) * 25.4f : 0.0f;
}

float Utils::getAspectRatio() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    return win.height > 0 ? win.width / win.height : 0.0f;
}

bool Utils::isPad() {
    return getAspectRatio() < 1.4f;
}

float Utils::getOpenGLScale() {
    if (s_openGLScale <= 0.0f) {
        engine::Director* director = engine::Director::getInstance();
        const engine::GLView* view = director->getOpenGLView();
        const float designWidth = director->getWinSize().width;
        if (view != nullptr && designWidth > 0) {
            s_openGLScale = view->getFrameSize().width / designWidth;
        }
    }
    return s_openGLScale;
}

uint64_t Utils::getDiskAvailSize() {
    return static_cast<uint64_t>(HostBridge::getCacheAvailableSize());
}

int64_t Utils::getSysUpTime() {
    return HostBridge::getSysUpTime();
}

bool Utils::isWebUrl(const std::string& url) {
    const size_t colon = url.find(':');
    if (colon == std::string::npos) return false;
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return (scheme == "http" || scheme == "https") && url.compare(colon, 3, "://") == 0 &&
           url.size() > colon + 3;
}

void Utils::openURL(const std::string& url) {
    // Links come from servers: only web pages are opened, never a local file, a script
    // or an intent for another application.
    if (!isWebUrl(url)) {
        ENGINE_LOGW("Utils", "refused to open \"%s\": not an http or https URL", url.c_str());
        return;
    }
    HostBridge::openURL(url);
}

void Utils::openAppLink(const std::string&) {
    // The host opens the application's own store page; the argument is not passed on.
    HostBridge::openAppLink();
}

std::string Utils::getAppHttplink() {
    return HostBridge::getAppHttplink();
}

std::string Utils::getAppDisplayName() {
    return HostBridge::getAppDisplayName();
}
