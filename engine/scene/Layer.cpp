// Layer touch registration tied to the node's time on stage.
#include "engine/scene/Layer.h"

#include "engine/base/Director.h"
#include "engine/input/TouchDispatcher.h"

namespace engine {

// Keeps a layer's touch registration in step with its time on stage. The wish for touches and the
// actual registration are tracked apart: enabling touch on a layer that is not running only
// records the wish, and onEnter() acts on it later. Both paths go through the two virtual register
// methods, so a subclass can change how it registers, and registered_ is set by the callers after
// the registering call.
Layer::Layer() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

// Removes a leftover registration directly, since a virtual call made here would not reach a
// subclass's override.
Layer::~Layer() {
    if (registered_) Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
}

Layer* Layer::create() {
    return createAutoreleased<Layer>();
}

bool Layer::init() {
    if (!Node::init()) return false;
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

void Layer::setTouchEnabled(bool enabled) {
    if (touchEnabled_ == enabled) return;
    touchEnabled_ = enabled;
    if (!isRunning()) return;
    if (enabled) {
        registerWithTouchDispatcher();
        registered_ = true;
    } else {
        unregisterWithTouchDispatcher();
    }
}

void Layer::setTouchPriority(int priority) {
    touchPriority_ = priority;
    // Without a live registration the stored priority is enough: the next one reads it.
    if (registered_) Director::getInstance()->getTouchDispatcher()->setPriority(priority, this);
}

void Layer::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, touchPriority_,
                                                                       swallowsTouches_);
}

void Layer::unregisterWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
    registered_ = false;
}

void Layer::onEnter() {
    if (touchEnabled_) {
        registerWithTouchDispatcher();
        registered_ = true;
    }
    Node::onEnter();
}

void Layer::onExit() {
    if (touchEnabled_ || registered_) unregisterWithTouchDispatcher();
    Node::onExit();
}

}  // namespace engine
