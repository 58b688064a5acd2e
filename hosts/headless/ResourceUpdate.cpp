// The update-dir command of the headless host: the directory updater's events awaited on
// the host's frames, with short real pauses so the network workers get on meanwhile.
#include "ResourceUpdate.h"

#include "HeadlessHost.h"
#include "net/CommonInit.h"
#include "net/NetMan.h"
#include "resources/DirUpdater.h"
#include "resources/ResDirHandler.h"
#include "resources/ResDirMan.h"
#include "resources/ResDirWorker.h"
#include "resources/ResMan.h"
#include "runtime/EventDispatchQueue.h"
#include "runtime/EventListener.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace headless {
namespace {

// Real time on the steady clock, counted anew for each runFramesUntil call. The error texts that
// speak of a minute repeat this value, so change them together.
constexpr auto kGiveUpAfter = std::chrono::seconds(60);

// Waits for the end of one directory's update.
class UpdateEnd : public EventListener {
public:
    // The listeners are added on construction, which update() does before addDir, so an end
    // reported during that call is heard too.
    explicit UpdateEnd(std::string dir) : dir_(std::move(dir)) {
        DirUpdater* updater = DirUpdater::getInstance();
        updater->addEventListener(kEventTypeUpdateComplete, this,
                                  eventHandler(&UpdateEnd::onComplete), 0);
        updater->addEventListener(kEventTypeUpdateFailed, this, eventHandler(&UpdateEnd::onFailed),
                                  0);
    }
    // The object lives on update()'s stack and the updater does not, so the registrations must go
    // on each way out, early error returns included.
    ~UpdateEnd() override { DirUpdater::getInstance()->removeAllForListener(this); }

    void onComplete(Event* event) {
        // The event names its directory, and the end of another one must not end this wait.
        if (static_cast<DirUpdateCompleteEvent*>(event)->dir == dir_) ended_ = true;
    }
    void onFailed(Event* event) {
        auto* failed = static_cast<DirUpdateFailedEvent*>(event);
        if (failed->dir != dir_) return;
        ended_ = true;
        code_ = failed->code;
        path_ = failed->path;
    }
    bool ended() const { return ended_; }
    int code() const { return code_; }
    const std::string& path() const { return path_; }

private:
    std::string dir_;
    bool ended_ = false;
    // Stays -1 unless onFailed sets it; update() reads 0 or more as a failure.
    int code_ = -1;
    std::string path_;
};

// Why an update failed, in a player's words, from the updater's failure code.
std::string failureReason(int code, const std::string& path) {
    const std::string what = path.empty() ? std::string("a file") : path;
    switch (code) {
        case ResDirHandler::kNoSpace:
            return "not enough free space in the writable directory for the new files";
        case ResDirHandler::kDownloadFailed:
            return "could not download " + what +
                   " from the resource servers (network or server error, or its bytes did not "
                   "match the manifest's size and digest, three attempts)";
        case ResDirHandler::kBadManifest:
            return "the manifest " + what +
                   " is not valid (a malformed line, or a path outside the directory)";
        case ResDirHandler::kMergeFailed:
            return "the downloaded files could not be merged into the writable directory";
        default:
            return "failed with code " + std::to_string(code);
    }
}

// At one millisecond or more after each frame, a full wait runs at most about 60,000 frames.
void pause() {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace

void ResourceUpdate::stopNetwork() {
    if (!networkStarted_) return;
    networkStarted_ = false;
    std::atomic<bool> stopped{false};
    // Transfers in flight are cancelled: quitting never waits for a server.
    std::thread stopper([&] {
        NetMan::getInstance()->cancelAndStop();
        stopped = true;
    });
    while (!stopped) {
        // A worker ends only once the main thread has taken its last event; the frames do
        // not drain the queue once the host has gone to the background (the animation is
        // stopped), so it is drained here as well.
        host_.frames(1);
        EventDispatchQueue::getInstance()->update(0.0f);
        pause();
    }
    stopper.join();
}

bool ResourceUpdate::runFramesUntil(const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + kGiveUpAfter;
    // The condition is tested before the clock, so one that already holds returns true without
    // running a frame. Time is checked only between frames, so a slow frame can overrun the limit.
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        host_.frames(1);
        pause();
    }
    return true;
}

std::string ResourceUpdate::waitUntilNetworkIdle() {
    if (!networkStarted_) return "ok";
    // A frame first: it delivers what the workers hand over and posts what is due.
    host_.frames(1);
    // A directory update's merge runs on its own worker once the downloads are over, and
    // a download's events may still wait for the main thread after its request ended.
    if (!runFramesUntil([] {
            return NetMan::getInstance()->unfinishedCount() == 0 &&
                   ResDirWorker::getInstance()->unfinishedCount() == 0 &&
                   EventDispatchQueue::getInstance()->pendingCount() == 0;
        })) {
        return "error: net-idle: requests or merges still unfinished after a minute";
    }
    return "ok";
}

std::string ResourceUpdate::update(const std::string& dir,
                                   const std::vector<std::string>& servers) {
    // A failed start leaves the flag false, so the next update tries again.
    if (!networkStarted_) {
        if (!CommonInit()) return "error: update-dir: the network did not start";
        networkStarted_ = true;
    }
    // Each call replaces the server list, so servers given to an earlier update are not used for
    // this one.
    ResMan::getInstance()->clearResServers();
    for (const std::string& server : servers) ResMan::getInstance()->addResServer(server);

    UpdateEnd end(dir);
    DirUpdater::getInstance()->addDir(dir);
    // With no end heard and no loading under way, no event is to be expected, so this answers now
    // instead of after a minute. ended() covers an update that was over before addDir returned.
    if (!end.ended() && !ResDirMan::getInstance()->isDirLoading(dir)) {
        return "error: update-dir: " + dir + " cannot be updated";
    }
    if (!runFramesUntil([&end] { return end.ended(); })) {
        return "error: update-dir: " + dir + " did not finish within a minute";
    }
    if (end.code() >= 0) {
        return "error: update-dir: " + dir + ": " + failureReason(end.code(), end.path());
    }
    return "ok";
}

}  // namespace headless
