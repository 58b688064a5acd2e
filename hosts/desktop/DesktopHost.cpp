// Wiring of the desktop host: window events become GL view touches and the
// application's background and foreground hooks.
#include "DesktopHost.h"

#include <SDL.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "AdNetworkStandIn.h"
#include "DesktopWindow.h"
#include "HostPaths.h"
#include "app/NativeEntry.h"
#include "engine/base/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/Log.h"
#include "engine/platform/desktop/FontconfigFontLookup.h"
#include "engine/platform/desktop/SdlAudioBackend.h"
#include "engine/scene/Scene.h"
#include "net/NetMan.h"
#include "puzzle/GameConfigs.h"
#include "widgets/ScrollLayer.h"

namespace desktop {
namespace {

constexpr const char* kTag = "DesktopHost";
constexpr int kMouseFinger = 1;
constexpr float kWheelStep = 80.0f;  // points per wheel notch

// The mouse is one finger; minimising sends the game to the background.
class GameInput : public WindowListener {
public:
    void fingerDown(float x, float y) override { nativeTouchBegin(kMouseFinger, x, y); }
    void fingerMove(float x, float y) override {
        int id = kMouseFinger;
        nativeTouchesMove(1, &id, &x, &y);
    }
    void fingerUp(float x, float y) override { nativeTouchEnd(kMouseFinger, x, y); }
    void fingerCancel(float x, float y) override {
        int id = kMouseFinger;
        nativeTouchesCancel(1, &id, &x, &y);
    }
    void enteredBackground() override { nativeOnPause(); }
    void enteredForeground() override { nativeOnResume(); }
    void pictureLost() override { engine::Director::getInstance()->setNeedsRedraw(); }
    bool backKey() override { return nativeKeyBack(); }
    // A wheel step scrolls the scroll layer under the pointer (the category band) by
    // kWheelStep points: wheel down brings later content into view, as a desktop list does
    // (leftward content for a horizontal layer, upward for a vertical one).
    void wheel(float x, float y, float steps) override {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        const engine::Vec2 point = view()->pixelsToGLPoints(x, y);
        if (ScrollLayer* layer = ScrollLayer::findAt(scene, point)) {
            const bool horizontal = layer->getOrientation() == kScrollHorizontal;
            layer->scrollBy((horizontal ? steps : -steps) * kWheelStep);
        }
    }

private:
    static engine::GLView* view() { return engine::GLView::getInstance(); }
};

bool prepareDirectories(const hostcommon::HostOptions& options) {
    const std::string dataDir =
        options.dataDir.empty() ? hostcommon::defaultDesktopDataDir() : options.dataDir;
    std::string error;
    if (dataDir.empty() || !hostcommon::ensureDirectory(dataDir, error)) {
        std::fprintf(stderr, "wordsearch: no data directory (%s); pass --data-dir DIR\n",
                     error.empty() ? "neither XDG_DATA_HOME nor HOME is set" : error.c_str());
        return false;
    }
    hostcommon::warnIfNotWritable("wordsearch", dataDir);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!files->setWritablePath(dataDir)) {
        std::fprintf(stderr, "wordsearch: cannot use %s as the data directory\n", dataDir.c_str());
        return false;
    }
    const std::string assets = hostcommon::absolutePath(
        options.assetsDir.empty() ? WORDSEARCH_ASSETS_DIR : options.assetsDir);
    // Without its catalogue the game would open on a puzzle with no words.
    if (!hostcommon::checkAssetsDir(assets, GameConfigs::kSubjectsFile, error)) {
        std::fprintf(stderr, "wordsearch: %s\n", error.c_str());
        return false;
    }
    files->setAssetsRoot(assets);
    return true;
}

// Whether sound has anywhere to go: an ALSA card, or a sound server's socket (PulseAudio,
// PipeWire), or a driver the user chose with SDL_AUDIODRIVER.
bool hasSoundOutput() {
    if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER")) return true;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
        for (const char* socket : {"/pulse/native", "/pipewire-0"}) {
            if (access((std::string(runtime) + socket).c_str(), F_OK) == 0) return true;
        }
    }
    std::ifstream cards("/proc/asound/cards");
    std::string first;
    return std::getline(cards, first) && first.find("no soundcards") == std::string::npos;
}

