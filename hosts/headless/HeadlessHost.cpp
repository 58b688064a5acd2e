// The headless host's set-up and command execution. Touches go in through the GL view's
// host entry points, so they travel the same path as a phone's.
#include "HeadlessHost.h"

#include "LaunchPhases.h"

#include <json/value.h>
#include "base/JsonText.h"

#include <cmath>
#include <istream>
#include <ostream>
#include <thread>

#include "HostPaths.h"
#include "SceneDump.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/Log.h"
#include "engine/platform/desktop/EglOffscreenContext.h"
#include "engine/platform/desktop/FontconfigFontLookup.h"
#include "engine/platform/desktop/RecordingAudioBackend.h"
#include "engine/render/FrameCapture.h"

namespace headless {
namespace {

// Sets up the engine around an off-screen context and then plays the game from text commands.
// start() prepares directories, assets, fonts, sound and the context, in that order, before it
// boots the game and runs one frame. run() then passes each line through parseCommand and execute,
// which calls the hooks and writes back one answer. Time moves only in frames(), so a command that
// runs no frame leaves the virtual clock where it was. The finger and background flags carry state
// from one command to the next.
constexpr int kFingerId = 1;

// The trailing slash keeps a sibling folder such as "assets2" from matching the root "assets". A
// path outside the root comes back unchanged.
std::string relativeToAssets(const std::string& path) {
    const std::string root =
        hostcommon::withTrailingSlash(engine::FileUtils::getInstance()->getAssetsRoot());
    if (path.compare(0, root.size(), root) == 0) return path.substr(root.size());
    return path;
}

}  // namespace

HeadlessHost::HeadlessHost(HostHooks hooks) : hooks_(std::move(hooks)) {}

// What the last commands autoreleased after the last frame (a touch ended just before
// "quit", say) is released here, as the end of a frame would have.
HeadlessHost::~HeadlessHost() {
    // Members are destroyed after this body, so context_ and hooks_ still exist while the pooled
    // objects are released.
    engine::AutoreleasePool::getInstance()->clear();
}

// Each step relies on those before it, and a failure returns at once with the earlier steps left
// in place. A width or height of 0 or less keeps the default.
bool HeadlessHost::start(const hostcommon::HostOptions& options, std::string& error) {
    if (options.width > 0) width_ = options.width;
    if (options.height > 0) height_ = options.height;

    // Remembers who made the directory, so that removeTemporaryDataDir() leaves alone one the
    // caller named.
    ownsDataDir_ = options.dataDir.empty();
    dataDir_ = ownsDataDir_ ? hostcommon::makeTemporaryDataDir() : options.dataDir;
    if (dataDir_.empty()) {
        error = "cannot create a temporary data directory";
        return false;
    }
    if (!hostcommon::ensureDirectory(dataDir_, error)) return false;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!files->setWritablePath(dataDir_)) {
        error = "cannot use " + dataDir_ + " as the data directory";
        return false;
    }
    const std::string assets = hostcommon::absolutePath(
        options.assetsDir.empty() ? WORDSEARCH_ASSETS_DIR : options.assetsDir);
    if (!hooks_.requiredAsset.empty() &&
        !hostcommon::checkAssetsDir(assets, hooks_.requiredAsset, error)) {
        return false;
    }
    files->setAssetsRoot(assets);

    markLaunchPhase("data-and-assets");
    engine::FontconfigFontLookup::install();
    auto recorder = std::make_unique<engine::RecordingAudioBackend>();
    // The plain pointer is taken before the move empties the unique_ptr; sounds() reads the record
    // through it.
    recorder_ = recorder.get();
    engine::AudioEngine::getInstance()->setBackend(std::move(recorder));

    markLaunchPhase("fonts-and-sound");
    if (!makeContext(error)) return false;
    markLaunchPhase("gl-context");
    engine::GLView* view = engine::GLView::getInstance();
    view->setContextReady(true);
    engine::EglOffscreenContext* context = context_.get();
    // The hook holds a plain pointer to the context that context_ owns, so it must not be called
    // once the host is gone. The same goes for the clock below, which captures this.
    view->setSwapBuffersHook([context] { context->swapBuffers(); });
    engine::Director::getInstance()->setFrameClock([this] { return clock_; });

    // By now makeContext has joined the helper thread, so prepareLaunch is finished and the
    // context exists.
    if (hooks_.boot) hooks_.boot(width_, height_);
    markLaunchPhase("game-launch");
    // The first frame shows the first scene.
    frames(1);
    markLaunchPhase("first-frame");
    return true;
}

