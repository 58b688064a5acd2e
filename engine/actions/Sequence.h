// Running actions one after another. A sequence of more than two actions is built as a
// chain of pairs; each pair splits its duration in proportion to its two parts, so
// nested sequences and zero-length steps (calls) keep their order and fire once.
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"

namespace engine {

class Sequence : public ActionInterval {
public:
    // Null entries are skipped; null when no action is left.
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    ~Sequence() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    FiniteTimeAction* reverse() const override;

private:
    friend class RefFactory;
    Sequence() = default;
    bool initWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    // Brings the part that was running to its end (or rewinds the second part) before
    // the other part takes over.
    void finishPreviousPart(int found);

    RefPtr<FiniteTimeAction> actions_[2];
    float split_ = 1.0f;
    int last_ = -1;
};

}  // namespace engine
