// A layer the player drags along one axis to scroll its children. While the finger is
// down the layer moves with it, point for point; after a fling it glides and
// decelerates; it can be pulled past its ends with resistance and springs back to the
// nearest end. Once a drag passes 30 points the layer cancels the touch for everyone
// else who holds it (a button under the finger lets go) and keeps it for itself.
//
// Times are wall-clock milliseconds read through Time (so a virtual clock drives the
// motion); locations are world points. With a parent clip region, a child whose own
// rectangle (its content size) lies wholly outside the region is not drawn at all: the
// clip would hide it anyway, and a long list then costs only what is in view. The
// per-frame update is scheduled only while the layer glides or springs back: a layer at
// rest or under a finger costs no frames.
//
// ModalScrollLayer and Modal2ScrollLayer differ only in their touch priority (in front
// of the engine's menus, and in front of a first modal level).
#pragma once

#include <cstdint>

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"
#include "widgets/TouchPriority.h"

// The scroll axis: 0 horizontal (the x position scrolls), any other value vertical.
using ScrollOrientation = int32_t;
constexpr ScrollOrientation kScrollHorizontal = 0;
constexpr ScrollOrientation kScrollVertical = 1;

class ScrollLayer : public engine::Layer {
public:
    enum State : int32_t { kIdle = 0, kFollowing = 1, kGliding = 2, kSpringingBack = 3 };

    // Travel along the axis, from where the finger went down, that makes a drag.
    static constexpr float kDragThreshold = 30.0f;
    // Release speed, points per millisecond, above which the layer glides.
    static constexpr float kMovingSpeed = 0.1f;
    static constexpr float kMaxGlideSpeed = 20000.0f;  // points per second
    static constexpr float kMaxSpringSpeed = 500.0f;   // points per second
    static constexpr float kSpringPull = 10000.0f;     // points per second squared

    // A scroll layer registered at `priority` on the touch ladder (the modal levels are
    // ModalScrollLayer's and Modal2ScrollLayer's).
    static ScrollLayer* create(int priority = kScrollLayerPriority);
    bool init() override;

    // Content laid out from the start of the axis, contentLength long, in a view of
    // viewSize: horizontal content scrolls left (ends view width - length .. 0), vertical
    // content scrolls up (ends 0 .. length - view height); content shorter than the view
    // rests at 0.
    void setParam(ScrollOrientation orientation, const engine::Size& viewSize, float contentLength);
    // Explicit ends of the resting range; the outer bounds lie one view length beyond.
    void setParam(ScrollOrientation orientation, const engine::Size& viewSize, float minPos,
                  float maxPos);
    // Touches must begin inside rect (world points) to be taken.
    void setParentClipRegion(const engine::Rect& rect);

    // Whether a touch at this world point would be taken (inside the parent clip region,
    // or anywhere without one).
    bool takesPointAt(const engine::Vec2& point) const;
    // Scrolls by a step along the axis, as a mouse wheel does: a glide or spring-back
    // stops, and the layer stays within its resting range.
    void scrollBy(float step);
    // The first running, visible scroll layer in the tree under root (root included) that
    // takes a touch at this world point; null when there is none.
    static ScrollLayer* findAt(engine::Node* root, const engine::Vec2& point);

    // Makes the dispatcher count touch as claimed by this layer.
    void claimTouch(engine::Touch* touch);
    // Cancels touch for every holder (this layer ignores its own cancel), then claims it.
    void cancelAndStoleTouch(engine::Touch* touch);

    void setStealTouches(bool steal) { stealTouches_ = steal; }
    bool isStealTouches() const { return stealTouches_; }

    State getState() const { return state_; }
    ScrollOrientation getOrientation() const { return orientation_; }
    bool isDragging() const { return dragging_; }
    // The position along the axis.
    float getScrollPosition() const;
    void setScrollPosition(float position);
    float getMinPos() const { return minPos_; }
    float getMaxPos() const { return maxPos_; }
    float getOuterMin() const { return outerMin_; }
    float getOuterMax() const { return outerMax_; }
    // Points per second once the layer moves by itself.
    float getVelocity() const { return velocity_; }
    float getDeceleration() const { return deceleration_; }
    bool isSpringingToMin() const { return bounceToMin_ != 0; }

    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;
    void update(float dt) override;
    void onExit() override;
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld) override;

    std::string getDescription() const override { return "ScrollLayer"; }

protected:
    friend class engine::RefFactory;
    ScrollLayer() = default;

    template <class T>
    static T* createAt(int priority) {
        return engine::createAutoreleased<T>([&](T& layer) {
            layer.touchPriority_ = priority;
            return layer.init();
        });
    }

    void endEaseMove();
    void enterEaseMovePhase1();
    void enterEaseMovePhase2();
    void checkEaseMove();
    void updateEaseMovePhase1(float dt);
    void updateEaseMovePhase2(float dt);

private:
    void setState(State state);
    float along(const engine::Vec2& point) const;
    float clampToOuter(float position) const;
    bool outsideEnds(float position) const { return position < minPos_ || position > maxPos_; }
    // Whether the child's own rectangle lies wholly outside the parent clip region; a
    // child without a content size never does.
    bool isOutsideClip(const engine::Node* child, const engine::AffineTransform& toWorld) const;
    void measureRelease(engine::Touch* touch);
    void followFinger(float step);

    int touchPriority_ = kScrollLayerPriority;
    ScrollOrientation orientation_ = kScrollHorizontal;
    float outerMax_ = 0;
    float outerMin_ = 0;
    float maxPos_ = 0;
    float minPos_ = 0;
    engine::Rect clipRect_;
    bool hasClipRect_ = false;
    int32_t bounceToMin_ = 0;
    float velocity_ = 0;
    float deceleration_ = 0;
    State state_ = kIdle;
    bool stealTouches_ = false;
    bool stealing_ = false;
    bool dragging_ = false;
    engine::Vec2 touchStartPoint_;
    int64_t touchStartTime_ = 0;
    engine::Vec2 touchEndPoint_;
    int64_t touchEndTime_ = 0;
};

// The scroll layer at the first and the second modal level, under their own names.
class ModalScrollLayer : public ScrollLayer {
public:
    static ModalScrollLayer* create() {
        return createAt<ModalScrollLayer>(kModalScrollLayerPriority);
    }
    std::string getDescription() const override { return "ModalScrollLayer"; }

protected:
    friend class engine::RefFactory;
    ModalScrollLayer() = default;
};

class Modal2ScrollLayer : public ScrollLayer {
public:
    static Modal2ScrollLayer* create() {
        return createAt<Modal2ScrollLayer>(kModal2ScrollLayerPriority);
    }
    std::string getDescription() const override { return "Modal2ScrollLayer"; }

protected:
    friend class engine::RefFactory;
    Modal2ScrollLayer() = default;
};
