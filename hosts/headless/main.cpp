// The headless host (`wordsearch-headless`): runs the game off-screen and plays the
// commands of --script FILE, or of standard input line by line (--stdin, the default),
// answering each command on standard output. Diagnostics go to standard error. With
// --demo the game starts as usual and its first screen gives way to the widget-kit
// demonstration (WidgetDemo), which nothing in the game leads to. With --framework it
// starts through the framework's start-up (network, activities, resource updates behind
// a loading screen) instead of the game's. The update-dir command brings a resource
// directory up to date from resource servers (ResourceUpdate).
#include <pthread.h>

#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/JsonText.h"

#include "AdNetworkStandIn.h"
#include "HeadlessHost.h"
#include "HostOptions.h"
#include "HostPaths.h"
#include "LaunchPhases.h"
#include "ResourceUpdate.h"
#include "WidgetDemo.h"
#include "app/NativeEntry.h"
#include "engine/base/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Node.h"
#include "engine/scene/ProgressTimer.h"
#include "platform/HostBridge.h"
#include "puzzle/GameConfigs.h"
#include "runtime/Clock.h"
#include "scenes/FiveStarNode.h"
#include "scenes/TrackedMenuScene.h"
#include "services/AdsController.h"

namespace {

// How many of a star display's stars are lit, fractions counted.
double litStars(const FiveStarNode& stars) {
    double lit = 0;
    for (int i = 0; i < FiveStarNode::kStarCount; ++i) {
        lit += stars.getStarTimer(i)->getPercentage() / 100.0;
    }
    return lit;
}

// A star display gives its lit stars ("stars": 3.5). A tracked row of a menu scene gives
// its index (top row 0), whether it is pressed and its caption, so a script can find the
// row and see it darken.
void describeGameNode(engine::Node* node, Json::Value& out) {
    WidgetDemo::describeNode(node, out);
    if (auto* stars = dynamic_cast<FiveStarNode*>(node)) {
        out["stars"] = std::round(litStars(*stars) * 100.0) / 100.0;
        return;
    }
    auto* tracker = dynamic_cast<TrackedMenuScene*>(node->getParent());
    const int row = tracker ? tracker->rowIndexOf(node) : -1;
    if (row < 0) return;
    out["row"] = row;
    out["pressed"] = tracker->getPressedIndex() == row;
    for (engine::Node* child : node->getChildren()) {
        if (auto* caption = dynamic_cast<engine::LabelTTF*>(child)) {
            out["caption"] = caption->getString();
        }
    }
}

// The ads controller's four places in index order: what the built-in settings or the
// server's ad control made of them, and how far each has counted down.
std::string adPlacesJson() {
    Json::Value places(Json::arrayValue);
    for (int index = 0; index < AdsController::kPlaceCount; ++index) {
        const AdsController::ADStruct& place = AdsController::getInstance()->getPlace(index);
        Json::Value entry(Json::objectValue);
        entry["showAds"] = place.showAds;
        entry["showInterval"] = place.showInterval;
        entry["countdown"] = place.countdown;
        entry["ready"] = place.ready;
        places.append(entry);
    }
    Json::Value root(Json::objectValue);
    root["places"] = places;
    return compactJsonText(root);
}

// SIGTERM and SIGINT remove the temporary data directory, as the end of the commands
// does: the signals are blocked in every thread but one that waits for them, removes the
// directory and ends the process with the signal's own default action.
std::mutex temporaryDirMutex;
std::string temporaryDir;

void setTemporaryDirToRemove(const std::string& dir) {
    std::lock_guard<std::mutex> lock(temporaryDirMutex);
    temporaryDir = dir;
}

void removeTemporaryDirOnTermination() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread([signals] {
        int received = 0;
        if (sigwait(&signals, &received) != 0) return;
        {
            std::lock_guard<std::mutex> lock(temporaryDirMutex);
            if (!temporaryDir.empty()) hostcommon::removeDirectoryTree(temporaryDir);
        }
        std::signal(received, SIG_DFL);
        pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
        raise(received);
    }).detach();
}

}  // namespace

