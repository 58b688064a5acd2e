// The one director: owns the scene stack, the scheduler, the action manager, the touch
// dispatcher and the renderer, and runs one frame per mainLoop() call from the host.
// Scene changes (run, replace, push, pop) are recorded at once and take effect at the
// start of the next frame: the old scene exits (and is cleaned up when it left the
// stack), the new one enters and then finishes its entry transition. A frame advances
// the scheduler by the time since the previous frame (0 for the first frame after the
// animation starts), draws the running scene when the GL view has a live context and
// something changed since the last frame drawn, and drains the autorelease pool.
//
// What counts as a change: a scene change, a touch dispatched, an action stepped, or any
// setter of a node that alters what is drawn (Node::markContentDirty, reached by every
// such setter, calls setNeedsRedraw). A frame with none of these is not drawn and not
// swapped: the last picture stays on the surface, and an idle screen costs only the
// scheduler's tick. Scheduled callbacks still run every frame; one that changes a node
// makes that same frame draw.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"

namespace engine {

class ActionManager;
class GLView;
class Renderer;
class Scene;
class Scheduler;
class TouchDispatcher;

class Director {
public:
    static Director* getInstance();

    // ---- Scenes ----------------------------------------------------------------------
    // The first scene; with a scene already on the stack it replaces the top one.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    // Covers the running scene, which exits but stays on the stack.
    void pushScene(Scene* scene);
    // Uncovers the scene below. The last scene on the stack is never popped (the call is
    // logged and refused), so a pop never leaves the director with nothing to run.
    void popScene();
    // The scene shown by the last frame (until the next frame applies a change).
    Scene* getRunningScene() const { return runningScene_.get(); }
    size_t getSceneStackSize() const { return stack_.size(); }
    // True while a recorded change waits for the next frame.
    bool isSceneChangePending() const { return changePending_; }

    // ---- Window ----------------------------------------------------------------------
    // Not owned. Null until the host (or the launch hook) sets it.
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return view_; }
    // The size in points: the view's design resolution, or its frame size when none was
    // set; (0, 0) without a view.
    Size getWinSize() const;
    // The world the running scene was laid out in (its content size, the win size when
    // it was made). After a surface change it can differ from the win size until the
    // scene is replaced: the scene is then drawn, and its touches read, in its own world
    // fitted whole onto the new surface. The win size when no scene runs.
    Size getRunningSceneWorldSize() const;
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const { return getWinSize(); }
    Vec2 getVisibleOrigin() const { return Vec2(); }
    // View points (origin top-left) to GL points (origin bottom-left) and back.
    Vec2 convertToGL(const Vec2& viewPoint) const;
    Vec2 convertToUI(const Vec2& glPoint) const;

    // ---- Frames ----------------------------------------------------------------------
    void startAnimation();
    // No frames are drawn or updated until startAnimation().
    void stopAnimation();
    bool isAnimating() const { return animating_; }
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return animationInterval_; }
    // Stops the scheduler and actions until resume(); changes (touches, say) are still
    // drawn.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }

    // The clock frames are measured with, in seconds; the default is a monotonic clock.
    // A host running virtual time sets its own; null restores the default.
    void setFrameClock(std::function<double()> clock);
    // The next frame gets dt 0 (after a long load, say).
    void setNextDeltaTimeZero() { nextDeltaZero_ = true; }
    // The dt of the last frame, seconds.
    float getDeltaTime() const { return deltaTime_; }
    unsigned getTotalFrames() const { return totalFrames_; }

    // One frame; the host calls it once per display refresh. True when the frame was
    // drawn and the view's buffers swapped; false when nothing changed (the surface still
    // shows the last frame drawn), the animation is stopped or there is no live context.
    bool mainLoop();

    // The picture on the surface is out of date: the next frame is drawn. Called by
    // nodes, the touch dispatcher, the action manager and the GL view; a host calls it
    // when its surface lost what was drawn on it (a window uncovered, say).
    void setNeedsRedraw() { needsRedraw_ = true; }
    // Whether the next frame will be drawn (a change marked or a scene change waiting).
    // A host that renders only on request asks for a frame while this holds.
    bool needsRedraw() const { return needsRedraw_ || changePending_; }
    // For a host that draws only on request (a phone's surface rendering when dirty):
    // the seconds of frame time until the director next needs a frame. 0 when the next
    // frame will be drawn or per-frame work runs (an action, a per-frame update);
    // otherwise the time until the next scheduled callback falls due (its frame is drawn
    // if the callback changes a node); infinity when only input can change anything, or
    // while the animation is stopped. Input always calls for a frame at once.
    double getSecondsUntilNextFrame() const;

    void setDisplayStats(bool display) { displayStats_ = display; }
    bool isDisplayStats() const { return displayStats_; }
    // Applies the GL defaults (blending, depth) the engine draws with. Needs a context.
    void setGLDefaultValues();
    // Replaces what setGLDefaultValues() does (the renderer installs its own).
    void setGLDefaultValuesHook(std::function<void()> hook) { glDefaultsHook_ = std::move(hook); }

    // Frees cached GPU data nothing uses any more (textures only the cache holds), for
    // a host that runs short of memory.
    void purgeCachedData();

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    TouchDispatcher* getTouchDispatcher() const { return touchDispatcher_.get(); }
    Renderer* getRenderer() const { return renderer_.get(); }

    // For tests: makes every scene exit and drop, clears the scheduler, the actions and
    // the touch registrations, forgets the view and the clock and restarts the animation.
    void reset();

private:
    Director();
    ~Director();

    void applySceneChange();
    bool drawScene();
    double now() const;

    std::vector<RefPtr<Scene>> stack_;
    RefPtr<Scene> runningScene_;
    bool changePending_ = false;

    GLView* view_ = nullptr;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<TouchDispatcher> touchDispatcher_;
    std::unique_ptr<Renderer> renderer_;

    std::function<double()> clock_;
    std::function<void()> glDefaultsHook_;
    double lastFrameTime_ = 0;
    bool nextDeltaZero_ = true;
    bool needsRedraw_ = true;
    float deltaTime_ = 0;
    unsigned totalFrames_ = 0;
    double animationInterval_ = 1.0 / 60.0;
    bool animating_ = true;
    bool paused_ = false;
    bool displayStats_ = false;
};

}  // namespace engine
