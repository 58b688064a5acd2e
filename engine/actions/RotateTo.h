// Rotating a node (degrees, clockwise): RotateTo turns to an angle the short way round,
// RotateBy turns by an angle from where the node is when the action starts.
#pragma once

#include "engine/actions/Action.h"

namespace engine {

class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    bool initWithDuration(float duration, float degrees);

    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    friend class RefFactory;
    RotateTo() = default;

    float end_ = 0.0f;
    float start_ = 0.0f;
    float delta_ = 0.0f;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    bool initWithDuration(float duration, float degrees);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    FiniteTimeAction* reverse() const override;

private:
    friend class RefFactory;
    RotateBy() = default;

    float angle_ = 0.0f;
    float start_ = 0.0f;
};

}  // namespace engine
