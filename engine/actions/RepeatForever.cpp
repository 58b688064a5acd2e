// The endless repeat. A long frame may span several rounds of a short inner action; the
// number of restarts in one frame is bounded so an inner action of zero length cannot
// spin the frame forever.
#include "engine/actions/RepeatForever.h"

namespace engine {
namespace {
constexpr int kMaxRestartsPerStep = 1000;
}

RepeatForever* RepeatForever::create(ActionInterval* inner) {
    return createAutoreleased<RepeatForever>(&RepeatForever::initWithAction, inner);
}

bool RepeatForever::initWithAction(ActionInterval* inner) {
    if (!inner) return false;
    inner_ = inner;
    return initWithDuration(inner->getDuration());
}

RepeatForever::~RepeatForever() = default;

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt) {
    inner_->step(dt);
    for (int restarts = 0; inner_->isDone() && restarts < kMaxRestartsPerStep; ++restarts) {
        const float overshoot = inner_->getElapsed() - inner_->getDuration();
        inner_->startWithTarget(target_);
        // A first step of 0 applies the start state, then the carried-over time.
        inner_->step(0.0f);
        inner_->step(overshoot);
        if (inner_->getDuration() <= 0.0f) break;
    }
}

}  // namespace engine
