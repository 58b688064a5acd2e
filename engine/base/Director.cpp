// Scene stack, frame timing and the per-frame sequence.
#include "engine/base/Director.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Scheduler.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/GLView.h"
#include "engine/platform/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

// Runs the frame loop around a scene stack. Scene calls edit the stack and set a flag; mainLoop()
// then applies the change, ticks the scheduler, which also steps the actions, draws if the picture
// is out of date, and drains the autorelease pool, in that order. With the change applied first, a
// new scene has entered before the frame's update, and with the pool drained last, queued
// references are held through the drawing.
constexpr const char* kTag = "engine";

double monotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

Director* Director::getInstance() {
    // Never destroyed: nodes released during process exit still reach the scheduler.
    static Director* instance = new Director();
    return instance;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      touchDispatcher_(std::make_unique<TouchDispatcher>()),
      renderer_(std::make_unique<Renderer>()) {
    // The actions are stepped by a scheduler callback and not by mainLoop() itself, so skipping
    // the scheduler while paused stops them too. The captured raw pointer stays valid because the
    // director keeps this manager for its whole life.
    ActionManager* actions = actionManager_.get();
    scheduler_->scheduleUpdate([actions](float dt) { actions->update(dt); }, actions,
                               Scheduler::kPrioritySystem, false);
}

Director::~Director() = default;

// ---- Scenes ----------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        ENGINE_LOGW(kTag, "runWithScene: null scene ignored");
        return;
    }
    if (!stack_.empty()) {
        ENGINE_LOGW(kTag, "runWithScene with a scene already running: replacing it");
        replaceScene(scene);
        return;
    }
    pushScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        ENGINE_LOGW(kTag, "replaceScene: null scene ignored");
        return;
    }
    if (stack_.empty()) {
        pushScene(scene);
        return;
    }
    // Only the top entry is swapped; covered scenes stay. With A running, replacing by B and then
    // by C before the next frame takes B off the stack without it ever entering.
    stack_.back() = scene;
    changePending_ = true;
}

void Director::pushScene(Scene* scene) {
    if (!scene) {
        ENGINE_LOGW(kTag, "pushScene: null scene ignored");
        return;
    }
    stack_.emplace_back(scene);
    changePending_ = true;
}

void Director::popScene() {
    if (stack_.size() <= 1) {
        ENGINE_LOGW(kTag, "popScene refused: %s",
                    stack_.empty() ? "no scene" : "it is the last one");
        return;
    }
    stack_.pop_back();
    changePending_ = true;
}

void Director::applySceneChange() {
    // Cleared before the callbacks below, so a scene change requested from onExit() or onEnter()
    // sets it again and is applied by the next frame.
    changePending_ = false;
    RefPtr<Scene> next = stack_.empty() ? nullptr : stack_.back();
    // A push followed by a pop within one frame ends with the same scene on top, which then
    // neither exits nor enters again.
    if (next == runningScene_) return;
    needsRedraw_ = true;
    // Held here until the new scene has entered, whether or not the stack still has it.
    const RefPtr<Scene> old = std::move(runningScene_);
    if (old) {
        old->onExit();
        // A scene still on the stack is only covered and keeps its callbacks.
        if (std::find(stack_.begin(), stack_.end(), old) == stack_.end()) old->cleanup();
    }
    if (next) {
        // Set before onEnter() so that code run by the entry already gets the new scene from
        // getRunningScene().
        runningScene_ = next;
        next->onEnter();
        next->onEnterTransitionDidFinish();
    }
}

// ---- Window ----------------------------------------------------------------------------

void Director::setOpenGLView(GLView* view) {
    view_ = view;
    needsRedraw_ = true;
}

Size Director::getWinSize() const {
    return view_ ? view_->getDesignResolutionSize() : Size();
}

Size Director::getRunningSceneWorldSize() const {
    if (runningScene_) {
        const Size world = runningScene_->getContentSize();
        // A world with no extent on one axis could not be fitted to a viewport, so the win size
        // stands in for it.
        if (world.width > 0 && world.height > 0) return world;
    }
    return getWinSize();
}

Size Director::getWinSizeInPixels() const {
    return view_ ? view_->getFrameSize() : Size();
}

Vec2 Director::convertToGL(const Vec2& viewPoint) const {
    // With a win height of 320, a view y of 20 becomes 300. The flip is its own inverse, so
    // convertToUI() uses the same formula.
    return Vec2(viewPoint.x, getWinSize().height - viewPoint.y);
}

Vec2 Director::convertToUI(const Vec2& glPoint) const {
    return Vec2(glPoint.x, getWinSize().height - glPoint.y);
}

// ---- Frames ----------------------------------------------------------------------------

