// Runs the actions of every node, once per frame from the scheduler (system priority).
// Actions are retained while they run and stopped when done or removed; targets are not
// retained (a node removes its actions when it dies). A paused target's actions wait.
// Actions may add, stop and remove actions (and destroy their target) while they run.
// It is what the nodes run their actions through (NodeActions), given them by the director.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/NodeActions.h"

namespace engine {

class Action;
class Node;

class ActionManager : public NodeActions {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts action on target. A target seen for the first time starts paused when
    // paused is true; a known target keeps its state.
    void addAction(Action* action, Node* target, bool paused) override;
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target) override;
    void removeAction(Action* action) override;
    void removeActionByTag(int tag, Node* target) override;
    Action* getActionByTag(int tag, Node* target) const override;
    size_t getNumberOfRunningActionsInTarget(Node* target) const override;

    void pauseTarget(Node* target) override;
    void resumeTarget(Node* target) override;
    bool isTargetPaused(Node* target) const;
    // Whether any action of a target that is not paused would step in the next update.
    bool hasRunningActions() const;

    // Steps every running action by dt.
    void update(float dt);

private:
    struct Element {
        Node* target = nullptr;
        std::vector<RefPtr<Action>> actions;  // null slots are removed actions, purged later
        bool paused = false;
        bool removed = false;
    };
    Element* find(const Node* target) const;
    void removeSlot(Element& element, size_t index);
    void purge();

    std::vector<std::unique_ptr<Element>> elements_;
    int updating_ = 0;
};

}  // namespace engine
