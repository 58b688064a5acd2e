// Repeating an interval action without end: each time the inner action finishes it is
// started again, carrying over the time that ran past its end.
#pragma once

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"

namespace engine {

class RepeatForever : public ActionInterval {
public:
    // Null when inner is null.
    static RepeatForever* create(ActionInterval* inner);
    ~RepeatForever() override;

    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    ActionInterval* getInnerAction() const { return inner_.get(); }

private:
    friend class RefFactory;
    RepeatForever() = default;
    bool initWithAction(ActionInterval* inner);

    RefPtr<ActionInterval> inner_;
};

}  // namespace engine
