// Calling a function as an action: an instant action that runs its function once each
// time it is started, typically as the last step of a sequence.
#pragma once

#include <functional>

#include "engine/actions/Action.h"

namespace engine {

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);

    void startWithTarget(Node* target) override;
    // Runs the function the first time it is reached after a start.
    void update(float t) override;

private:
    friend class RefFactory;
    CallFunc() = default;
    bool initWithFunction(std::function<void()> function);

    std::function<void()> function_;
    bool called_ = false;
};

}  // namespace engine
