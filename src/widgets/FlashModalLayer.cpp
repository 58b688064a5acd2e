// The flash modal layer's timeline: zoom in and pulse on entry, then, once the appear and
// show times have passed, zoom out and leave. The show time counts from the end of the
// zoom in, so the whole life is appear + show + disappear seconds.
#include "widgets/FlashModalLayer.h"

#include "audio/AudioPlayer.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"

namespace {

constexpr char kDisappearKey[] = "flash-disappear";

engine::FiniteTimeAction* pulseTo(float scale) {
    return engine::EaseOut::create(engine::ScaleTo::create(FlashModalLayer::kPulseSeconds, scale),
                                   1.0f);
}

}  // namespace

FlashModalLayer* FlashModalLayer::create(const engine::Color4B& color, float appearTime,
                                         float showTime, float disappearTime, bool animated) {
    return engine::createAutoreleased<FlashModalLayer>([&](FlashModalLayer& layer) {
        layer.setAnimated(animated);
        layer.appearTime_ = appearTime;
        layer.showTime_ = showTime;
        layer.disappearTime_ = disappearTime;
        return layer.initWithColor(color);
    });
}

void FlashModalLayer::onEnterTransitionDidFinish() {
    const bool firstEntry = getBg() && !getBg()->getParent();
    ModalLayer::onEnterTransitionDidFinish();
    if (!firstEntry) return;
    getBg()->stopAllActions();
    getBg()->setOpacity(0);
    stopAllActions();
    setScale(kZoomScale);
    runAction(engine::Sequence::create({engine::ScaleTo::create(appearTime_, 1.0f), pulseTo(0.97f),
                                        pulseTo(1.03f), pulseTo(0.97f), pulseTo(1.03f)}));
    AudioPlayer::getInstance()->playEffectByKey("fx-popup-flash");
    scheduleOnce([this](float dt) { updateDisappear(dt); }, appearTime_ + showTime_, kDisappearKey);
    willAppear();
}

void FlashModalLayer::updateDisappear(float) {
    unschedule(kDisappearKey);
    stopAllActions();  // a pulse still running gives way to the zoom out
    runAction(engine::Sequence::create({engine::ScaleTo::create(disappearTime_, kZoomScale),
                                        engine::CallFunc::create([this] { disappear(); })}));
    willDisappear();
}

void FlashModalLayer::disappear() {
    removeFromParentAndCleanup(true);
}
