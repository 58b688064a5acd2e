// Moving a node: MoveBy shifts it by a distance over the duration, MoveTo brings it to
// a point, starting from wherever it is when the action starts.
#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace engine {

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    bool initWithDuration(float duration, const Vec2& delta);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    FiniteTimeAction* reverse() const override;

protected:
    friend class RefFactory;
    MoveBy() = default;

    Vec2 delta_;
    Vec2 start_;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    bool initWithDuration(float duration, const Vec2& position);

    void startWithTarget(Node* target) override;
    FiniteTimeAction* reverse() const override { return nullptr; }

private:
    friend class RefFactory;
    MoveTo() = default;

    Vec2 end_;
};

}  // namespace engine