void selectAudio() {
    // Without a card ALSA would print its failed search of every device first; the silent
    // driver opens at once and the mixer runs as usual.
    if (!hasSoundOutput()) {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        std::fprintf(stderr, "wordsearch: no sound card or sound server: sounds are silent\n");
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        ENGINE_LOGW(kTag, "no audio: %s", SDL_GetError());
        return;
    }
    if (auto backend = engine::SdlAudioBackend::create()) {
        engine::AudioEngine::getInstance()->setBackend(std::move(backend));
    }
}

// The framework's network workers end before the process, their transfers cancelled so
// quitting never waits for a server: a worker still handing an answer to the main thread
// is let go by the frames run meanwhile.
void stopNetwork() {
    std::atomic<bool> stopped{false};
    std::thread stopper([&stopped] {
        NetMan::getInstance()->cancelAndStop();
        stopped = true;
    });
    while (!stopped) {
        nativeRender();
        SDL_Delay(1);
    }
    stopper.join();
}

}  // namespace

int runDesktopHost(const hostcommon::HostOptions& options) {
    if (!prepareDirectories(options)) return 1;
    // SDL's own helpers (its D-Bus connection among them) end with SDL_Quit.
    struct SdlShutdown {
        ~SdlShutdown() { SDL_Quit(); }
    } sdlShutdown;
    engine::FontconfigFontLookup::install();

    DesktopWindow window;
    std::string error;
    const int width = options.width > 0 ? options.width : kDefaultWidth;
    const int height = options.height > 0 ? options.height : kDefaultHeight;
    if (!window.open("Word Search", width, height, error)) {
        std::fprintf(stderr, "wordsearch: %s\n", error.c_str());
        return 1;
    }
    selectAudio();

    engine::GLView* view = engine::GLView::getInstance();
    view->setContextReady(true);
    view->setSwapBuffersHook([&window] { window.swap(); });
    // Without a Java VM the game's ad, analytics and rating calls reach the stand-in. It
    // has an ad loaded only when --ads asks for the placeholder cards at the ad places;
    // otherwise the game goes on as it does when no ad is ready.
    standin::AdNetworkStandIn adNetwork;
    adNetwork.setInterstitialReady(options.showAds);
    adNetwork.install();
    // The loop below swaps only the frames that drew.
    nativeSetSwapBehaviour(false, false);
    nativeInit(window.drawableWidth(), window.drawableHeight());

    GameInput input;
    engine::Director* director = engine::Director::getInstance();
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    for (long frame = 0; options.frameLimit < 0 || frame < options.frameLimit; ++frame) {
        const Uint64 start = SDL_GetPerformanceCounter();
        if (!window.pumpEvents(input)) break;
        // An unchanged frame is neither drawn nor swapped; the wait below still keeps
        // the scheduler's callbacks on time.
        nativeRender();
        // While the game is in the background no frame is drawn; do not spin.
        if (!director->isAnimating()) {
            SDL_Delay(50);
            continue;
        }
        // A frame not drawn, or a swap without vertical sync, returns at once: keep to
        // the animation interval.
        const double spent = (SDL_GetPerformanceCounter() - start) / ticksPerSecond;
        const double left = director->getAnimationInterval() - spent;
        if (left > 0.001) SDL_Delay(static_cast<Uint32>(left * 1000.0));
    }
    // Closing the window is leaving the application: the game goes to the background
    // first, as on a phone, so a puzzle in play is kept for the next start.
    if (!window.isMinimised()) nativeOnPause();
    if (options.framework) stopNetwork();
    // Sound and the window go before the process ends; the game's singletons live on
    // until exit, as they do on the phone.
    engine::AudioEngine::getInstance()->setBackend(nullptr);
    return 0;
}

}  // namespace desktop
