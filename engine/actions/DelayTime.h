// Waiting: an interval action that changes nothing, for gaps inside sequences.
#pragma once

#include "engine/actions/Action.h"

namespace engine {

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);

    void update(float) override {}
    FiniteTimeAction* reverse() const override { return DelayTime::create(duration_); }

private:
    friend class RefFactory;
    DelayTime() = default;
};

}  // namespace engine
