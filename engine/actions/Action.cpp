// Action base behaviour: target binding, interval stepping and instant actions.
#include "engine/actions/Action.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
}

void Action::stop() { target_ = nullptr; }

void Action::step(float) {}

void Action::update(float) {}

bool ActionInterval::initWithDuration(float duration) {
    duration_ = std::max(0.0f, duration);
    elapsed_ = 0.0f;
    return true;
}

bool ActionInterval::isDone() const { return elapsed_ >= duration_; }

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0.0f;
}

void ActionInterval::step(float dt) {
    elapsed_ += std::max(0.0f, dt);
    const float progress = duration_ > 0.0f ? elapsed_ / duration_ : 1.0f;
    update(std::min(1.0f, std::max(0.0f, progress)));
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    done_ = true;
    update(1.0f);
}

}  // namespace engine
