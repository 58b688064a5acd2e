// The scroll layer's touch handling and motion. A touch moves the layer through four
// states: idle, following the finger (at the last sampled finger speed, a quarter step
// at and beyond the ends), gliding after a fling (decelerating at three times the
// release speed), and springing back to the nearest end. Each state's motion is one
// function run from the per-frame update, which is scheduled only outside the idle state.
#include "widgets/ScrollLayer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Scheduler.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Renderer.h"
#include "runtime/Time.h"
#include "widgets/TouchPriority.h"

namespace {

int64_t nowMs() {
    return static_cast<int64_t>(Time::getTimeInMilliSeconds());
}

engine::TouchDispatcher* dispatcher() {
    return engine::Director::getInstance()->getTouchDispatcher();
}

}  // namespace

ScrollLayer* ScrollLayer::create(int priority) {
    return createAt<ScrollLayer>(priority);
}

bool ScrollLayer::init() {
    if (!Layer::init()) return false;
    stealTouches_ = true;
    stealing_ = false;
    dragging_ = false;
    state_ = kIdle;
    setTouchPriority(touchPriority_);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

void ScrollLayer::setParam(ScrollOrientation orientation, const engine::Size& viewSize,
                           float contentLength) {
    if (orientation == kScrollHorizontal) {
        setParam(orientation, viewSize, std::min(0.0f, viewSize.width - contentLength), 0.0f);
    } else {
        setParam(orientation, viewSize, 0.0f, std::max(0.0f, contentLength - viewSize.height));
    }
}

void ScrollLayer::setParam(ScrollOrientation orientation, const engine::Size& viewSize,
                           float minPos, float maxPos) {
    orientation_ = orientation;
    minPos_ = minPos;
    maxPos_ = maxPos;
    const float viewLength = orientation == kScrollHorizontal ? viewSize.width : viewSize.height;
    outerMax_ = maxPos + viewLength;
    outerMin_ = minPos - viewLength;
}

void ScrollLayer::setParentClipRegion(const engine::Rect& rect) {
    clipRect_ = rect;
    hasClipRect_ = true;
}

float ScrollLayer::along(const engine::Vec2& point) const {
    return orientation_ == kScrollHorizontal ? point.x : point.y;
}

float ScrollLayer::getScrollPosition() const {
    return along(getPosition());
}

void ScrollLayer::setScrollPosition(float position) {
    if (orientation_ == kScrollHorizontal) {
        setPositionX(position);
    } else {
        setPositionY(position);
    }
}

float ScrollLayer::clampToOuter(float position) const {
    return std::max(outerMin_, std::min(outerMax_, position));
}

void ScrollLayer::setState(State state) {
    state_ = state;
    // The per-frame update runs only while the layer moves by itself (a glide or a
    // spring-back); at rest or under a finger it costs no frame work.
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    const bool scheduled = scheduler->isUpdateScheduled(this);
    const bool movesByItself = state == kGliding || state == kSpringingBack;
    if (movesByItself && !scheduled) {
        scheduleUpdate();
    } else if (!movesByItself && scheduled) {
        unscheduleUpdate();
    }
}

void ScrollLayer::claimTouch(engine::Touch* touch) {
    dispatcher()->claimTouch(this, touch);
}

void ScrollLayer::cancelAndStoleTouch(engine::Touch* touch) {
    stealing_ = true;
    dispatcher()->cancelTouches(std::set<engine::Touch*>{touch});
    stealing_ = false;
    claimTouch(touch);
}

bool ScrollLayer::takesPointAt(const engine::Vec2& point) const {
    return !hasClipRect_ || clipRect_.containsPoint(point);
}

void ScrollLayer::scrollBy(float step) {
    if (state_ == kFollowing) return;  // a finger holds it
    setState(kIdle);
    const float position = getScrollPosition();
    setScrollPosition(std::max(minPos_, std::min(maxPos_, position + step)));
}

ScrollLayer* ScrollLayer::findAt(engine::Node* root, const engine::Vec2& point) {
    if (!root || !root->isVisible()) return nullptr;
    auto* layer = dynamic_cast<ScrollLayer*>(root);
    if (layer && layer->isRunning() && layer->takesPointAt(point)) return layer;
    for (engine::Node* child : root->getChildren()) {
        if (ScrollLayer* found = findAt(child, point)) return found;
    }
    return nullptr;
}

bool ScrollLayer::touchBegan(engine::Touch* touch) {
    if (state_ == kSpringingBack) return false;
    const engine::Vec2 point = touch->getLocation();
    if (!takesPointAt(point)) return false;
    // A glide (state 2) stops where it is: the layer follows the finger from here.
    setState(kFollowing);
    dragging_ = false;
    touchStartPoint_ = point;
    touchStartTime_ = nowMs();
    return true;  // the dispatcher records the claim
}

void ScrollLayer::touchMoved(engine::Touch* touch) {
    const engine::Vec2 point = touch->getLocation();
    if (!dragging_ && std::fabs(along(touchStartPoint_ - point)) >= kDragThreshold) {
        dragging_ = true;
    }
    if (!dragging_) return;
    if (stealTouches_) cancelAndStoleTouch(touch);
    followFinger(along(touch->getDelta()));
}

// While the finger is down the layer moves with it, point for point (a quarter of the
// step beyond its ends): it never runs ahead of a finger that stops.
void ScrollLayer::followFinger(float step) {
    const float position = getScrollPosition();
    if (position + step >= maxPos_ || position + step <= minPos_) step *= 0.25f;
    setScrollPosition(clampToOuter(position + step));
}

void ScrollLayer::measureRelease(engine::Touch* touch) {
    touchEndPoint_ = touch->getLocation();
    touchEndTime_ = nowMs();
    const int64_t elapsed = touchEndTime_ - touchStartTime_;
    // A touch that ends in the millisecond it began has no average speed: not moving.
    velocity_ =
        elapsed > 0 ? along(touchEndPoint_ - touchStartPoint_) / static_cast<float>(elapsed) : 0.0f;
}

void ScrollLayer::touchEnded(engine::Touch* touch) {
    measureRelease(touch);
    checkEaseMove();
}

void ScrollLayer::touchCancelled(engine::Touch* touch) {
    if (stealing_) return;  // our own cancellation while taking the touch over
    // Someone else cancelled the touch: it counts as released where it was, so the
    // decision never rests on the speed of an earlier glide.
    measureRelease(touch);
    checkEaseMove();
}

void ScrollLayer::onExit() {
    // A touch held while the layer leaves the stage never ends here: let go at rest.
    if (state_ == kFollowing) {
        velocity_ = 0;
        checkEaseMove();
    }
    Layer::onExit();
}

bool ScrollLayer::isOutsideClip(const engine::Node* child,
                                const engine::AffineTransform& toWorld) const {
    const engine::Size size = child->getContentSize();
    if (size.width <= 0 || size.height <= 0) return false;
    const engine::AffineTransform childToWorld = child->getNodeToParentTransform().concat(toWorld);
    const engine::Rect world =
        childToWorld.applyToRect(engine::Rect(0, 0, size.width, size.height));
    return !world.intersectsRect(clipRect_);
}

// The ordinary visit (children below zero, the layer, the rest), leaving out the
// children the parent clip region hides whole.
void ScrollLayer::visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld) {
    if (!hasClipRect_) {
        Layer::visit(renderer, parentToWorld);
        return;
    }
    if (!isVisible()) return;
    const engine::AffineTransform toWorld = getNodeToParentTransform().concat(parentToWorld);
    const std::vector<engine::Node*>& children = getChildren();
    auto visitChild = [&](engine::Node* child) {
        if (isOutsideClip(child, toWorld)) return;
        const engine::RefPtr<engine::Node> hold(child);
        child->visit(renderer, toWorld);
    };
    if (isDrawnByState()) renderer.beginStateGroup();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) visitChild(children[i]);
    draw(renderer, toWorld);
    for (; i < children.size(); ++i) visitChild(children[i]);
    if (isDrawnByState()) renderer.endStateGroup();
}

