// Frame and design sizes, the viewport, and host input turned into dispatched touches.
#include "engine/platform/GLView.h"

#include <algorithm>
#include <vector>

#include "engine/base/FrameHost.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/EglBackBuffer.h"

namespace engine {

// Converts between surface pixels and world points, and passes host input on as touches in those
// points. Frame size, design size and policy feed updateScale(), which caches the scale and
// viewport of the design; the conversions compute both afresh for the world they are given, since
// a running scene's world can differ from the design. A touch stays in touches_ under the host's
// id from its begin to its end or cancel. Within a frame queryBackBufferAge() comes before
// willRepaint(), which relies on the ageFromEgl_ it leaves.
GLView* GLView::getInstance() {
    static GLView* view = new GLView();
    return view;
}

GLView::GLView() = default;

GLView::~GLView() = default;

void GLView::setFrameSize(float width, float height) {
    frameSize_ = Size(width, height);
    updateScale();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // A zero or negative size drops the design size, and the world then follows the frame. The
    // policy is taken either way.
    if (width <= 0 || height <= 0) {
        hasDesignSize_ = false;
    } else {
        designSize_ = Size(width, height);
        hasDesignSize_ = true;
    }
    policy_ = policy;
    updateScale();
}

Size GLView::getDesignResolutionSize() const {
    return hasDesignSize_ ? designSize_ : frameSize_;
}

void GLView::setContentScaleFactor(float factor) {
    if (factor > 0 && factor != contentScaleFactor_) {
        contentScaleFactor_ = factor;
        FrameHost::requestRedraw();
    }
}

void GLView::setContextReady(bool ready) {
    contextReady_ = ready;
    if (ready) FrameHost::requestRedraw();
}

void GLView::updateScale() {
    // The world may now land elsewhere on the surface.
    FrameHost::requestRedraw();
    // These are cached values, so each setter that changes the frame, the design or the policy
    // must end here.
    const Vec2 scale = scaleForWorld(getDesignResolutionSize());
    scaleX_ = scale.x;
    scaleY_ = scale.y;
    viewport_ = viewPortForWorld(getDesignResolutionSize());
}

Vec2 GLView::scaleForWorld(const Size& world) const {
    // An empty world gets scale 1, which avoids a division by zero and agrees with
    // viewPortForWorld() giving it the whole frame.
    if (world.width <= 0 || world.height <= 0) return Vec2(1.0f, 1.0f);
    const float x = frameSize_.width / world.width;
    const float y = frameSize_.height / world.height;
    // For a 1920x1080 frame and a 960x640 world, x is 2 and y is 1.6875: ShowAll takes 1.6875 for
    // both axes, NoBorder takes 2.
    if (policy_ == ResolutionPolicy::ShowAll) return Vec2(std::min(x, y), std::min(x, y));
    if (policy_ == ResolutionPolicy::NoBorder) return Vec2(std::max(x, y), std::max(x, y));
    return Vec2(x, y);
}

Rect GLView::viewPortForWorld(const Size& world) const {
    if (world.width <= 0 || world.height <= 0) {
        return Rect(0, 0, frameSize_.width, frameSize_.height);
    }
    const Vec2 scale = scaleForWorld(world);
    const float width = world.width * scale.x;
    const float height = world.height * scale.y;
    // Centred on both axes. In that example ShowAll gives 1620x1080 at x 150, and NoBorder gives
    // 1920x1280 at y -100: a negative origin means the world overhangs the frame.
    return Rect((frameSize_.width - width) / 2, (frameSize_.height - height) / 2, width, height);
}

void GLView::setSwapBehaviour(SwapBehaviour behaviour) {
    swapBehaviour_ = behaviour;
    // What the back buffer holds is no longer what the last frame assumed.
    FrameHost::requestRedraw();
}

int GLView::queryBackBufferAge() {
    // Cleared first, so an age from the host's source or a kept back buffer leaves it false and
    // willRepaint() makes no EGL call.
    ageFromEgl_ = false;
    // A negative answer from the source counts as 0, unknown.
    if (ageSource_) return std::max(0, ageSource_());
    if (swapBehaviour_.keepsBackBuffer) return 1;
    ageFromEgl_ = true;
    return EglBackBuffer::currentAge();
}

void GLView::willRepaint(const std::vector<Rect>& pixels) {
    lastRepaint_ = pixels;
    // None given for a whole frame: without the call the whole surface may be painted.
    if (ageFromEgl_ && !pixels.empty()) EglBackBuffer::setRepaintRegion(pixels);
}

void GLView::swapBuffers() {
    // Counted even when no hook is installed.
    ++swapCount_;
    if (swapHook_) swapHook_();
}

Vec2 GLView::pixelsToViewPoints(float x, float y) const {
    return pixelsToViewPoints(x, y, getDesignResolutionSize());
}

Vec2 GLView::pixelsToGLPoints(float x, float y) const {
    return pixelsToGLPoints(x, y, getDesignResolutionSize());
}

Vec2 GLView::pixelsToViewPoints(float x, float y, const Size& world) const {
    // The viewport is centred, so its offset from the top equals that from the bottom.
    const Rect viewport = viewPortForWorld(world);
    const Vec2 scale = scaleForWorld(world);
    return Vec2((x - viewport.origin.x) / scale.x, (y - viewport.origin.y) / scale.y);
}

Vec2 GLView::pixelsToGLPoints(float x, float y, const Size& world) const {
    const Vec2 view = pixelsToViewPoints(x, y, world);
    // An empty world is shown at one point per pixel, so its height is the frame's.
    const float height = world.height > 0 ? world.height : frameSize_.height;
    // Flips y from top-down to bottom-up. With ShowAll in a 1920x1080 frame and a 960x640 world,
    // pixel (150, 0) is view point (0, 0) and GL point (0, 640).
    return Vec2(view.x, height - view.y);
}

void GLView::setTouchLocation(Touch& touch, float x, float y) const {
    const FrameHost* host = FrameHost::current();
    // The running scene may keep a world of its own size; the design size serves when there is no
    // host.
    const Size world = host ? host->getRunningSceneWorldSize() : getDesignResolutionSize();
    touch.setTouchInfo(pixelsToViewPoints(x, y, world), pixelsToGLPoints(x, y, world));
}

void GLView::handleTouchesBegin(int count, const intptr_t ids[], const float xs[],
                                const float ys[]) {
    std::vector<Touch*> began;
    for (int i = 0; i < count; ++i) {
        // The first touch keeps its object and location. This also catches an id given twice in
        // one call, as each new touch is stored before the next is looked at.
        if (touches_.count(ids[i])) continue;
        Touch* touch = Touch::create(ids[i]);
        setTouchLocation(*touch, xs[i], ys[i]);
        touches_[ids[i]] = touch;
        began.push_back(touch);
    }
    // All new touches go out in one call, after every location is set. Without a dispatcher they
    // are still tracked, so later moves and ends find them.
    if (dispatcher_ && !began.empty()) dispatcher_->touchesBegan(began);
}

void GLView::handleTouchesMove(int count, const intptr_t ids[], const float xs[],
                               const float ys[]) {
    std::vector<Touch*> moved;
    for (int i = 0; i < count; ++i) {
        auto it = touches_.find(ids[i]);
        if (it == touches_.end()) continue;
        setTouchLocation(*it->second, xs[i], ys[i]);
        moved.push_back(it->second.get());
    }
    if (dispatcher_ && !moved.empty()) dispatcher_->touchesMoved(moved);
}

void GLView::handleTouchesEnd(int count, const intptr_t ids[], const float xs[], const float ys[]) {
    endTouches(false, count, ids, xs, ys);
}

void GLView::handleTouchesCancel(int count, const intptr_t ids[], const float xs[],
                                 const float ys[]) {
    endTouches(true, count, ids, xs, ys);
}

void GLView::endTouches(bool cancelled, int count, const intptr_t ids[], const float xs[],
                        const float ys[]) {
    std::vector<Touch*> ended;
    std::vector<RefPtr<Touch>> held;  // until every handler has heard the end
    for (int i = 0; i < count; ++i) {
        auto it = touches_.find(ids[i]);
        if (it == touches_.end()) continue;
        // The final location is set before the handlers hear of the end.
        setTouchLocation(*it->second, xs[i], ys[i]);
        ended.push_back(it->second.get());
        // The reference moves out of the map before the entry is erased; otherwise the raw pointer
        // in ended could dangle. As the entries go before dispatch, getActiveTouchCount() no
        // longer counts these touches inside the handlers.
        held.push_back(std::move(it->second));
        touches_.erase(it);
    }
    // Checked after the loop, so ended touches leave the map even when there is no dispatcher to
    // tell.
    if (ended.empty() || !dispatcher_) return;
    if (cancelled) {
        dispatcher_->touchesCancelled(ended);
    } else {
        dispatcher_->touchesEnded(ended);
    }
}

}  // namespace engine
