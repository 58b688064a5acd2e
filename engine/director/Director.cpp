// Scene stack, frame timing and the per-frame sequence.
#include "engine/director/Director.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/GLView.h"
#include "engine/render/DamageRegion.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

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
    FrameHost::install(this);
    SceneHost::install(this);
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
    changePending_ = false;
    RefPtr<Scene> next = stack_.empty() ? nullptr : stack_.back();
    if (next == runningScene_) return;
    wholeRedraw_ = true;
    // Held here until the new scene has entered, whether or not the stack still has it.
    const RefPtr<Scene> old = std::move(runningScene_);
    if (old) {
        old->onExit();
        // A scene still on the stack is only covered and keeps its callbacks.
        if (std::find(stack_.begin(), stack_.end(), old) == stack_.end()) old->cleanup();
    }
    if (next) {
        runningScene_ = next;
        next->onEnter();
        next->onEnterTransitionDidFinish();
    }
}

// ---- Window ----------------------------------------------------------------------------

void Director::setOpenGLView(GLView* view) {
    // The view's touches come here. A view given before keeps sending them too (it may be
    // gone by now, so it is not touched).
    view_ = view;
    if (view_) view_->setTouchDispatcher(touchDispatcher_.get());
    wholeRedraw_ = true;
    history_.clear();
}

Size Director::getWinSize() const {
    return view_ ? view_->getDesignResolutionSize() : Size();
}

Size Director::getRunningSceneWorldSize() const {
    if (runningScene_) {
        const Size world = runningScene_->getContentSize();
        if (world.width > 0 && world.height > 0) return world;
    }
    return getWinSize();
}

Size Director::getWinSizeInPixels() const {
    return view_ ? view_->getFrameSize() : Size();
}

Vec2 Director::convertToGL(const Vec2& viewPoint) const {
    return Vec2(viewPoint.x, getWinSize().height - viewPoint.y);
}

Vec2 Director::convertToUI(const Vec2& glPoint) const {
    return Vec2(glPoint.x, getWinSize().height - glPoint.y);
}

// ---- Frames ----------------------------------------------------------------------------

void Director::startAnimation() {
    animating_ = true;
    nextDeltaZero_ = true;
    // The surface may have lost its picture while the frames were stopped.
    wholeRedraw_ = true;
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
    nextDeltaZero_ = true;
}

void Director::setFrameClock(std::function<double()> clock) {
    clock_ = std::move(clock);
    nextDeltaZero_ = true;
}

double Director::now() const {
    return clock_ ? clock_() : monotonicSeconds();
}

