// Linear opacity change, rounded to the nearest byte.
#include "engine/actions/FadeTo.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* action = new FadeTo();
    action->initWithDuration(duration, opacity);
    action->autorelease();
    return action;
}

bool FadeTo::initWithDuration(float duration, uint8_t opacity) {
    to_ = opacity;
    return ActionInterval::initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    const float value = from_ + (static_cast<float>(to_) - from_) * t;
    target_->setOpacity(static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L)));
}

FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn();
    action->initWithDuration(duration, 255);
    action->autorelease();
    return action;
}

FiniteTimeAction* FadeIn::reverse() const {
    return FadeOut::create(duration_);
}

FadeOut* FadeOut::create(float duration) {
    auto* action = new FadeOut();
    action->initWithDuration(duration, 0);
    action->autorelease();
    return action;
}

FiniteTimeAction* FadeOut::reverse() const {
    return FadeIn::create(duration_);
}

}  // namespace engine
