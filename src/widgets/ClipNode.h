// A plain node that draws its children only inside a rectangle of the screen, given in
// world points: the node's own position does not move the rectangle; the scale of the
// node and its ancestors does. A clip node inside another draws only where both
// rectangles overlap (the engine's clipping node does the scissor work).
#pragma once

#include "engine/scene/ClippingNode.h"

class ClipNode : public engine::ClippingNode {
public:
    static ClipNode* create();

    std::string getDescription() const override { return "ClipNode"; }

protected:
    friend class engine::RefFactory;
    ClipNode() = default;
};
