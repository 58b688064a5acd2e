// What a node asks of whatever runs actions on it (Node::runAction and its kin forward
// here with the node as the target). Actions act on nodes, so they sit above the scene
// layer; the action manager implements this, and the director hands it to the nodes
// (SceneHost::getNodeActions).
#pragma once

#include <cstddef>

namespace engine {

class Action;
class Node;

class NodeActions {
public:
    virtual ~NodeActions() = default;
    // Starts action on target. A target seen for the first time starts paused when
    // paused is true; a known target keeps its state.
    virtual void addAction(Action* action, Node* target, bool paused) = 0;
    virtual void removeAllActionsFromTarget(Node* target) = 0;
    virtual void removeAction(Action* action) = 0;
    virtual void removeActionByTag(int tag, Node* target) = 0;
    virtual Action* getActionByTag(int tag, Node* target) const = 0;
    virtual size_t getNumberOfRunningActionsInTarget(Node* target) const = 0;
    virtual void pauseTarget(Node* target) = 0;
    virtual void resumeTarget(Node* target) = 0;
};

}  // namespace engine
