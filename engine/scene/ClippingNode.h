// A node whose children (and itself) draw only inside a rectangle of the screen, given in
// world points: the node's own position does not move it, the scale of the node and its
// ancestors does. The rectangle becomes a GL scissor box through the view's viewport and
// scale; a clipping node inside another draws only where both rectangles overlap.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

namespace engine {

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(const Rect& clipRect);

    // Also sets the content size to the rectangle's size.
    void setClipRect(const Rect& clipRect);
    const Rect& getClipRect() const { return clipRect_; }

    // The clip rectangle in world points for the given node-to-world transform.
    Rect clipRectInWorld(const AffineTransform& nodeToWorld) const;

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

    std::string getDescription() const override { return "ClippingNode"; }

protected:
    friend class RefFactory;
    ClippingNode() = default;

private:
    Rect clipRect_;
};

}  // namespace engine
