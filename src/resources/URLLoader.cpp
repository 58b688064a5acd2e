// The basic downloader of the resource services and the remote image node: a network
// handler that turns the worker's callbacks into events on itself and frees itself once
// the last of them has been delivered, so nothing is left behind per download.
#include "resources/URLLoader.h"

#include "net/NetMan.h"

#include <atomic>
#include <memory>

namespace {
std::atomic<size_t> g_liveLoaders{0};
std::atomic<long> g_lowSpeedSeconds{URLLoader::kLowSpeedSeconds};
std::atomic<int> g_timeoutSeconds{URLLoader::kDefaultTimeoutSeconds};
}  // namespace

URLLoader::URLLoader(const std::string& url) : url(url), maxBodyBytes_(NetMan::kMaxDownloadBytes) {
    ++g_liveLoaders;
}

URLLoader::~URLLoader() {
    --g_liveLoaders;
}

size_t URLLoader::liveCount() {
    return g_liveLoaders.load();
}

URLLoader* URLLoader::init(const std::string& url) {
    return new URLLoader(url);
}

void URLLoader::setLowSpeedSeconds(long seconds) {
    g_lowSpeedSeconds = seconds > 0 ? seconds : kLowSpeedSeconds;
}

void URLLoader::setTimeoutSeconds(int seconds) {
    g_timeoutSeconds = seconds > 0 ? seconds : kDefaultTimeoutSeconds;
}

int URLLoader::timeoutSeconds() {
    return g_timeoutSeconds.load();
}

void URLLoader::load() {
    const LowSpeedLimit lowSpeed{kLowSpeedBytesPerSecond, g_lowSpeedSeconds.load()};
    NetMan::getInstance()->get(url, this, g_timeoutSeconds.load(), NetMan::kDownloadQueue,
                               maxBodyBytes_, lowSpeed);
}

namespace {
// A posted event of a loader; the final one owns the loader and ends it after delivery.
class PostedLoadEvent : public URLLoadEvent {
public:
    PostedLoadEvent(const std::string& type, URLLoader* loader, bool finished)
        : URLLoadEvent(type, loader, finished) {}
    ~PostedLoadEvent() override {
        if (finished) delete loader;
    }
};
}  // namespace

void URLLoader::onLoadStart(const NetReq&) {
    if (postsEvents_) {
        postEvent(std::make_unique<PostedLoadEvent>(kEventTypeLoadStart, this, false));
        return;
    }
    URLLoadEvent event(kEventTypeLoadStart, this, false);
    dispatchEvent(&event);
}

void URLLoader::onResponseSuccess(const NetReq&, const std::string& body) {
    data = body;
    finish(kEventTypeLoadComplete);
}

void URLLoader::onResponseFailed(const NetReq&) {
    finish(kEventTypeLoadFailed);
}

void URLLoader::finish(const char* type) {
    if (postsEvents_) {
        postEvent(std::make_unique<PostedLoadEvent>(type, this, true));
        return;  // this loader may be gone already
    }
    {
        URLLoadEvent event(type, this, true);
        dispatchEvent(&event);
    }
    // Delivery is over (the worker was blocked until then); nobody may use this loader now.
    delete this;
}
