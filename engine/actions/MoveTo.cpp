// Linear moves between the start position and the end point.
#include "engine/actions/MoveTo.h"

#include "engine/scene/Node.h"

namespace engine {

// Sets the position from the stored start and delta on each update, so rounding does not build up
// and position changes made elsewhere meanwhile are overwritten. MoveTo reuses that update and
// supplies its own delta at start.
MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return createAutoreleased<MoveBy>(&MoveBy::initWithDuration, duration, delta);
}

bool MoveBy::initWithDuration(float duration, const Vec2& delta) {
    delta_ = delta;
    return ActionInterval::initWithDuration(duration);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveBy::update(float t) {
    if (target_) target_->setPosition(start_ + delta_ * t);
}

FiniteTimeAction* MoveBy::reverse() const {
    return MoveBy::create(duration_, -delta_);
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return createAutoreleased<MoveTo>(&MoveTo::initWithDuration, duration, position);
}

bool MoveTo::initWithDuration(float duration, const Vec2& position) {
    end_ = position;
    return MoveBy::initWithDuration(duration, Vec2());
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Needs start_ from the base call above. From (10, 0) to (30, 40) the delta is (20, 40), so t
    // = 0.5 gives (20, 20).
    delta_ = end_ - start_;
}

}  // namespace engine
