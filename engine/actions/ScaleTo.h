// Scaling a node: ScaleTo reaches given scale factors, ScaleBy multiplies the scale the
// node has when the action starts.
#pragma once

#include "engine/actions/Action.h"

namespace engine {

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool initWithDuration(float duration, float scaleX, float scaleY);

    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    friend class RefFactory;
    ScaleTo() = default;

    float startX_ = 1.0f, startY_ = 1.0f;
    float endX_ = 1.0f, endY_ = 1.0f;
    float deltaX_ = 0.0f, deltaY_ = 0.0f;
};

class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);

    void startWithTarget(Node* target) override;
    FiniteTimeAction* reverse() const override;

private:
    friend class RefFactory;
    ScaleBy() = default;
};

}  // namespace engine
