// A window-sized node that can take touches. With touch enabled, the layer registers
// itself with the director's touch dispatcher while it runs (on enter) and unregisters on
// exit. The registration is registerWithTouchDispatcher(): by default at the layer's
// touch priority (0 unless set) swallowing the touches it claims; subclasses override it
// to register differently. The default touchBegan() claims nothing.
#pragma once

#include "engine/input/TouchDelegate.h"
#include "engine/scene/Node.h"

namespace engine {

class Layer : public Node, public TargetedTouchDelegate {
public:
    static Layer* create();
    ~Layer() override;

    bool init() override;

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    // Used by the default registration. Changing it while registered moves the live
    // registration to the new priority, after the others registered there.
    void setTouchPriority(int priority);
    int getTouchPriority() const { return touchPriority_; }
    void setSwallowsTouches(bool swallows) { swallowsTouches_ = swallows; }
    bool isSwallowsTouches() const { return swallowsTouches_; }

    virtual void registerWithTouchDispatcher();
    virtual void unregisterWithTouchDispatcher();

    void onEnter() override;
    void onExit() override;
    std::string getDescription() const override { return "Layer"; }

protected:
    friend class RefFactory;
    Layer();

private:
    bool touchEnabled_ = false;
    bool registered_ = false;
    int touchPriority_ = 0;
    bool swallowsTouches_ = true;
};

}  // namespace engine
