// Eased actions: wrap an interval action and feed it its progress through a curve
// (see EaseCurves.h). EaseBackOut overshoots the end a little and settles; EaseOut with
// rate r runs the inner action at t^(1/r).
#pragma once

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    ActionInterval* getInnerAction() const { return inner_.get(); }

protected:
    ActionEase() = default;
    // False when inner is null.
    bool initWithAction(ActionInterval* inner);

    RefPtr<ActionInterval> inner_;
};

class EaseBackOut : public ActionEase {
public:
    // Null when inner is null.
    static EaseBackOut* create(ActionInterval* inner);
    void update(float t) override;

private:
    friend class RefFactory;
    EaseBackOut() = default;
};

class EaseOut : public ActionEase {
public:
    // Null when inner is null.
    static EaseOut* create(ActionInterval* inner, float rate);
    void update(float t) override;
    float getRate() const { return rate_; }

private:
    friend class RefFactory;
    EaseOut() = default;

    float rate_ = 1.0f;
};

}  // namespace engine
