// Layer touch registration tied to the node's time on stage.
#include "engine/scene/Layer.h"

#include "engine/base/FrameHost.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/SceneHost.h"

namespace engine {

namespace {

// Keeps a layer's touch registration in step with its touch flag and its time on stage. Enabling
// touch before the layer runs only stores the flag, which onEnter() acts on later; on a running
// layer the change takes effect at once. The dispatcher is looked up through the current scene
// host at each use, so without a host nothing is registered or removed.
TouchDispatcher* touchDispatcher() {
    const SceneHost* host = SceneHost::current();
    return host ? host->getTouchDispatcher() : nullptr;
}

}  // namespace

Layer::Layer() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Layer::~Layer() {
    TouchDispatcher* dispatcher = touchDispatcher();
    if (registered_ && dispatcher) dispatcher->removeDelegate(this);
}

Layer* Layer::create() {
    return createAutoreleased<Layer>();
}

bool Layer::init() {
    if (!Node::init()) return false;
    const FrameHost* host = FrameHost::current();
    setContentSize(host ? host->getWinSize() : Size());
    return true;
}

void Layer::setTouchEnabled(bool enabled) {
    if (touchEnabled_ == enabled) return;
    touchEnabled_ = enabled;
    if (!isRunning()) return;
    if (enabled) {
        registerWithTouchDispatcher();
        // Set here and in onEnter(), not inside the virtual call, so a subclass that replaces the
        // registration is still marked as registered.
        registered_ = true;
    } else {
        unregisterWithTouchDispatcher();
    }
}

void Layer::setTouchPriority(int priority) {
    touchPriority_ = priority;
    TouchDispatcher* dispatcher = touchDispatcher();
    // Before registration the stored priority is enough, since the default registration reads it
    // when it runs.
    if (registered_ && dispatcher) dispatcher->setPriority(priority, this);
}

void Layer::registerWithTouchDispatcher() {
    if (TouchDispatcher* dispatcher = touchDispatcher()) {
        dispatcher->addTargetedDelegate(this, touchPriority_, swallowsTouches_);
    }
}

void Layer::unregisterWithTouchDispatcher() {
    if (TouchDispatcher* dispatcher = touchDispatcher()) dispatcher->removeDelegate(this);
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
