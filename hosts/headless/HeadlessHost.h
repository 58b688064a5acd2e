// The headless host: the game in an EGL off-screen context on a virtual clock of fixed
// 1/60 s frames, driven by text commands (see HeadlessCommand.h), answering each with
// exactly one line: "ok", a line starting with "error:", or the command's result.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "HeadlessCommand.h"
#include "HostOptions.h"
#include "SceneDump.h"

namespace engine {
class EglOffscreenContext;
class RecordingAudioBackend;
}  // namespace engine

namespace headless {

// Starts the application once the context exists (the game's native initialisation).
using BootFunction = std::function<void(int width, int height)>;
// The application's background / foreground hooks.
using LifecycleFunction = std::function<void()>;

// The library's entry points the host drives the game through, the very ones an Android
// host's natives wrap (the game's NativeEntry.h): one frame, answering whether it drew,
// and one finger's touches in surface pixels from the top left.
struct EntryPoints {
    std::function<bool()> frame;
    std::function<void(int id, float x, float y)> touchBegin;
    std::function<void(int id, float x, float y)> touchMove;
    std::function<void(int id, float x, float y)> touchEnd;
    // The back key: whether the game took it.
    std::function<bool()> back;
};

struct HostHooks {
    BootFunction boot;
    LifecycleFunction enterBackground;
    LifecycleFunction enterForeground;
    // A file, relative to the assets folder, the game cannot start without (its
    // catalogue); empty when the game needs none.
    std::string requiredAsset;
    // The game's own facts of a node in `dump`; may be empty.
    NodeDescriber describeNode;
    // The stand-in ad network's switch ("an interstitial is loaded") and the host calls
    // it recorded since the last ask, as one line; empty when the host has none.
    std::function<void(bool ready)> setAdsReady;
    std::function<std::string()> hostCalls;
    // Brings a resource directory up to date from the given resource servers, running
    // frames while it downloads; the answer line. Empty when the host has none.
    std::function<std::string(const std::string& dir, const std::vector<std::string>& servers)>
        updateDir;
    // The ads controller's places as one line of JSON; empty when the host has none.
    std::function<std::string()> adPlaces;
    // Runs frames until the network has no request left to perform; the answer line.
    // Empty when the host has no network.
    std::function<std::string()> netIdle;
    // The application's launch half that needs no GL context, run on a helper thread
    // while the host's thread makes the context, and finished before boot; may be empty.
    LifecycleFunction prepareLaunch;
    // Frames and touches; a host without them runs no frames and takes no touches.
    EntryPoints entry;
};

constexpr int kDefaultWidth = 720;
constexpr int kDefaultHeight = 1280;
constexpr double kFrameSeconds = 1.0 / 60.0;

class HeadlessHost {
public:
    explicit HeadlessHost(HostHooks hooks);
    // Drains the autorelease pool, so nothing the last commands autoreleased outlives
    // the host.
    ~HeadlessHost();
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    // Sets up directories, fonts and audio, makes the GL context here while a helper
    // thread runs the game's GL-free launch half, then boots the game. False with a message
    // when something the host needs is missing.
    bool start(const hostcommon::HostOptions& options, std::string& error);

    // Reads commands until "quit" or the end of input, answering each on `out`. Returns
    // the process exit code: 0, or 1 when any command failed.
    int run(std::istream& in, std::ostream& out);

    // Carries out one parsed command; the answer line without its newline.
    std::string execute(const Command& command);
    bool quitRequested() const { return quit_; }
    // The host ends as an activity that finishes does: it goes to the background (unless
    // it is there), so a game in play is kept with its clock where it stood. Called once
    // the network has stopped: no frame runs in the background to deliver its answers.
    void endAsActivityFinishes();

    void frames(int count);
    // One touch of the host's finger through the entry point, when the host has it.
    static void touch(const std::function<void(int, float, float)>& entry, float px, float py);
    // The virtual clock, seconds since the host started: 1/60 s per frame run.
    double virtualSeconds() const { return clock_; }
    const std::string& dataDir() const { return dataDir_; }
    // Deletes the data directory when the host made it (no --data-dir given).
    void removeTemporaryDataDir();

private:
    // Points (origin bottom-left) to view pixels (origin top-left).
    void toViewPixels(float x, float y, float& px, float& py) const;
    std::string shot(const std::string& path);
    bool makeContext(std::string& error);
    std::string sounds();

    HostHooks hooks_;
    std::unique_ptr<engine::EglOffscreenContext> context_;
    engine::RecordingAudioBackend* recorder_ = nullptr;  // owned by the audio engine
    std::string dataDir_;
    bool ownsDataDir_ = false;
    int width_ = kDefaultWidth;
    int height_ = kDefaultHeight;
    double clock_ = 0.0;
    bool fingerDown_ = false;
    bool quit_ = false;
    bool inBackground_ = false;  // between a "background" and a "foreground"
};

}  // namespace headless