void Director::startAnimation() {
    animating_ = true;
    // No frame updates lastFrameTime_ while stopped, so without this a stop of 30 seconds would
    // arrive as one step of 30 seconds.
    nextDeltaZero_ = true;
    // The surface may have lost its picture while the frames were stopped.
    needsRedraw_ = true;
}

void Director::stopAnimation() {
    animating_ = false;
}

void Director::setAnimationInterval(double seconds) {
    if (seconds > 0) animationInterval_ = seconds;
}

void Director::pause() {
    paused_ = true;
}

void Director::resume() {
    paused_ = false;
    // A host that follows getSecondsUntilNextFrame() may run no frames during a pause, so
    // lastFrameTime_ can be long out of date here.
    nextDeltaZero_ = true;
}

void Director::setFrameClock(std::function<double()> clock) {
    clock_ = std::move(clock);
    // Two clocks may count from different starts, so a difference taken across the switch would
    // mean nothing.
    nextDeltaZero_ = true;
}

double Director::now() const {
    return clock_ ? clock_() : monotonicSeconds();
}

bool Director::mainLoop() {
    if (!animating_) {
        // Drained even while stopped, so that references autoreleased by code that still runs do
        // not pile up.
        AutoreleasePool::getInstance()->clear();
        return false;
    }
    const double time = now();
    if (nextDeltaZero_) {
        deltaTime_ = 0;
        nextDeltaZero_ = false;
    } else {
        // A clock set by the host may step backwards; the lower bound keeps a negative dt from the
        // scheduler.
        deltaTime_ = static_cast<float>(std::max(0.0, time - lastFrameTime_));
    }
    lastFrameTime_ = time;
    ++totalFrames_;

    if (changePending_) applySceneChange();
    if (!paused_) scheduler_->update(deltaTime_);
    const bool drawn = drawScene();
    AutoreleasePool::getInstance()->clear();
    return drawn;
}

double Director::getSecondsUntilNextFrame() const {
    const double never = std::numeric_limits<double>::infinity();
    if (!animating_) return never;
    // Tested before the pause because a paused director still draws what has changed.
    if (needsRedraw()) return 0.0;
    if (paused_) return never;
    if (actionManager_->hasRunningActions()) return 0.0;
    return scheduler_->secondsUntilNextCall();
}

bool Director::drawScene() {
    if (!needsRedraw_ || !view_ || !view_->isContextReady()) return false;
    // Cleared before drawing: a change made while drawing is drawn by the next frame.
    needsRedraw_ = false;
    const Size world = getRunningSceneWorldSize();
    renderer_->beginFrame(view_->viewPortForWorld(world), world);
    if (runningScene_) {
        LabelTTF::placeGlyphsBeforeDrawing(*runningScene_, *renderer_);
        runningScene_->visit(*renderer_, AffineTransform::identity());
    }
    renderer_->endFrame();
    if (displayStats_) {
        ENGINE_LOGD(kTag, "frame %u: %u draw calls, dt %.4f", totalFrames_,
                    renderer_->getDrawCallsLastFrame(), deltaTime_);
    }
    view_->swapBuffers();
    return true;
}

void Director::setGLDefaultValues() {
    // A new or rebuilt context holds none of what was drawn.
    needsRedraw_ = true;
    if (glDefaultsHook_) {
        glDefaultsHook_();
    } else {
        Renderer::setGLDefaultValues();
    }
}

void Director::reset() {
    stack_.clear();
    // With the stack empty this finds no next scene, so the running one exits and is cleaned up at
    // once instead of at the next frame.
    applySceneChange();
    changePending_ = false;
    actionManager_->removeAllActions();
    scheduler_->unscheduleAll();
    ActionManager* actions = actionManager_.get();
    // Registered again as in the constructor, because unscheduleAll() has just cleared the
    // scheduler and actions would otherwise no longer advance.
    scheduler_->scheduleUpdate([actions](float dt) { actions->update(dt); }, actions,
                               Scheduler::kPrioritySystem, false);
    scheduler_->setTimeScale(1.0f);
    touchDispatcher_->removeAllDelegates();
    touchDispatcher_->setDispatchEvents(true);
    // Comes after the exits and removals above, so references they autoreleased are let go in this
    // same reset.
    AutoreleasePool::getInstance()->clear();
    view_ = nullptr;
    clock_ = nullptr;
    nextDeltaZero_ = true;
    needsRedraw_ = true;
    deltaTime_ = 0;
    totalFrames_ = 0;
    animationInterval_ = 1.0 / 60.0;
    animating_ = true;
    paused_ = false;
    displayStats_ = false;
}

void Director::purgeCachedData() {
    TextureCache::getInstance()->removeUnusedTextures();
}

}  // namespace engine