void ScrollLayer::update(float dt) {
    switch (state_) {
        case kGliding:
            updateEaseMovePhase1(dt);
            break;
        case kSpringingBack:
            updateEaseMovePhase2(dt);
            break;
        case kFollowing:  // moved by the finger's moves, not by frames
        case kIdle:
            break;
    }
}

void ScrollLayer::checkEaseMove() {
    const bool moving = velocity_ < -kMovingSpeed || velocity_ > kMovingSpeed;
    velocity_ *= 1000.0f;
    deceleration_ = std::fabs(velocity_ * 3.0f);
    setState(kIdle);
    const float position = getScrollPosition();
    if (moving) {
        if (minPos_ < position && position < maxPos_) {
            enterEaseMovePhase1();
        } else {
            enterEaseMovePhase2();
        }
    } else if (outsideEnds(position)) {
        enterEaseMovePhase2();
    }
}

void ScrollLayer::endEaseMove() {
    setState(kIdle);
}

void ScrollLayer::enterEaseMovePhase1() {
    setState(kGliding);
    velocity_ = std::max(-kMaxGlideSpeed, std::min(kMaxGlideSpeed, velocity_));
}

void ScrollLayer::updateEaseMovePhase1(float dt) {
    bool finished = true;
    float position = getScrollPosition();
    if (std::fabs(velocity_) > 0.001f) {
        position = clampToOuter(position + velocity_ * dt);
        setScrollPosition(position);
        if (velocity_ < 0) {
            velocity_ += deceleration_ * dt;
            finished = velocity_ >= 0;
        } else {
            velocity_ -= deceleration_ * dt;
            finished = velocity_ <= 0;
        }
    }
    if (finished) {
        setState(kIdle);
        if (outsideEnds(position)) enterEaseMovePhase2();
        if (state_ == kIdle) endEaseMove();
    } else if (outsideEnds(position)) {
        enterEaseMovePhase2();  // a glide that passes an end springs back at once
    }
}

void ScrollLayer::enterEaseMovePhase2() {
    setState(kSpringingBack);
    bounceToMin_ = minPos_ >= getScrollPosition() ? 1 : 0;
    velocity_ = std::max(-kMaxSpringSpeed, std::min(kMaxSpringSpeed, velocity_));
}

void ScrollLayer::updateEaseMovePhase2(float dt) {
    const float position = getScrollPosition();
    float next = position;
    bool arrived = false;
    if (std::fabs(velocity_) > 0.001f) {
        next = position + velocity_ * dt;
        arrived = bounceToMin_ ? next >= minPos_ - 1.0f : next <= maxPos_ + 1.0f;
        if (!arrived) next = clampToOuter(next);
    }
    if (arrived) {
        setScrollPosition(bounceToMin_ ? minPos_ : maxPos_);
        endEaseMove();
        return;
    }
    velocity_ += bounceToMin_ ? kSpringPull * dt : -kSpringPull * dt;
    setScrollPosition(next);
}
