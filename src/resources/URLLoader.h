// One download of one URL into memory, announced as events on the loader itself:
// "kEventTypeLoadStart" when the request starts, then exactly one final event,
// "kEventTypeLoadComplete" (the body is in `data`) or "kEventTypeLoadFailed". The request
// runs on the network pool's download queue; the events reach listeners on the main thread
// while the worker waits, so a listener may read `data` during delivery.
//
// Ownership: the caller owns a loader until it calls load(). From then on the loader owns
// itself and is deleted as soon as its final event has been delivered, so a listener
// must not keep the pointer past that event (listeners that may outlive the download
// remove themselves with removeAllForListener before then).
#pragma once

#include "net/NetHandler.h"
#include "runtime/Event.h"
#include "runtime/EventDispatcher.h"

#include <cstddef>
#include <string>

class URLLoader;

inline constexpr const char* kEventTypeLoadStart = "kEventTypeLoadStart";
inline constexpr const char* kEventTypeLoadComplete = "kEventTypeLoadComplete";
inline constexpr const char* kEventTypeLoadFailed = "kEventTypeLoadFailed";
inline constexpr const char* kEventTypeResSaveFailed = "kEventTypeResSaveFailed";

class URLLoadEvent : public Event {
public:
    URLLoadEvent(const std::string& type, URLLoader* loader, bool finished)
        : Event(type), loader(loader), finished(finished) {}
    URLLoader* const loader;
    const bool finished;  // false for the start event only
};

class URLLoader : public NetHandler, public EventDispatcher {
public:
    // Time limit of one download, seconds: five minutes.
    static constexpr int kDefaultTimeoutSeconds = 300;
    // A download that stays slower than this for the low-speed window fails, so a server
    // that trickles bytes costs one window per attempt rather than the whole time limit.
    static constexpr long kLowSpeedBytesPerSecond = 1024;
    static constexpr long kLowSpeedSeconds = 30;

    // A new loader for `url`, owned by the caller until load().
    static URLLoader* init(const std::string& url);
    ~URLLoader() override;
    // Loaders alive in the process (diagnostics and tests: none once downloads are over).
    static size_t liveCount();
    // The low-speed window of downloads queued from now on (tests shorten it); 0 or less
    // restores kLowSpeedSeconds.
    static void setLowSpeedSeconds(long seconds);
    // The time limit of downloads queued from now on (tests shorten it); 0 or less
    // restores kDefaultTimeoutSeconds.
    static void setTimeoutSeconds(int seconds);
    static int timeoutSeconds();

    // Queues the GET on the download queue. The loader may already be gone when this
    // returns (a request that cannot be queued fails at once, on this thread).
    void load();

    void onLoadStart(const NetReq& req) override;
    void onResponseSuccess(const NetReq& req, const std::string& body) override;
    void onResponseFailed(const NetReq& req) override;

    const std::string url;
    std::string data;  // the body of the download, once it succeeded

protected:
    explicit URLLoader(const std::string& url);
    // Dispatches the final event of `type` and then deletes this loader; a loader that
    // posts its events hands the final one over and is deleted after its delivery.
    void finish(const char* type);
    // From now on the loader's events are posted (EventDispatcher::postEvent): the
    // worker goes on without waiting for the main thread, and the loader lives until its
    // final event has been delivered there.
    void postEvents() { postsEvents_ = true; }

    // A longer body fails the download as soon as it passes this bound.
    size_t maxBodyBytes_;

private:
    bool postsEvents_ = false;
};
