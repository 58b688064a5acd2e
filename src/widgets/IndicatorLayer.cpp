// The busy indicator's class-wide state (the indicator shown and the stop announcer) and
// its one-stop-per-indicator rule. The stop is announced when the indicator is taken off
// the screen, not when it is freed: an indicator replaced in the frame it was started is
// freed only when the frame ends, after the new one may have gained its own listeners.
#include "widgets/IndicatorLayer.h"

#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateTo.h"
#include "engine/base/Director.h"
#include "engine/platform/Log.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"
#include "runtime/Event.h"
#include "widgets/TouchPriority.h"

namespace {

constexpr char kTag[] = "IndicatorLayer";
constexpr char kTimeoutKey[] = "indicator-timeout";
constexpr float kMinimumTimeout = 0.01f;

IndicatorLayer*& currentIndicator() {
    static IndicatorLayer* indicator = nullptr;  // not retained: its parent owns it
    return indicator;
}

}  // namespace

EventDispatcher& IndicatorLayer::stopDispatcher() {
    static EventDispatcher dispatcher;
    return dispatcher;
}

IndicatorLayer* IndicatorLayer::current() {
    return currentIndicator();
}

void IndicatorLayer::start(engine::Node* first, engine::Node* second, engine::Node* parent,
                           bool rotate, const engine::Color4B& color) {
    stop();
    IndicatorLayer* indicator =
        engine::createAutoreleased<IndicatorLayer>([&](IndicatorLayer& layer) {
            layer.setAnimated(true);
            layer.setModalPriority(kIndicatorPriority);
            return layer.init(first, second, rotate, color);
        });
    if (!indicator) return;
    currentIndicator() = indicator;
    if (!parent) parent = engine::Director::getInstance()->getRunningScene();
    if (!parent) {
        ENGINE_LOGW(kTag, "start: no parent and no running scene; the indicator is not shown");
        return;
    }
    parent->addChild(indicator, kIndicatorZOrder);
}

void IndicatorLayer::stop() {
    IndicatorLayer* indicator = currentIndicator();
    if (!indicator) return;
    currentIndicator() = nullptr;
    const engine::RefPtr<IndicatorLayer> keep(indicator);
    indicator->announceStop();
    indicator->removeFromParentAndCleanup(true);
}

void IndicatorLayer::setLabel(engine::LabelTTF* label) {
    IndicatorLayer* indicator = currentIndicator();
    if (!indicator || !label) return;
    indicator->removeChildByTag(kLabelTag, true);
    indicator->addChild(label, 0, kLabelTag);
}

void IndicatorLayer::setTimeout(float seconds) {
    IndicatorLayer* indicator = currentIndicator();
    if (!indicator) return;
    // Re-arming counts the new time from now.
    indicator->unschedule(kTimeoutKey);
    if (seconds > kMinimumTimeout) {
        indicator->scheduleOnce([](float) { stop(); }, seconds, kTimeoutKey);
    }
}

void IndicatorLayer::addStopListener(EventListener* listener, EventHandler handler, int priority) {
    stopDispatcher().addEventListener(kEventTypeIndicatorStop, listener, handler, priority);
}

bool IndicatorLayer::init(engine::Node* first, engine::Node* second, bool rotate,
                          const engine::Color4B& color) {
    if (!initWithColor(color)) return false;
    if (first) addChild(first);
    if (second) {
        if (second != first) addChild(second);
        if (rotate) {
            second->runAction(
                engine::RepeatForever::create(engine::RotateBy::create(1.0f, 360.0f)));
        }
    }
    return true;
}

IndicatorLayer::~IndicatorLayer() {
    if (currentIndicator() == this) currentIndicator() = nullptr;
    announceStop();
}

void IndicatorLayer::onExit() {
    unschedule(kTimeoutKey);
    ModalLayer::onExit();
}

void IndicatorLayer::announceStop() {
    if (announced_) return;
    announced_ = true;
    Event event(kEventTypeIndicatorStop);
    stopDispatcher().dispatchEvent(&event);
    stopDispatcher().removeAllListeners();
}
