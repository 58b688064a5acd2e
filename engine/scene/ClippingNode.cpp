// Scissor push/pop around the ordinary visit.
#include "engine/scene/ClippingNode.h"

#include <cmath>

#include "engine/render/Renderer.h"

namespace engine {

// Narrows drawing to a rectangle for the length of one subtree visit, with the push and pop around
// Node::visit keeping the renderer's clips balanced.
ClippingNode* ClippingNode::create() {
    return create(Rect(0, 0, 0, 0));
}

ClippingNode* ClippingNode::create(const Rect& clipRect) {
    return createAutoreleased<ClippingNode>([&](ClippingNode& node) {
        if (!node.init()) return false;
        node.setClipRect(clipRect);
        return true;
    });
}

void ClippingNode::setClipRect(const Rect& clipRect) {
    clipRect_ = clipRect;
    // Marked here as well because a rectangle can move while its size, and so the content size,
    // stays the same.
    markContentDirty();
    setContentSize(clipRect.size);
}

Rect ClippingNode::clipRectInWorld(const AffineTransform& t) const {
    // Each scale is the length of a transformed axis, so rotation and translation drop out: a = 0,
    // b = 2 gives 2, and a rectangle at x 10, 100 wide, becomes x 20, 200 wide.
    const float scaleX = std::sqrt(t.a * t.a + t.b * t.b);
    const float scaleY = std::sqrt(t.c * t.c + t.d * t.d);
    return Rect(clipRect_.origin.x * scaleX, clipRect_.origin.y * scaleY,
                clipRect_.size.width * scaleX, clipRect_.size.height * scaleY);
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    const AffineTransform nodeToWorld = getNodeToParentTransform().concat(parentToWorld);
    renderer.pushClipRect(clipRectInWorld(nodeToWorld));
    Node::visit(renderer, parentToWorld);
    renderer.popClipRect();
}

}  // namespace engine
