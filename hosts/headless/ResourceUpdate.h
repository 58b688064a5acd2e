// The headless host's resource updates: the update-dir command starts the framework's
// network on first use, brings one resource directory up to date from the given servers
// through the directory updater, and runs the host's frames until the update has ended.
// The game's own start-up does not use any of it.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace headless {

class HeadlessHost;

class ResourceUpdate {
public:
    explicit ResourceUpdate(HeadlessHost& host) : host_(host) {}
    ~ResourceUpdate() { stopNetwork(); }
    ResourceUpdate(const ResourceUpdate&) = delete;
    ResourceUpdate& operator=(const ResourceUpdate&) = delete;

    // "ok" once the directory's files are in the writable directory; an "error:" line
    // with the updater's failure code, or when nothing ended within a minute.
    std::string update(const std::string& dir, const std::vector<std::string>& servers);

    // Stops the network, if it was started, while frames keep delivering its events.
    void stopNetwork();
    // The framework's start-up starts the network itself: it is stopped here all the same.
    void adoptFrameworkNetwork() { networkStarted_ = true; }
    // Runs frames, with short real pauses so the workers get on, until no request is
    // queued or being performed (what the answers started included): "ok", or an
    // "error:" line when the network is still busy after a minute.
    std::string waitUntilNetworkIdle();

private:
    // Runs frames, each with a short real pause after it, until `done` holds; false when
    // it still does not after a minute.
    bool runFramesUntil(const std::function<bool()>& done);

    HeadlessHost& host_;
    bool networkStarted_ = false;
};

}  // namespace headless
