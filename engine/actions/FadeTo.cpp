// Linear opacity change, rounded to the nearest byte.
#include "engine/actions/FadeTo.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

// Interpolates from the opacity read at start to a fixed end value; FadeIn and FadeOut only preset
// that end and are each other's reverse.
FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return createAutoreleased<FadeTo>(&FadeTo::initWithDuration, duration, opacity);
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
    // Eased progress can pass 1: from 0 to 255 at t = 1.08 the value is about 275, which would
    // wrap to 19 without the clamp.
    target_->setOpacity(static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L)));
}

FadeIn* FadeIn::create(float duration) {
    return createAutoreleased<FadeIn>(&FadeIn::initWithDuration, duration, 255);
}

// The reverse fades to 0, not back to the opacity the node had before.
FiniteTimeAction* FadeIn::reverse() const {
    return FadeOut::create(duration_);
}

FadeOut* FadeOut::create(float duration) {
    return createAutoreleased<FadeOut>(&FadeOut::initWithDuration, duration, 0);
}

FiniteTimeAction* FadeOut::reverse() const {
    return FadeIn::create(duration_);
}

}  // namespace engine
