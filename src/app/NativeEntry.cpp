// The entry points every host calls: the launch's GL-free half may come first, on any
// thread; the first initialisation sizes the view and the world (DesignSize) and
// launches the application; a later one rebuilds GPU state after
// the host lost its GL context; a surface change sizes them again; frames, touches and
// the back key go to the director, the GL view and the scenes' back key table; pause and
// resume reach the application's hooks.
#include "app/NativeEntry.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "app/DesignSize.h"
#include "app/GameApplication.h"
#include "app/LaunchPreparation.h"
#include "engine/base/Director.h"
#include "engine/base/NotificationCenter.h"
#include "engine/platform/GLView.h"
#include "engine/render/DrawPrimitives.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/TextureCache.h"
#include "runtime/EventDispatchQueue.h"
#include "runtime/SceneFlow.h"
#include "services/HostActivities.h"

namespace {

void fitViewToSurface(int width, int height) {
    engine::GLView* view = engine::GLView::getInstance();
    view->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    // The screens are laid out in a world 720 points wide, scaled uniformly onto the
    // surface and centred (see DesignSize.h for how tall it is).
    const engine::Size design =
        chooseDesignSize(static_cast<float>(width), static_cast<float>(height));
    if (design.width > 0) {
        view->setDesignResolutionSize(design.width, design.height,
                                      engine::ResolutionPolicy::ShowAll);
    }
}

// Until the host says otherwise, it swaps every frame and keeps nothing, as a
// GLSurfaceView over a phone's buffer queue does: the safe assumption.
bool swapBehaviourSet = false;

void startApplication(int width, int height) {
    if (!swapBehaviourSet) nativeSetSwapBehaviour(true, false);
    fitViewToSurface(width, height);
    // Lives until the process ends, as the engine's application object must.
    static GameApplication* application = new GameApplication();
    application->run();
}

// The host recreated its GL context (the old one, and every GPU object in it, is gone):
// rebuild GPU state only; the game's own state is untouched.
void rebuildGpuState() {
    engine::GLStateCache::invalidate();
    engine::ShaderCache::getInstance()->reloadDefaultShaders();
    engine::DrawPrimitives::init();
    engine::TextureCache::getInstance()->reloadAllTextures();
    engine::NotificationCenter::getInstance()->postNotification(kComeToForegroundEvent);
    engine::Director::getInstance()->setGLDefaultValues();
}

}  // namespace

void nativePrepareLaunch() {
    if (!GameApplication::isFrameworkStartUp()) LaunchPreparation::ensureDone();
}

void nativeInit(int width, int height) {
    if (engine::Director::getInstance()->getOpenGLView() == nullptr) {
        startApplication(width, height);
    } else {
        rebuildGpuState();
    }
}

void nativeSurfaceChanged(int width, int height) {
    if (width <= 0 || height <= 0) return;
    const engine::Size frame = engine::GLView::getInstance()->getFrameSize();
    if (frame.width == static_cast<float>(width) && frame.height == static_cast<float>(height)) {
        return;
    }
    fitViewToSurface(width, height);
}

void nativeSetSwapBehaviour(bool swapsEveryFrame, bool keepsBackBuffer) {
    swapBehaviourSet = true;
    engine::GLView::getInstance()->setSwapBehaviour({swapsEveryFrame, keepsBackBuffer});
}

bool nativeRender() {
    return engine::Director::getInstance()->mainLoop();
}

void nativeSetFrameRequester(std::function<void()> request) {
    EventDispatchQueue::getInstance()->setWakeHook(std::move(request));
}

long long nativeMillisUntilNextFrame() {
    const double seconds = engine::Director::getInstance()->getSecondsUntilNextFrame();
    // A day stands for "never" as well: no host should keep a timer longer than that.
    constexpr double kLongestWait = 24 * 3600.0;
    if (!(seconds < kLongestWait)) return kFrameOnlyOnInput;
    // Rounded up, so the frame comes when the thing is due, not a moment before it.
    return static_cast<long long>(std::ceil(std::max(0.0, seconds) * 1000.0));
}

void nativeTouchBegin(int id, float x, float y) {
    HostActivities::inputArrived();
    engine::GLView::getInstance()->handleTouchBegin(id, x, y);
}

void nativeTouchEnd(int id, float x, float y) {
    engine::GLView::getInstance()->handleTouchEnd(id, x, y);
}

namespace {

std::vector<intptr_t> widenIds(int count, const int ids[]) {
    return std::vector<intptr_t>(ids, ids + (count > 0 ? count : 0));
}

}  // namespace

void nativeTouchesMove(int count, const int ids[], const float xs[], const float ys[]) {
    if (count <= 0) return;
    const std::vector<intptr_t> wide = widenIds(count, ids);
    engine::GLView::getInstance()->handleTouchesMove(count, wide.data(), xs, ys);
}

void nativeTouchesCancel(int count, const int ids[], const float xs[], const float ys[]) {
    if (count <= 0) return;
    const std::vector<intptr_t> wide = widenIds(count, ids);
    engine::GLView::getInstance()->handleTouchesCancel(count, wide.data(), xs, ys);
}

bool nativeKeyBack() {
    HostActivities::inputArrived();
    return SceneFlow::handleBackKey();
}

void useFrameworkStartUp() {
    GameApplication::setFrameworkStartUp(true);
}

void nativeOnPause() {
    if (engine::Application* application = engine::Application::getInstance()) {
        application->applicationDidEnterBackground();
    }
}

void nativeOnResume() {
    if (engine::Application* application = engine::Application::getInstance()) {
        application->applicationWillEnterForeground();
    }
}