// Making a context loads and starts the GL driver, the longest step of a launch and one
// that needs nothing of the game, so a helper thread reads the game's data meanwhile (the
// launch's GL-free half, which may run on any thread, as an Android host runs it off its
// GL thread). The context is made and stays on this thread: the driver's own threads and
// per-thread state then belong to the thread that draws, not to one that has ended.
bool HeadlessHost::makeContext(std::string& error) {
    std::thread preparer([this] {
        if (hooks_.prepareLaunch) hooks_.prepareLaunch();
        markLaunchPhase("launch-data");
    });
    std::string contextError;
    context_ = engine::EglOffscreenContext::create(width_, height_, &contextError);
    // The join comes before the result is looked at, because destroying a thread that is still
    // joinable ends the process, also when no context could be made.
    preparer.join();
    if (!context_) error = "no off-screen GLES2 context: " + contextError;
    return context_ != nullptr;
}

void HeadlessHost::removeTemporaryDataDir() {
    if (!ownsDataDir_ || dataDir_.empty()) return;
    if (!hostcommon::removeDirectoryTree(dataDir_)) {
        ENGINE_LOGW("HeadlessHost", "could not remove %s", dataDir_.c_str());
    }
    // Cleared even when the removal failed, so a second call does nothing.
    ownsDataDir_ = false;
}

// The clock moves before the frame runs, so the first frame already sees 1/60 s. It moves even
// when the host has no frame entry, and a count of 0 changes nothing.
void HeadlessHost::frames(int count) {
    for (int i = 0; i < count; ++i) {
        clock_ += kFrameSeconds;
        if (hooks_.entry.frame) hooks_.entry.frame();
    }
}

void HeadlessHost::touch(const std::function<void(int, float, float)>& entry, float px, float py) {
    if (entry) entry(kFingerId, px, py);
}

// Scales the point, shifts it by the viewport's origin and then flips y. With a scale of 1, an
// origin of 0 and a frame height of 1280, the point (100, 200) becomes the pixel (100, 1080).
void HeadlessHost::toViewPixels(float x, float y, float& px, float& py) const {
    const engine::GLView* view = engine::GLView::getInstance();
    const engine::Rect& viewport = view->getViewPortRect();
    px = viewport.origin.x + x * view->getScaleX();
    const float glPixelY = viewport.origin.y + y * view->getScaleY();
    py = view->getFrameSize().height - glPixelY;
}

std::string HeadlessHost::shot(const std::string& path) {
    // The off-screen surface keeps the last frame drawn, and a frame in which nothing
    // changed is not drawn: what is read back is what a player would see now.
    frames(1);
    std::string error;
    if (!engine::FrameCapture::saveToPng(path, width_, height_, &error)) {
        return "error: shot: " + (error.empty() ? "cannot write " + path : error);
    }
    return "ok";
}

std::string HeadlessHost::sounds() {
    // Starts as an array, so a host without a recorder or with no effects answers an empty list
    // and not null.
    Json::Value effects(Json::arrayValue);
    if (recorder_) {
        for (const auto& effect : recorder_->takeRecord().effects) {
            Json::Value entry(Json::objectValue);
            entry["path"] = relativeToAssets(effect.path);
            entry["file"] = relativeToAssets(effect.file);
            // Rounds to three decimals so that float noise stays out of the answer: 0.69999999
            // becomes 0.7.
            entry["volume"] = std::round(effect.volume * 1000.0) / 1000.0;
            entry["loop"] = effect.loop;
            effects.append(entry);
        }
    }
    Json::Value root(Json::objectValue);
    root["effects"] = effects;
    return compactJsonText(root);
}

