// The base of every action: something that changes a node over time, driven by the
// ActionManager once per frame. The manager calls startWithTarget() when the action is
// run, step(dt) every frame, and stop() once isDone() turns true or the action is
// removed. FiniteTimeAction adds a duration; ActionInterval turns the elapsed time into
// update(t) with t running from 0 to 1; ActionInstant does its work in one update(1).
// Composite actions (sequence, repeat, ease) drive inner actions through the same calls.
#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    ~Action() override = default;

    virtual bool isDone() const { return true; }
    // Binds the action to its target (not retained: the manager keeps the pair together).
    virtual void startWithTarget(Node* target);
    // The action no longer drives its target.
    virtual void stop();
    // Advances by dt seconds.
    virtual void step(float dt);
    // Applies the state at progress t (0 = start, 1 = end; easing may overshoot).
    virtual void update(float t);

    Node* getTarget() const { return target_; }
    void setTarget(Node* target) { target_ = target; }
    // The node the action was run on (composites hand inner actions other targets).
    Node* getOriginalTarget() const { return originalTarget_; }
    void setOriginalTarget(Node* target) { originalTarget_ = target; }

    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;

    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float duration) { duration_ = duration; }
    // The opposite action, for actions that have one (null otherwise). Autoreleased.
    virtual FiniteTimeAction* reverse() const { return nullptr; }

protected:
    FiniteTimeAction() = default;

    float duration_ = 0.0f;
};

class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);

    float getElapsed() const { return elapsed_; }
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    // Adds dt to the elapsed time and calls update(elapsed / duration, clamped to 0..1;
    // exactly 1 once the duration is reached).
    void step(float dt) override;

protected:
    ActionInterval() = default;

    float elapsed_ = 0.0f;

private:
    // Summed in double: frame times added in float drift below the duration.
    double elapsedTotal_ = 0.0;
};

class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return done_; }
    void startWithTarget(Node* target) override;
    // Runs update(1) once.
    void step(float dt) override;

protected:
    ActionInstant() = default;

    bool done_ = false;
};

}  // namespace engine
