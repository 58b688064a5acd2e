// The eased wrappers: the wrapper keeps the time, the inner action gets eased progress.
#include "engine/actions/ActionEase.h"

#include "engine/actions/EaseCurves.h"

namespace engine {

ActionEase::~ActionEase() {
    if (inner_) inner_->release();
}

bool ActionEase::initWithAction(ActionInterval* inner) {
    inner->retain();
    inner_ = inner;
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
    if (!inner) return nullptr;
    auto* action = new EaseBackOut();
    action->initWithAction(inner);
    action->autorelease();
    return action;
}

void EaseBackOut::update(float t) {
    inner_->update(easeBackOut(t));
}

EaseOut* EaseOut::create(ActionInterval* inner, float rate) {
    if (!inner) return nullptr;
    auto* action = new EaseOut();
    action->rate_ = rate;
    action->initWithAction(inner);
    action->autorelease();
    return action;
}

void EaseOut::update(float t) {
    inner_->update(easeOut(t, rate_));
}

}  // namespace engine