bool Director::mainLoop() {
    if (!animating_) {
        // A host that swaps regardless still gets the picture whole in its back buffer.
        const bool drawn = view_ && view_->getSwapBehaviour().swapsEveryFrame && drawScene();
        AutoreleasePool::getInstance()->clear();
        return drawn;
    }
    const double time = now();
    if (nextDeltaZero_) {
        deltaTime_ = 0;
        nextDeltaZero_ = false;
    } else {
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

void Director::addDamage(const std::vector<Rect>& worldRects) {
    pendingDamage_.insert(pendingDamage_.end(), worldRects.begin(), worldRects.end());
}

void Director::setDamageTrackingEnabled(bool enabled) {
    damageTracking_ = enabled;
    wholeRedraw_ = true;
}

double Director::getSecondsUntilNextFrame() const {
    const double never = std::numeric_limits<double>::infinity();
    if (!animating_) return never;
    if (needsRedraw()) return 0.0;
    if (paused_) return never;
    if (actionManager_->hasRunningActions()) return 0.0;
    return scheduler_->secondsUntilNextCall();
}

bool Director::drawScene() {
    if (!view_ || !view_->isContextReady()) return false;
    const bool swapsEveryFrame = view_->getSwapBehaviour().swapsEveryFrame;
    if (!wholeRedraw_ && !frameWanted_ && !swapsEveryFrame) return false;
    const Size world = getRunningSceneWorldSize();
    const Rect viewport = view_->viewPortForWorld(world);
    const Size frame = view_->getFrameSize();
    renderer_->setFrameMapping(viewport, world);
    if (runningScene_) runningScene_->prepareToDraw(*renderer_);
    // A glyph atlas made again moves every label's texels: nothing drawn before is known.
    const unsigned atlasEpoch = GlyphAtlas::getInstance()->getEpoch();
    // Whether what the frame shows may have changed anywhere (as opposed to a frame drawn
    // whole only because its buffer lacks too much, whose changes are still known).
    bool everywhere = wholeRedraw_ || !damageTracking_ || viewport != lastViewport_ ||
                      frame != lastFrameSize_ || atlasEpoch != lastAtlasEpoch_;
    // Asked before anything is drawn (partial update wants it so).
    const int age = view_->queryBackBufferAge();
    // Whether this surface's frames paint in part; a change of that changes how a
    // subtree kept in a texture is drawn, so the picture is drawn whole once in the new way.
    const bool inPart = damageTracking_ && age > 0;
    if (inPart != renderer_->paintsInPart()) {
        renderer_->setPaintsInPart(inPart);
        everywhere = true;
    }
    // Cleared before drawing: a change made while drawing is drawn by the next frame.
    wholeRedraw_ = false;
    frameWanted_ = false;
    lastViewport_ = viewport;
    lastFrameSize_ = frame;
    lastAtlasEpoch_ = atlasEpoch;

    DamageRegion damage;
    damage.setBounds(static_cast<int>(frame.width), static_cast<int>(frame.height));
    damage.setMapping(*renderer_);
    for (const Rect& rect : pendingDamage_) damage.addWorld(rect);
    pendingDamage_.clear();
    std::vector<OpaqueCover> covers;
    if (runningScene_) {
        runningScene_->collectDamage(AffineTransform::identity(), everywhere, damage, &covers);
    }
    renderer_->setOpaqueCovers(std::move(covers));

    DamageRegion repaint = damage;
    bool whole = everywhere || !addWhatTheBackBufferLacks(age, repaint);
    if (!whole && repaint.isEmpty()) {
        if (!swapsEveryFrame) return false;
        // The back buffer already holds the picture; the host swaps it all the same.
        rememberFrame(&damage);
        view_->swapBuffers();
        return true;
    }
    // Most of the frame changed: one pass over all of it costs less than several.
    if (!whole && repaint.getArea() > 0.7 * frame.width * frame.height) whole = true;
    paint(viewport, world, whole ? nullptr : &repaint, !everywhere);
    // A frame drawn whole for its buffer's sake still changed only what it changed.
    rememberFrame(everywhere ? nullptr : &damage);
    if (displayStats_) {
        ENGINE_LOGD(kTag, "frame %u: %u draw calls, dt %.4f, %s", totalFrames_,
                    renderer_->getDrawCallsLastFrame(), deltaTime_, whole ? "whole" : "in part");
    }
    view_->swapBuffers();
    return true;
}

void Director::paintWholeNow() {
    if (!view_ || !view_->isContextReady()) return;
    const Size world = getRunningSceneWorldSize();
    renderer_->beginFrame(view_->viewPortForWorld(world), world);
    if (runningScene_) runningScene_->visit(*renderer_, AffineTransform::identity());
    renderer_->endFrame();
}

bool Director::addWhatTheBackBufferLacks(int age, DamageRegion& repaint) {
    if (age <= 0 || static_cast<size_t>(age - 1) > history_.size()) return false;
    for (int i = 0; i < age - 1; ++i) {
        if (!history_[static_cast<size_t>(i)]) return false;
        repaint.add(*history_[static_cast<size_t>(i)]);
    }
    return true;
}

void Director::paint(const Rect& viewport, const Size& world, const DamageRegion* repaint,
                     bool coversKnown) {
    lastFrameWhole_ = repaint == nullptr;
    lastRepaint_ = repaint ? repaint->getRects() : std::vector<Rect>();
    view_->willRepaint(lastRepaint_);
    ++drawnFrames_;
    if (!repaint && coversKnown) {
        // Whole for its buffer's sake, but what stood still is known: painted as one part
        // the size of the framebuffer, nothing is drawn under an opaque cover.
        const Size frame = view_->getFrameSize();
        renderer_->beginFrame(viewport, world, Rect(0, 0, frame.width, frame.height));
        if (runningScene_) runningScene_->visit(*renderer_, AffineTransform::identity());
        renderer_->endFrame();
        return;
    }
    if (!repaint) {
        renderer_->beginFrame(viewport, world);
        if (runningScene_) runningScene_->visit(*renderer_, AffineTransform::identity());
        renderer_->endFrame();
        return;
    }
    // One pass per rectangle: each cleared and drawn again under its scissor.
    const std::vector<Rect>& rects = repaint->getRects();
    renderer_->beginFrame(viewport, world, rects.front());
    for (size_t i = 0; i < rects.size(); ++i) {
        if (i > 0) renderer_->continueFrame(rects[i]);
        if (runningScene_) runningScene_->visit(*renderer_, AffineTransform::identity());
    }
    renderer_->endFrame();
}

void Director::rememberFrame(const DamageRegion* damage) {
    // As many as the oldest back buffer a host's queue hands back may need.
    constexpr size_t kFramesKept = 4;
    history_.push_front(damage ? std::make_unique<DamageRegion>(*damage) : nullptr);
    while (history_.size() > kFramesKept) history_.pop_back();
}

void Director::setGLDefaultValues() {
    // A new or rebuilt context holds none of what was drawn.
    wholeRedraw_ = true;
    history_.clear();
    if (glDefaultsHook_) {
        glDefaultsHook_();
    } else {
        Renderer::setGLDefaultValues();
    }
}

void Director::reset() {
    stack_.clear();
    applySceneChange();
    changePending_ = false;
    actionManager_->removeAllActions();
    scheduler_->unscheduleAll();
    ActionManager* actions = actionManager_.get();
    scheduler_->scheduleUpdate([actions](float dt) { actions->update(dt); }, actions,
                               Scheduler::kPrioritySystem, false);
    scheduler_->setTimeScale(1.0f);
    touchDispatcher_->removeAllDelegates();
    touchDispatcher_->setDispatchEvents(true);
    AutoreleasePool::getInstance()->clear();
    view_ = nullptr;
    clock_ = nullptr;
    nextDeltaZero_ = true;
    wholeRedraw_ = true;
    frameWanted_ = true;
    damageTracking_ = true;
    pendingDamage_.clear();
    history_.clear();
    drawnFrames_ = 0;
    deltaTime_ = 0;
    totalFrames_ = 0;
    animationInterval_ = 1.0 / 60.0;
    animating_ = true;
    paused_ = false;
    displayStats_ = false;
}

NodeActions* Director::getNodeActions() const {
    return actionManager_.get();
}

void Director::purgeCachedData() {
    TextureCache::getInstance()->removeUnusedTextures();
}

}  // namespace engine
