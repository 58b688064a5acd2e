// The eased wrappers: the wrapper keeps the time, the inner action gets eased progress.
#include "engine/actions/ActionEase.h"

#include "engine/actions/EaseCurves.h"

namespace engine {

// Start and stop reach both the wrapper and the inner action, but time does not: the wrapper's
// inherited step() calls update(), which hands the curve's value straight to the inner update().
ActionEase::~ActionEase() = default;

bool ActionEase::initWithAction(ActionInterval* inner) {
    if (!inner) return false;
    inner_ = inner;
    // The duration is copied here, so changing the inner action's duration later does not alter
    // the wrapper's.
    return ActionInterval::initWithDuration(inner->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

EaseBackOut* EaseBackOut::create(ActionInterval* inner) {
    return createAutoreleased<EaseBackOut>(&EaseBackOut::initWithAction, inner);
}

void EaseBackOut::update(float t) {
    inner_->update(easeBackOut(t));
}

EaseOut* EaseOut::create(ActionInterval* inner, float rate) {
    return createAutoreleased<EaseOut>([&](EaseOut& action) {
        action.rate_ = rate;
        return action.initWithAction(inner);
    });
}

void EaseOut::update(float t) {
    inner_->update(easeOut(t, rate_));
}

}  // namespace engine
