// Linear rotation. RotateTo first folds the start angle into (-360, 360) and then picks
// the turn of at most 180 degrees either way.
#include "engine/actions/RotateTo.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

// Both actions record the node's rotation at start and add a share of a fixed turn on each update.
// RotateTo derives that turn from its end angle, while RotateBy takes it as given, so 720 makes
// two full turns.
RotateTo* RotateTo::create(float duration, float degrees) {
    return createAutoreleased<RotateTo>(&RotateTo::initWithDuration, duration, degrees);
}

bool RotateTo::initWithDuration(float duration, float degrees) {
    end_ = degrees;
    return ActionInterval::initWithDuration(duration);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = std::fmod(target->getRotation(), 360.0f);
    delta_ = std::fmod(end_ - start_, 360.0f);
    // From 350 to 10 the difference is -340, which becomes 20, so the node ends at 370, the same
    // direction as 10. The fmod keeps the difference within one turn, so one correction is enough;
    // exactly 180 or -180 stays as it is.
    if (delta_ > 180.0f) delta_ -= 360.0f;
    if (delta_ < -180.0f) delta_ += 360.0f;
}

void RotateTo::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

RotateBy* RotateBy::create(float duration, float degrees) {
    return createAutoreleased<RotateBy>(&RotateBy::initWithDuration, duration, degrees);
}

bool RotateBy::initWithDuration(float duration, float degrees) {
    angle_ = degrees;
    return ActionInterval::initWithDuration(duration);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + angle_ * t);
}

FiniteTimeAction* RotateBy::reverse() const {
    return RotateBy::create(duration_, -angle_);
}

}  // namespace engine
