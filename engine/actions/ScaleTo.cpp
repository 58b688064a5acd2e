// Linear scaling from the start scale to the end scale, each axis on its own.
#include "engine/actions/ScaleTo.h"

#include "engine/scene/Node.h"

namespace engine {

// Reads the node's scale at start, derives a delta per axis and applies it in update(). ScaleBy
// shares the fields and update() but treats the end values as factors, so it replaces the deltas
// after the base start.
ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createAutoreleased<ScaleTo>(&ScaleTo::initWithDuration, duration, scaleX, scaleY);
}

bool ScaleTo::initWithDuration(float duration, float scaleX, float scaleY) {
    endX_ = scaleX;
    endY_ = scaleY;
    return ActionInterval::initWithDuration(duration);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    deltaX_ = endX_ - startX_;
    deltaY_ = endY_ - startY_;
}

void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScaleX(startX_ + deltaX_ * t);
    target_->setScaleY(startY_ + deltaY_ * t);
}

ScaleBy* ScaleBy::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    return createAutoreleased<ScaleBy>(&ScaleBy::initWithDuration, duration, scaleX, scaleY);
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // endX_/endY_ hold the factors; the deltas reach start * factor.
    deltaX_ = startX_ * endX_ - startX_;
    // Start 2 with factor 3 gives a delta of 4 and ends at 6; the base call had computed 3 - 2 =
    // 1.
    deltaY_ = startY_ * endY_ - startY_;
}

FiniteTimeAction* ScaleBy::reverse() const {
    // A factor of 0 on either axis has no inverse, so callers must expect null.
    if (endX_ == 0.0f || endY_ == 0.0f) return nullptr;
    return ScaleBy::create(duration_, 1.0f / endX_, 1.0f / endY_);
}

}  // namespace engine