int main(int argc, char** argv) {
    headless::markLaunchPhase("exec-and-libraries");
    const hostcommon::OptionSet accepted{/*frames=*/false, /*script=*/true, /*demo=*/true};
    hostcommon::HostOptions options;
    std::string error;
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!hostcommon::parseHostOptions(args, accepted, options, error)) {
        std::fprintf(stderr, "wordsearch-headless: %s\n%s", error.c_str(),
                     hostcommon::hostUsage("wordsearch-headless", accepted).c_str());
        return 2;
    }
    if (options.showHelp) {
        std::printf("%s", hostcommon::hostUsage("wordsearch-headless", accepted).c_str());
        return 0;
    }

    std::ifstream script;
    if (!options.scriptPath.empty()) {
        // A folder opens as a stream too, but has no lines to read.
        const bool folder = hostcommon::isDirectory(options.scriptPath);
        if (!folder) script.open(options.scriptPath);
        if (!script.is_open()) {
            std::fprintf(stderr, "wordsearch-headless: cannot read %s%s\n",
                         options.scriptPath.c_str(),
                         folder ? ": it is a folder, not a script" : "");
            return 2;
        }
    }

    // The density the world's size follows, as a phone's host reports its own.
    if (options.dotsPerInch > 0) HostBridge::setMachineDPI(options.dotsPerInch);
    // Before any thread starts, so that every thread the host makes blocks them too.
    removeTemporaryDirOnTermination();

    // Without a Java VM the game's ad, analytics and rating calls reach the stand-in.
    standin::AdNetworkStandIn adNetwork;
    adNetwork.install();
    headless::ResourceUpdate* resources = nullptr;
    headless::HostHooks hooks{
        [](int width, int height) {
            // Its own EGL loop: it swaps only the frames that drew, and its off-screen
            // surface (one pbuffer or framebuffer, never handed round) keeps what the
            // last frame left, so a frame paints only what changed.
            nativeSetSwapBehaviour(false, true);
            nativeInit(width, height);
        },
        nativeOnPause,
        nativeOnResume,
        GameConfigs::kSubjectsFile,
        describeGameNode,
        [&adNetwork](bool ready) { adNetwork.setInterstitialReady(ready); },
        [&adNetwork] { return adNetwork.takeCallsJson(); },
        [&resources](const std::string& dir, const std::vector<std::string>& servers) {
            return resources->update(dir, servers);
        },
        adPlacesJson,
        [&resources] { return resources->waitUntilNetworkIdle(); },
        nativePrepareLaunch,
        {nativeRender, nativeTouchBegin,
         [](int id, float x, float y) { nativeTouchesMove(1, &id, &x, &y); }, nativeTouchEnd,
         nativeKeyBack}};
    headless::HeadlessHost host(std::move(hooks));
    // Declared after the host: the network stops while the host still runs frames.
    headless::ResourceUpdate resourceUpdate(host);
    resources = &resourceUpdate;
    // The game's wall clock runs on the host's virtual clock from the moment of start, so
    // whatever measures time in milliseconds (a fling's speed, say) sees the frames'
    // time and a script plays the same way every run.
    const int64_t startedAt = Clock::wallMilliseconds();
    Clock::setWallClockSource([&host, startedAt] {
        return startedAt + static_cast<int64_t>(std::llround(host.virtualSeconds() * 1000.0));
    });
    // Declared after the host, so the clock lets go of it before the host is destroyed.
    struct WallClockRestore {
        ~WallClockRestore() { Clock::setWallClockSource(nullptr); }
    } restoreWallClock;
    if (options.framework) {
        useFrameworkStartUp();
        resourceUpdate.adoptFrameworkNetwork();
    }
    // Said before the game starts, so it heads what the launch logs about the records.
    if (!options.dataDir.empty() && hostcommon::isDirectory(options.dataDir)) {
        hostcommon::warnIfNotWritable("wordsearch-headless", options.dataDir);
    }
    if (!host.start(options, error)) {
        std::fprintf(stderr, "wordsearch-headless: %s\n", error.c_str());
        return 1;
    }
    if (options.demo) engine::Director::getInstance()->replaceScene(WidgetDemo::scene());
    if (options.dataDir.empty()) {
        std::fprintf(stderr, "wordsearch-headless: temporary data directory %s (removed at exit)\n",
                     host.dataDir().c_str());
        setTemporaryDirToRemove(host.dataDir());
    }
    std::istream& in = options.scriptPath.empty() ? std::cin : static_cast<std::istream&>(script);
    const int status = host.run(in, std::cout);
    std::cout.flush();
    resourceUpdate.stopNetwork();
    host.endAsActivityFinishes();
    setTemporaryDirToRemove("");
    host.removeTemporaryDataDir();
    return status;
}
