// The call action. A sequence may reach the call through update() without step(), so
// the call marks itself done there too and never fires twice for one start.
#include "engine/actions/CallFunc.h"

#include <utility>

#include "engine/base/RefPtr.h"

namespace engine {

CallFunc* CallFunc::create(std::function<void()> function) {
    return createAutoreleased<CallFunc>(&CallFunc::initWithFunction, std::move(function));
}

bool CallFunc::initWithFunction(std::function<void()> function) {
    function_ = std::move(function);
    return true;
}

void CallFunc::startWithTarget(Node* target) {
    ActionInstant::startWithTarget(target);
    called_ = false;
}

void CallFunc::update(float) {
    done_ = true;
    if (called_) return;
    called_ = true;
    // Keep the action alive while its function runs: the function may stop every action
    // of the target, which would otherwise release this one mid-call.
    const RefPtr<CallFunc> keepAlive(this);
    if (function_) {
        auto function = function_;
        function();
    }
}

}  // namespace engine