std::string HeadlessHost::execute(const Command& command) {
    const EntryPoints& entry = hooks_.entry;
    float px = 0, py = 0;
    // Done for every kind; commands without a point convert (0, 0) and ignore the result.
    toViewPixels(command.x1, command.y1, px, py);
    switch (command.kind) {
        // Down and move run no frame themselves; a later command has to run one. The flag makes
        // sure that a move or up follows a down, and that tap and drag start with the finger up.
        case CommandKind::Down:
            if (fingerDown_) return "error: down: the finger is already down";
            fingerDown_ = true;
            touch(entry.touchBegin, px, py);
            return "ok";
        case CommandKind::Move:
            if (!fingerDown_) return "error: move: the finger is not down";
            touch(entry.touchMove, px, py);
            return "ok";
        case CommandKind::Up:
            if (!fingerDown_) return "error: up: the finger is not down";
            fingerDown_ = false;
            touch(entry.touchEnd, px, py);
            frames(1);
            return "ok";
        // Begin and end each get a frame, so the game can draw the pressed state between them. The
        // finger is up again on return, so the flag is not touched.
        case CommandKind::Tap:
            if (fingerDown_) return "error: tap: the finger is already down";
            touch(entry.touchBegin, px, py);
            frames(1);
            touch(entry.touchEnd, px, py);
            frames(1);
            return "ok";
        case CommandKind::Drag: {
            if (fingerDown_) return "error: drag: the finger is already down";
            touch(entry.touchBegin, px, py);
            for (int i = 1; i <= command.steps; ++i) {
                frames(1);
                // Going from x 100 to 200 in 10 steps, the first move is at 110 and the last, with
                // t at 1, exactly at 200. The whole drag runs steps + 2 frames, 12 here.
                const float t = static_cast<float>(i) / command.steps;
                toViewPixels(command.x1 + (command.x2 - command.x1) * t,
                             command.y1 + (command.y2 - command.y1) * t, px, py);
                touch(entry.touchMove, px, py);
            }
            frames(1);
            touch(entry.touchEnd, px, py);
            frames(1);
            return "ok";
        }
        case CommandKind::Wait:
        case CommandKind::Frames:
            frames(command.steps);
            return "ok";
        case CommandKind::Background:
            inBackground_ = true;
            if (hooks_.enterBackground) hooks_.enterBackground();
            return "ok";
        case CommandKind::Back: {
            // Calling an empty std::function throws, so a hook the host may lack is tested first
            // and answered with an error line.
            if (!hooks_.entry.back) return "error: back: this host has no back key";
            const bool taken = hooks_.entry.back();
            // The screen it asked for comes with the next frame, as on a phone.
            frames(1);
            return taken ? "taken" : "not taken";
        }
        case CommandKind::Foreground:
            inBackground_ = false;
            if (hooks_.enterForeground) hooks_.enterForeground();
            return "ok";
        case CommandKind::Shot:
            return shot(command.path);
        case CommandKind::Dump:
            return dumpRunningScene(hooks_.describeNode);
        case CommandKind::Sounds:
            return sounds();
        case CommandKind::AdsReady:
            if (!hooks_.setAdsReady) return "error: ads: this host has no stand-in ad network";
            hooks_.setAdsReady(command.on);
            return "ok";
        case CommandKind::AdsPlaces:
            if (!hooks_.adPlaces) return "error: ads: this host has no ads controller";
            return hooks_.adPlaces();
        case CommandKind::HostCalls:
            if (!hooks_.hostCalls) return "error: host-calls: this host has no stand-in ad network";
            return hooks_.hostCalls();
        case CommandKind::UpdateDir:
            if (!hooks_.updateDir) return "error: update-dir: this host cannot update resources";
            return hooks_.updateDir(command.path, command.urls);
        case CommandKind::NetIdle:
            if (!hooks_.netIdle) return "error: net-idle: this host has no network";
            return hooks_.netIdle();
        case CommandKind::Quit:
            // Only sets the flag: run() still writes this "ok" and then stops before reading
            // another line.
            quit_ = true;
            return "ok";
    }
    // Each kind returns inside the switch, so only a value outside the enum gets here.
    return "error: unhandled command";
}

int HeadlessHost::run(std::istream& in, std::ostream& out) {
    int status = 0;
    for (std::string line; !quit_ && std::getline(in, line);) {
        Command command;
        std::string error;
        const ParseResult parsed = parseCommand(line, command, error);
        if (parsed == ParseResult::Empty) continue;
        const std::string answer = parsed == ParseResult::Ok ? execute(command) : "error: " + error;
        // One failure fixes the exit code at 1, and later commands still run. Error lines returned
        // by hooks count too.
        if (answer.compare(0, 6, "error:") == 0) status = 1;
        // endl flushes, so a program driving the host through a pipe gets the answer before it
        // sends the next command.
        out << answer << std::endl;
    }
    return status;
}

// After a "background" command the hook has already run and is not called again; setting the flag
// makes a second call here do nothing.
void HeadlessHost::endAsActivityFinishes() {
    if (!inBackground_ && hooks_.enterBackground) hooks_.enterBackground();
    inBackground_ = true;
}

}  // namespace headless
