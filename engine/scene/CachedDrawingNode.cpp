// Drawing the children into the render texture when they changed, and the texture as
// one quad on every frame.
#include "engine/scene/CachedDrawingNode.h"

#include <algorithm>
#include <cmath>

#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"

namespace engine {

CachedDrawingNode::CachedDrawingNode() = default;
CachedDrawingNode::~CachedDrawingNode() = default;

CachedDrawingNode* CachedDrawingNode::create(const Rect& area) {
    return createAutoreleased<CachedDrawingNode>([&](CachedDrawingNode& node) {
        if (!node.init()) return false;
        node.target_ = RenderTexture::create();
        node.area_ = area;
        return node.target_ != nullptr;
    });
}

void CachedDrawingNode::setArea(const Rect& area) {
    if (assignIfChanged(area_, area)) markContentDirty();
}

// Sets no flag here: the mark comes back through subtreeContentChanged, which sets stale_, and
// bringUpToDate reads that on the next visit.
void CachedDrawingNode::invalidate() {
    markContentDirty();
}

void CachedDrawingNode::setDrawCallsWorthATexture(unsigned count) {
    if (assignIfChanged(drawCallsWorthATexture_, count)) markContentDirty();
}

void CachedDrawingNode::setCachingEnabled(bool enabled) {
    if (assignIfChanged(cachingEnabled_, enabled)) markContentDirty();
}

// The area's bounding box on the frame, rounded outward and then cut to the viewport: edges at
// 10.3 and 20.6 become 10 and 21, so 11 pixels wide. An area wholly outside comes back with both
// sizes zero, which is why visit need only test the width.
Rect CachedDrawingNode::pixelArea(const Renderer& renderer,
                                  const AffineTransform& nodeToWorld) const {
    const Rect world = nodeToWorld.applyToRect(area_);
    const Vec2 low = renderer.worldToPixels(Vec2(world.getMinX(), world.getMinY()));
    const Vec2 high = renderer.worldToPixels(Vec2(world.getMaxX(), world.getMaxY()));
    const Rect& view = renderer.getPixelViewport();
    const float x0 = std::max(std::floor(low.x), view.getMinX());
    const float y0 = std::max(std::floor(low.y), view.getMinY());
    const float x1 = std::min(std::ceil(high.x), view.getMaxX());
    const float y1 = std::min(std::ceil(high.y), view.getMaxY());
    if (x1 <= x0 || y1 <= y0) return Rect(x0, y0, 0, 0);
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

void CachedDrawingNode::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    drewFromCache_ = false;
    if (!isVisible()) return;
    const AffineTransform nodeToWorld = getNodeToParentTransform().concat(parentToWorld);
    const Placement placement{nodeToWorld, renderer.getPixelViewport(),
                              pixelArea(renderer, nodeToWorld)};
    // Where frames paint only what changed, the few pixels a frame paints here cost less
    // drawn directly than from a texture brought up to date for them; so does a subtree
    // cheaper to draw than a texture is to show.
    if (renderer.paintsInPart()) {
        // This path leaves childDrawCalls_, stale_ and the texture as they were, so a later full
        // frame decides from the last counted drawing.
        Node::visit(renderer, parentToWorld);
        return;
    }
    // bringUpToDate must stay last, since it may draw into the texture. The count starts at 0, so
    // with a threshold of 5 the first frame draws directly; if that counts 8, the next frame fills
    // the texture. If a later redraw counts 3, that frame still shows the texture and the one
    // after goes back to direct drawing.
    if (!cachingEnabled_ || childDrawCalls_ < drawCallsWorthATexture_ ||
        placement.pixels.size.width <= 0 || !bringUpToDate(renderer, parentToWorld, placement)) {
        visitCounting(renderer, parentToWorld);
        return;
    }
    drawTexture(renderer, placement.pixels);
    drewFromCache_ = true;
}

bool CachedDrawingNode::bringUpToDate(Renderer& renderer, const AffineTransform& parentToWorld,
                                      const Placement& placement) {
    const Rect& pixels = placement.pixels;
    if (!target_->prepare(static_cast<int>(pixels.size.width),
                          static_cast<int>(pixels.size.height))) {
        return false;
    }
    // The placement is compared exactly, so even a shift of a fraction of a pixel redraws the
    // children.
    if (!stale_ && target_->holdsDrawing() && placement == drawnAt_) return true;
    // Failing here leaves stale_ and drawnAt_ untouched, so visit draws the children directly and
    // the next frame tries again.
    if (!target_->begin(renderer, pixels.origin)) return false;
    // Cleared first: a change made while the children draw is drawn by the next frame.
    stale_ = false;
    drawnAt_ = placement;
    visitCounting(renderer, parentToWorld);
    target_->end(renderer);
    ++redraws_;
    return true;
}

// The first flush keeps quads batched earlier out of the count, and the second brings the
// children's own in: 12 calls before and 20 after give 8. In bringUpToDate the second flush also
// sends the children's quads out before the target is ended.
void CachedDrawingNode::visitCounting(Renderer& renderer, const AffineTransform& parentToWorld) {
    renderer.flush();
    const unsigned before = renderer.getDrawCallsThisFrame();
    Node::visit(renderer, parentToWorld);
    renderer.flush();
    childDrawCalls_ = renderer.getDrawCallsThisFrame() - before;
}

void CachedDrawingNode::drawTexture(Renderer& renderer, const Rect& pixels) {
    // Corners on whole pixels, texture rows bottom-up as they were drawn.
    const Vec2 corners[4] = {
        renderer.pixelsToWorld(Vec2(pixels.getMinX(), pixels.getMinY())),
        renderer.pixelsToWorld(Vec2(pixels.getMaxX(), pixels.getMinY())),
        renderer.pixelsToWorld(Vec2(pixels.getMinX(), pixels.getMaxY())),
        renderer.pixelsToWorld(Vec2(pixels.getMaxX(), pixels.getMaxY())),
    };
    V2F_C4B_T2F quad[4];
    // The low bit of i picks the column and the high bit the row, matching the order of corners: i
    // = 2 is left x, greatest y, with texture coordinates (0, 1).
    for (int i = 0; i < 4; ++i) {
        quad[i] = V2F_C4B_T2F{corners[i].x,
                              corners[i].y,
                              255,
                              255,
                              255,
                              255,
                              static_cast<float>(i % 2),
                              static_cast<float>(i / 2)};
    }
    renderer.drawQuads(target_->getTexture(),
                       ShaderCache::getInstance()->getProgram(kShaderPositionTextureColor), quad,
                       1);
}

}  // namespace engine
