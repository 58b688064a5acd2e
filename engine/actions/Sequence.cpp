// Sequence of two parts: progress below the split drives the first part, the rest the
// second. When a frame jumps over a whole part, that part is still started, brought to
// its end and stopped, so its effect (and any call in it) is never lost.
#include "engine/actions/Sequence.h"

#include <cstddef>

#include "engine/actions/DelayTime.h"

namespace engine {

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> present;
    for (FiniteTimeAction* action : actions) {
        if (action) present.push_back(action);
    }
    if (present.empty()) return nullptr;
    // A single action still runs inside a pair, with an empty wait as its partner.
    if (present.size() == 1) return createWithTwoActions(present[0], DelayTime::create(0.0f));
    FiniteTimeAction* chain = present.back();
    for (std::size_t i = present.size() - 1; i-- > 0;) {
        chain = createWithTwoActions(present[i], chain);
    }
    return static_cast<Sequence*>(chain);
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    return createAutoreleased<Sequence>(&Sequence::initWithTwoActions, first, second);
}

Sequence::~Sequence() = default;

bool Sequence::initWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    if (!first || !second) return false;
    actions_[0] = first;
    actions_[1] = second;
    return ActionInterval::initWithDuration(first->getDuration() + second->getDuration());
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    split_ = duration_ > 0.0f ? actions_[0]->getDuration() / duration_ : 1.0f;
    last_ = -1;
}

void Sequence::stop() {
    if (last_ != -1) actions_[last_]->stop();
    ActionInterval::stop();
}

void Sequence::finishPreviousPart(int found) {
    if (found == 1) {
        if (last_ == -1) {
            // The first part was skipped entirely in one jump: run it to its end.
            actions_[0]->startWithTarget(target_);
            actions_[0]->update(1.0f);
            actions_[0]->stop();
        } else if (last_ == 0) {
            actions_[0]->update(1.0f);
            actions_[0]->stop();
        }
    } else if (last_ == 1) {
        // Going back to the first part (a repeat restarting): rewind the second.
        actions_[1]->update(0.0f);
        actions_[1]->stop();
    }
}

void Sequence::update(float t) {
    int found = 0;
    float partT = 0.0f;
    if (t < split_) {
        partT = split_ > 0.0f ? t / split_ : 1.0f;
    } else {
        found = 1;
        partT = split_ >= 1.0f ? 1.0f : (t - split_) / (1.0f - split_);
    }
    finishPreviousPart(found);
    if (found == last_ && actions_[found]->isDone()) return;
    if (found != last_) actions_[found]->startWithTarget(target_);
    last_ = found;
    actions_[found]->update(partT);
}

FiniteTimeAction* Sequence::reverse() const {
    FiniteTimeAction* second = actions_[1]->reverse();
    FiniteTimeAction* first = actions_[0]->reverse();
    if (!first || !second) return nullptr;
    return createWithTwoActions(second, first);
}

}  // namespace engine
