// The one director: owns the scene stack, the scheduler, the action manager, the touch
// dispatcher and the renderer, and runs one frame per mainLoop() call from the host.
// Scene changes (run, replace, push, pop) are recorded at once and take effect at the
// start of the next frame: the old scene exits (and is cleaned up when it left the
// stack), the new one enters and then finishes its entry transition. A frame advances
// the scheduler by the time since the previous frame (0 for the first frame after the
// animation starts), draws the running scene when the GL view has a live context and
// something changed since the last frame drawn, and drains the autorelease pool.
//
// What counts as a change: a scene change, or any setter of a node that alters what is
// drawn (Node::markContentDirty, reached by every such setter). A frame with none of
// these is not drawn and not swapped: the last picture stays on the surface, and an idle
// screen costs only the scheduler's tick. Scheduled callbacks still run every frame; one
// that changes a node makes that same frame draw.
//
// A frame paints only what changed: the rectangles where each changed node drew at the
// last frame and where it draws now (Node::collectDamage), cleared and drawn again under
// a scissor, the rest of the back buffer left as it is. What the back buffer holds comes
// from the view (GLView::queryBackBufferAge): the picture of the last frame, of one a
// few swaps back (the changes of the frames since are painted too), or nothing known,
// and then the frame is drawn whole, as it is after a scene change, a new context or
// surface size, or setNeedsRedraw. A host that swaps every frame (GLView::SwapBehaviour)
// gets a back buffer holding the whole current picture every frame, even when nothing
// changed; one that swaps only drawn frames is told that nothing was.
//
// It sits above every other layer of the engine and drives them; the layers below find it
// only as the FrameHost and SceneHost it installs when it is made, and give it what it
// needs (the view its touches, the running scene the drawing preparations) the same way.
// Its old spelling, engine/base/Director.h, still reaches this header.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/FrameHost.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/SceneHost.h"

namespace engine {

class ActionManager;
class DamageRegion;
class GLView;
class Renderer;
class Scene;
class Scheduler;
class TouchDispatcher;

class Director : public FrameHost, public SceneHost {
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
    // Makes a waiting change take effect now, between frames (the back key does, so each
    // press acts on the screen the one before it left); nothing when none waits.
    void applyPendingSceneChange() {
        if (changePending_) applySceneChange();
    }

    // ---- Window ----------------------------------------------------------------------
    // Not owned. Null until the host (or the launch hook) sets it. The view is given the
    // touch dispatcher, so its touches come here.
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const override { return view_; }
    // The size in points: the view's design resolution, or its frame size when none was
    // set; (0, 0) without a view.
    Size getWinSize() const override;
    // The world the running scene was laid out in (its content size, the win size when
    // it was made). After a surface change it can differ from the win size until the
    // scene is replaced: the scene is then drawn, and its touches read, in its own world
    // fitted whole onto the new surface. The win size when no scene runs.
    Size getRunningSceneWorldSize() const override;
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
    void setAnimationInterval(double seconds) override;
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

    // One frame; the host calls it once per display refresh. True when the back buffer
    // holds the picture to show and the view's swap was called: the frame was drawn, or
    // for a host that swaps every frame, the back buffer already held it or was made
    // whole again. False when nothing changed for a host that swaps only drawn frames
    // (the surface still shows the last frame drawn), while the animation is stopped, or
    // without a live context.
    bool mainLoop();

    // The picture on the surface is out of date: the next frame is drawn whole. Called by
    // the GL view (a new size, context or swap behaviour); a host calls it when its
    // surface lost what was drawn on it (a window uncovered, say).
    void setNeedsRedraw() override { wholeRedraw_ = true; }
    // Something may have changed: the next frame looks for what (nodes mark themselves)
    // and paints that. Called by nodes, the touch dispatcher and the action manager.
    void setNeedsFrame() override { frameWanted_ = true; }
    // Rectangles (world points) to paint again at the next frame: where a node that left
    // the screen drew.
    void addDamage(const std::vector<Rect>& worldRects) override;
    // Whether the next frame will be drawn (a change marked or a scene change waiting).
    // A host that renders only on request asks for a frame while this holds.
    bool needsRedraw() const { return wholeRedraw_ || frameWanted_ || changePending_; }

    // Draws the running scene whole into the framebuffer bound now, as the last frame left
    // it, without running a frame: nothing advances, nothing is counted or swapped, and
    // the next frame paints what it would have painted anyway. For a host that must show
    // the picture again in a buffer of its own, and for tests. Needs a live context.
    void paintWholeNow();

    // Off: every frame drawn is drawn whole (a baseline to measure the damage tracking
    // against, and a way to rule it out when chasing a drawing fault).
    void setDamageTrackingEnabled(bool enabled);
    bool isDamageTrackingEnabled() const { return damageTracking_; }
    // Frames drawn so far, whole or in part.
    unsigned getDrawnFrames() const { return drawnFrames_; }
    // What the last frame drawn painted: nothing (whole) when it was drawn whole, else
    // its rectangles in framebuffer pixels.
    bool wasLastFrameWhole() const { return lastFrameWhole_; }
    const std::vector<Rect>& getLastRepaintRects() const { return lastRepaint_; }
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

    Scheduler* getScheduler() const override { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    NodeActions* getNodeActions() const override;
    TouchDispatcher* getTouchDispatcher() const override { return touchDispatcher_.get(); }
    Renderer* getRenderer() const override { return renderer_.get(); }

    // For tests: makes every scene exit and drop, clears the scheduler, the actions and
    // the touch registrations, forgets the view and the clock and restarts the animation.
    void reset();

private:
    Director();
    ~Director();

    void applySceneChange();
    bool drawScene();
    // What the frame must paint beyond damage for the back buffer the view has; false
    // when the frame must be drawn whole.
    bool addWhatTheBackBufferLacks(int age, DamageRegion& repaint);
    // repaint null: the whole frame; coversKnown: what stood still this frame is known,
    // so opaque covers may leave out what they hide.
    void paint(const Rect& viewport, const Size& world, const DamageRegion* repaint,
               bool coversKnown);
    void rememberFrame(const DamageRegion* damage);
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
    bool wholeRedraw_ = true;
    bool frameWanted_ = true;
    bool damageTracking_ = true;
    std::vector<Rect> pendingDamage_;  // world points
    // What each frame swapped changed, the newest first (null: all of it), for a back
    // buffer a few swaps old.
    std::deque<std::unique_ptr<DamageRegion>> history_;
    Rect lastViewport_;
    Size lastFrameSize_;
    unsigned lastAtlasEpoch_ = 0;
    unsigned drawnFrames_ = 0;
    bool lastFrameWhole_ = true;
    std::vector<Rect> lastRepaint_;
    float deltaTime_ = 0;
    unsigned totalFrames_ = 0;
    double animationInterval_ = 1.0 / 60.0;
    bool animating_ = true;
    bool paused_ = false;
    bool displayStats_ = false;
};

}  // namespace engine
