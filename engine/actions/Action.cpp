// Action base behaviour: target binding, interval stepping and instant actions.
#include "engine/actions/Action.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Log.h"

namespace engine {

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
}

void Action::stop() {
    target_ = nullptr;
}

void Action::step(float) {}

void Action::update(float) {}

bool ActionInterval::initWithDuration(float duration) {
    if (std::isnan(duration)) {
        // It would never end: every comparison with the elapsed time is false.
        ENGINE_LOGW("engine", "an action's duration is not a number; the action is refused");
        return false;
    }
    duration_ = std::max(0.0f, duration);
    elapsed_ = 0.0f;
    elapsedTotal_ = 0.0;
    return true;
}

namespace {

// Frame times are rounded; an action that is this close to its end has reached it.
constexpr double kEndTolerance = 1e-6;

}  // namespace

bool ActionInterval::isDone() const {
    return elapsedTotal_ + kEndTolerance >= duration_;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0.0f;
    elapsedTotal_ = 0.0;
}

void ActionInterval::step(float dt) {
    elapsedTotal_ += std::max(0.0f, dt);
    elapsed_ = static_cast<float>(elapsedTotal_);
    if (isDone()) {
        update(1.0f);
        return;
    }
    const double progress = elapsedTotal_ / duration_;
    update(static_cast<float>(std::min(1.0, std::max(0.0, progress))));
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
