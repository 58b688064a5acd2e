// The shared GL view: the surface the host draws into, described in pixels (frame size),
// and the world in points it shows (design resolution, scaled into a viewport by the
// resolution policy). The host sets the frame size, tells the view when its GL context
// is live and installs the buffer swap; it feeds finger input here in view pixels
// (origin top-left), which the view turns into GL points (origin bottom-left) for the
// touch dispatcher it was given (the director gives its own to the view it draws into).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"

namespace engine {

class Touch;
class TouchDispatcher;

enum class ResolutionPolicy {
    // The design fills the frame; x and y scale independently.
    ExactFit,
    // The whole design shows, uniformly scaled, with bars on one axis.
    ShowAll,
    // The frame is filled, uniformly scaled; part of the design is cut off.
    NoBorder,
};

class GLView {
public:
    static GLView* getInstance();

    GLView();
    ~GLView();
    GLView(const GLView&) = delete;
    GLView& operator=(const GLView&) = delete;

    // In pixels. Without a design resolution the design follows the frame (scale 1).
    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // The design resolution, or the frame size when none was set.
    Size getDesignResolutionSize() const;
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // The part of the frame (pixels, origin bottom-left) the design is drawn into.
    const Rect& getViewPortRect() const { return viewport_; }
    // The part of the frame a world of this size is drawn into under the policy: a scene
    // laid out for an earlier surface keeps its own world and is fitted whole onto the
    // current one (see Director::drawScene).
    Rect viewPortForWorld(const Size& world) const;
    // Pixels per point of the pictures (1 unless the host uses high-resolution art).
    void setContentScaleFactor(float factor);
    float getContentScaleFactor() const { return contentScaleFactor_; }

    // Whether a GL context is current and drawable; the director draws only then.
    // A context becoming ready needs a frame drawn into it.
    void setContextReady(bool ready);
    bool isContextReady() const { return contextReady_; }
    void setSwapBuffersHook(std::function<void()> hook) { swapHook_ = std::move(hook); }
    void swapBuffers();
    unsigned getSwapCount() const { return swapCount_; }

    // How the host shows what a frame drew. A host that swaps after every frame callback
    // whatever the frame answered (an Android GLSurfaceView) must be given a whole,
    // correct picture in its back buffer every frame; one that swaps only drawn frames
    // keeps the last picture on screen by not swapping. keepsBackBuffer: a swap leaves
    // the back buffer holding the picture just shown (a preserved swap), so a frame may
    // redraw only what changed; otherwise its contents are undefined after a swap.
    struct SwapBehaviour {
        bool swapsEveryFrame = false;
        bool keepsBackBuffer = false;
    };
    void setSwapBehaviour(SwapBehaviour behaviour);
    SwapBehaviour getSwapBehaviour() const { return swapBehaviour_; }

    // How many swaps ago the back buffer, as a frame starts, held a picture the library
    // drew: 1 the last one shown, n > 1 the one n swaps back (a queue of buffers hands
    // them round), 0 unknown (lost, or a new surface): the frame is then drawn whole.
    // From the source a host set; else 1 when the host keeps its back buffer; else what
    // EGL says of the current surface (its buffer age, or a preserved swap); else 0.
    int queryBackBufferAge();
    // For a host that knows its buffers better than EGL can tell (its own queue of
    // framebuffers, say); null goes back to the rule above.
    void setBackBufferAgeSource(std::function<int()> source) { ageSource_ = std::move(source); }
    // The pixels (origin bottom-left) the frame about to be drawn paints, told to EGL
    // where partial update is offered, once its age was asked; empty for a whole frame.
    void willRepaint(const std::vector<Rect>& pixels);
    // The pixels the last frame drawn changed (what a swap with damage names), empty
    // after a frame drawn whole.
    const std::vector<Rect>& getLastRepaint() const { return lastRepaint_; }

    // Where touches go; not owned. Without one they are tracked but go nowhere.
    void setTouchDispatcher(TouchDispatcher* dispatcher) { dispatcher_ = dispatcher; }
    TouchDispatcher* getTouchDispatcher() const { return dispatcher_; }

    // Host input: count touches with their ids and view-pixel locations, given to the
    // touch dispatcher in points of the running scene's world. A begin for an id already
    // down is ignored; a move, end or cancel for an unknown id too.
    void handleTouchesBegin(int count, const intptr_t ids[], const float xs[], const float ys[]);
    void handleTouchesMove(int count, const intptr_t ids[], const float xs[], const float ys[]);
    void handleTouchesEnd(int count, const intptr_t ids[], const float xs[], const float ys[]);
    void handleTouchesCancel(int count, const intptr_t ids[], const float xs[], const float ys[]);
    // One-finger forms.
    void handleTouchBegin(intptr_t id, float x, float y) { handleTouchesBegin(1, &id, &x, &y); }
    void handleTouchMove(intptr_t id, float x, float y) { handleTouchesMove(1, &id, &x, &y); }
    void handleTouchEnd(intptr_t id, float x, float y) { handleTouchesEnd(1, &id, &x, &y); }
    void handleTouchCancel(intptr_t id, float x, float y) { handleTouchesCancel(1, &id, &x, &y); }
    size_t getActiveTouchCount() const { return touches_.size(); }

    // View pixels (origin top-left) to view points and to GL points of the design.
    Vec2 pixelsToViewPoints(float x, float y) const;
    Vec2 pixelsToGLPoints(float x, float y) const;
    // The same for a world of the given size fitted onto the frame.
    Vec2 pixelsToViewPoints(float x, float y, const Size& world) const;
    Vec2 pixelsToGLPoints(float x, float y, const Size& world) const;

private:
    void updateScale();
    // The scale of each axis for a world of this size under the policy.
    Vec2 scaleForWorld(const Size& world) const;
    void setTouchLocation(Touch& touch, float x, float y) const;
    void endTouches(bool cancelled, int count, const intptr_t ids[], const float xs[],
                    const float ys[]);

    Size frameSize_;
    Size designSize_;
    bool hasDesignSize_ = false;
    ResolutionPolicy policy_ = ResolutionPolicy::ShowAll;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    Rect viewport_;
    float contentScaleFactor_ = 1.0f;
    bool contextReady_ = false;
    std::function<void()> swapHook_;
    unsigned swapCount_ = 0;
    SwapBehaviour swapBehaviour_;
    std::function<int()> ageSource_;
    bool ageFromEgl_ = false;
    std::vector<Rect> lastRepaint_;
    std::map<intptr_t, RefPtr<Touch>> touches_;  // while the finger is down
    TouchDispatcher* dispatcher_ = nullptr;
};

}  // namespace engine
