// Frame and design sizes, the viewport, and host input turned into dispatched touches.
#include "engine/platform/GLView.h"

#include <algorithm>
#include <vector>

#include "engine/base/Director.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"

namespace engine {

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
        Director::getInstance()->setNeedsRedraw();
    }
}

void GLView::setContextReady(bool ready) {
    contextReady_ = ready;
    if (ready) Director::getInstance()->setNeedsRedraw();
}

void GLView::updateScale() {
    // The world may now land elsewhere on the surface.
    Director::getInstance()->setNeedsRedraw();
    const Size design = getDesignResolutionSize();
    if (design.width <= 0 || design.height <= 0) {
        scaleX_ = scaleY_ = 1.0f;
        viewport_ = Rect(0, 0, frameSize_.width, frameSize_.height);
        return;
    }
    scaleX_ = frameSize_.width / design.width;
    scaleY_ = frameSize_.height / design.height;
    if (policy_ == ResolutionPolicy::ShowAll) {
        scaleX_ = scaleY_ = std::min(scaleX_, scaleY_);
    } else if (policy_ == ResolutionPolicy::NoBorder) {
        scaleX_ = scaleY_ = std::max(scaleX_, scaleY_);
    }
    const float width = design.width * scaleX_;
    const float height = design.height * scaleY_;
    viewport_ =
        Rect((frameSize_.width - width) / 2, (frameSize_.height - height) / 2, width, height);
}

void GLView::swapBuffers() {
    ++swapCount_;
    if (swapHook_) swapHook_();
}

Vec2 GLView::pixelsToViewPoints(float x, float y) const {
    // The viewport is centred, so its offset from the top equals that from the bottom.
    return Vec2((x - viewport_.origin.x) / scaleX_, (y - viewport_.origin.y) / scaleY_);
}

Vec2 GLView::pixelsToGLPoints(float x, float y) const {
    const Vec2 view = pixelsToViewPoints(x, y);
    return Vec2(view.x, getDesignResolutionSize().height - view.y);
}

void GLView::handleTouchesBegin(int count, const intptr_t ids[], const float xs[],
                                const float ys[]) {
    std::vector<Touch*> began;
    for (int i = 0; i < count; ++i) {
        if (touches_.count(ids[i])) continue;
        Touch* touch = Touch::create(ids[i]);
        touch->setTouchInfo(pixelsToViewPoints(xs[i], ys[i]), pixelsToGLPoints(xs[i], ys[i]));
        touches_[ids[i]] = touch;
        began.push_back(touch);
    }
    if (!began.empty()) Director::getInstance()->getTouchDispatcher()->touchesBegan(began);
}

void GLView::handleTouchesMove(int count, const intptr_t ids[], const float xs[],
                               const float ys[]) {
    std::vector<Touch*> moved;
    for (int i = 0; i < count; ++i) {
        auto it = touches_.find(ids[i]);
        if (it == touches_.end()) continue;
        it->second->setTouchInfo(pixelsToViewPoints(xs[i], ys[i]), pixelsToGLPoints(xs[i], ys[i]));
        moved.push_back(it->second.get());
    }
    if (!moved.empty()) Director::getInstance()->getTouchDispatcher()->touchesMoved(moved);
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
        it->second->setTouchInfo(pixelsToViewPoints(xs[i], ys[i]), pixelsToGLPoints(xs[i], ys[i]));
        ended.push_back(it->second.get());
        held.push_back(std::move(it->second));
        touches_.erase(it);
    }
    if (ended.empty()) return;
    TouchDispatcher* dispatcher = Director::getInstance()->getTouchDispatcher();
    if (cancelled) {
        dispatcher->touchesCancelled(ended);
    } else {
        dispatcher->touchesEnded(ended);
    }
}

}  // namespace engine
