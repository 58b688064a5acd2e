// The on/off switch control: a sliding track (the "on" picture with its label left of
// the thumb, the "off" picture with its label right of it) seen through the mask
// picture, with the thumb on top. A tap toggles it, a drag moves the thumb and the
// switch settles on the nearer side when the finger lifts. Every state set — by touch
// or by setOn() — reports a value change to the registered targets, even when the
// state stays the same, so listeners can apply a stored choice at start-up.
#pragma once

#include <functional>
#include <type_traits>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

namespace engine {

class GLProgram;
class LabelTTF;
class Sprite;

// Control events, a bit set.
using ControlEvent = unsigned int;
constexpr ControlEvent kControlEventValueChanged = 1u << 12;

// A control callback: a target object plus one of its methods taking the sender and
// the event.
using ControlHandler = void (Ref::*)(Ref* sender, ControlEvent event);

template <class T>
ControlHandler controlHandler(void (T::*method)(Ref*, ControlEvent)) {
    static_assert(std::is_base_of<Ref, T>::value, "control targets derive from Ref");
    return static_cast<ControlHandler>(method);
}

// The touch priority of controls: with menus, ahead of the scenes' own trackers.
constexpr int kControlTouchPriority = -128;

class ControlSwitch : public Layer {
public:
    // Labels may be null. Null when a picture is missing.
    static ControlSwitch* create(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb,
                                 LabelTTF* onLabel, LabelTTF* offLabel);
    static ControlSwitch* create(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb);
    ~ControlSwitch() override;
    bool initWithSprites(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb, LabelTTF* onLabel,
                         LabelTTF* offLabel);

    bool isOn() const { return on_; }
    void setOn(bool on) { setOn(on, false); }
    // animated slides the thumb over 0.2 s; either way the value change is reported now.
    void setOn(bool on, bool animated);

    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    // The target is not retained (it is the scene that holds the switch).
    void addTargetWithActionForControlEvents(Ref* target, ControlHandler handler,
                                             ControlEvent events);
    void removeTargetWithActionForControlEvents(Ref* target, ControlHandler handler,
                                                ControlEvent events);
    // A function form of the same; called after the targets.
    void setValueChangedCallback(std::function<void(ControlSwitch*)> callback) {
        valueChanged_ = std::move(callback);
    }

    // The thumb's centre in the switch's space, from thumb width / 2 (off) to mask width -
    // thumb width / 2 (on).
    float getSliderX() const { return sliderX_; }

    // The area that takes touches, in the switch's own space: its mask's rectangle grown
    // about its centre to the minimum touch size when that is larger.
    Rect touchRect() const;
    void setMinimumTouchSize(const Size& size) { minimumTouchSize_ = size; }

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    void addDrawnRects(const AffineTransform& nodeToWorld, std::vector<Rect>& out) override;
    void update(float dt) override;

    std::string getDescription() const override { return "ControlSwitch"; }
    Sprite* getThumbSprite() const { return thumb_.get(); }
    LabelTTF* getOnLabel() const { return onLabel_.get(); }
    LabelTTF* getOffLabel() const { return offLabel_.get(); }

protected:
    friend class RefFactory;
    ControlSwitch();

private:
    struct Target {
        Ref* target;
        ControlHandler handler;
        ControlEvent events;
    };
    float onSliderX() const;
    float offSliderX() const;
    void setSliderX(float x);
    void layoutTrack();
    bool isTouchInside(Touch* touch) const;
    void sendValueChanged();
    void drawMaskedSprite(Renderer& renderer, Sprite* sprite, const AffineTransform& toWorld,
                          const AffineTransform& switchToWorld);
    GLProgram* maskProgram();

    // The track parts are not children (the switch draws them itself); the labels may be null.
    RefPtr<Sprite> mask_;
    RefPtr<Sprite> onSprite_;
    RefPtr<Sprite> offSprite_;
    RefPtr<Sprite> thumb_;
    RefPtr<LabelTTF> onLabel_;
    RefPtr<LabelTTF> offLabel_;
    bool on_ = true;
    bool enabled_ = true;
    Size minimumTouchSize_;
    float sliderX_ = 0.0f;
    float animationTarget_ = 0.0f;
    bool animating_ = false;
    bool moved_ = false;
    float touchStartX_ = 0.0f;
    float sliderStartX_ = 0.0f;
    std::vector<Target> targets_;
    std::function<void(ControlSwitch*)> valueChanged_;
};

}  // namespace engine
