// The modal layer: the always-claiming touch handler at its ladder level, and the
// background that lives beside it in the parent from the end of its entry to its exit.
#include "widgets/ModalLayer.h"

#include "audio/AudioPlayer.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/base/Director.h"
#include "widgets/TouchPriority.h"

// The settings go in before initWithColor, which passes touchPriority_ on to the engine layer.
template <class T>
T* ModalLayer::createModal(const engine::Color4B& color, bool animated, int priority) {
    return engine::createAutoreleased<T>([&](T& layer) {
        layer.setAnimated(animated);
        layer.setModalPriority(priority);
        return layer.initWithColor(color);
    });
}

ModalLayer* ModalLayer::create(const engine::Color4B& color, bool animated, int priority) {
    return createModal<ModalLayer>(color, animated, priority);
}

Modal2Layer* Modal2Layer::create(const engine::Color4B& color, bool animated) {
    return createModal<Modal2Layer>(color, animated, kModal2LayerPriority);
}

bool ModalLayer::initWithColor(const engine::Color4B& color) {
    engine::LayerColor* bg = engine::LayerColor::create(color);
    if (!bg) return false;
    setBg(bg);
    if (!Layer::init()) return false;
    setTouchPriority(touchPriority_);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

void ModalLayer::setBg(engine::LayerColor* bg) {
    bg_ = bg;
}

// Claims every touch wherever it lands; together with setSwallowsTouches(true) this keeps it from
// the handlers further down the ladder.
bool ModalLayer::touchBegan(engine::Touch*) {
    return true;
}

void ModalLayer::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    placeBackground();
}

bool ModalLayer::placeBackground() {
    engine::Node* parent = getParent();
    // A background that already has a parent is in place, so repeated calls change nothing and the
    // entry animation does not restart.
    if (!bg_ || bg_->getParent() || !parent) return false;
    const int z = getLocalZOrder();
    parent->addChild(bg_.get(), z);
    // Re-added at the same z-order, the layer now comes after the background.
    parent->reorderChild(this, z);
    if (animated_) {
        // The opacity must be read before it is zeroed, as it is the fade's target: a background
        // at 180 drops to 0 and fades back to 180.
        const uint8_t opacity = bg_->getOpacity();
        bg_->setOpacity(0);
        bg_->runAction(engine::FadeTo::create(kPopInSeconds, opacity));
        setScale(kPopInStartScale);
        runAction(engine::EaseBackOut::create(engine::ScaleTo::create(kPopInSeconds, 1.0f)));
        AudioPlayer::getInstance()->playEffectByKey("fx-popup");
    }
    return true;
}

void ModalLayer::onExit() {
    // The background is a sibling, not a child, so it would stay on the parent after the layer
    // left. Once detached it passes the parent check in placeBackground() again, which lets a
    // re-entered layer put it back.
    if (bg_ && bg_->getParent()) bg_->removeFromParentAndCleanup(true);
    Layer::onExit();
}
