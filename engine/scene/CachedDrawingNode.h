// A node that keeps the drawing of its children in an off-screen texture (a RenderTexture
// as large as the node's area, a rectangle in its own space, on the frame in whole
// pixels) and, while nothing in it
// changed, draws that texture as one quad instead of drawing the children again: for a
// part of a screen that is costly to draw and changes seldom. The children are drawn into
// the texture again when anything below the node changes (every setter that changes what
// a node draws reaches markContentDirty, which tells the node), when the node's place or
// size on the frame changes (a new surface size or orientation), after the GL context was
// lost (a new context gets a new framebuffer), and on invalidate().
//
// The texture holds the frame's own pixels for the rectangle and is shown pixel for pixel
// (nearest sampling, whole-pixel corners), so the picture is the one drawing the children
// directly gives wherever they cover the rectangle with opaque pixels first (a background)
// or leave it untouched. The children should stay inside the area: the texture holds only
// that. When no framebuffer can be made (too large, or incomplete), or caching
// is turned off, the children are drawn directly. The children stay ordinary children: they
// are found, dumped, touched and laid out as any others.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

class RenderTexture;

class CachedDrawingNode : public Node {
public:
    static CachedDrawingNode* create(const Rect& area);
    ~CachedDrawingNode() override;

    // The rectangle, in the node's own space, whose drawing the texture keeps.
    void setArea(const Rect& area);
    const Rect& getArea() const { return area_; }

    // The children are drawn into the texture again at the next frame.
    void invalidate();
    // Off: the children are drawn directly every frame (a baseline, and a way to rule the
    // cache out when chasing a drawing fault).
    void setCachingEnabled(bool enabled);
    bool isCachingEnabled() const { return cachingEnabled_; }

    // The texture is used only while drawing the children costs at least this many draw
    // calls (counted each time they are drawn, directly or into the texture); below it
    // they are drawn directly, which is then cheaper than one quad of the whole area.
    // 0 (the default): always.
    void setDrawCallsWorthATexture(unsigned count);
    unsigned getChildDrawCalls() const { return childDrawCalls_; }

    // Times the children were drawn into the texture (for tests and benchmarks).
    unsigned getRedrawCount() const { return redraws_; }
    // Whether the last frame showed the texture rather than the children drawn directly.
    bool drewFromCache() const { return drewFromCache_; }
    RenderTexture* getRenderTexture() const { return target_.get(); }

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

    std::string getDescription() const override { return "CachedDrawingNode"; }

protected:
    friend class RefFactory;
    CachedDrawingNode();

    void subtreeContentChanged() override { stale_ = true; }

private:
    // Where the texture stood the last time it was drawn: the node's transform, the
    // frame's viewport and the pixels it covered.
    struct Placement {
        AffineTransform nodeToWorld;
        Rect viewport;
        Rect pixels;
        bool operator==(const Placement& o) const {
            return nodeToWorld == o.nodeToWorld && viewport == o.viewport && pixels == o.pixels;
        }
    };

    // The area on the frame: whole pixels around it, inside the viewport.
    Rect pixelArea(const Renderer& renderer, const AffineTransform& nodeToWorld) const;
    // Draws the children into the texture when it does not hold them as they stand;
    // false when there is no texture to show.
    bool bringUpToDate(Renderer& renderer, const AffineTransform& parentToWorld,
                       const Placement& placement);
    void drawTexture(Renderer& renderer, const Rect& pixels);
    // Visits the children as a plain node does, counting their draw calls.
    void visitCounting(Renderer& renderer, const AffineTransform& parentToWorld);

    Rect area_;
    RefPtr<RenderTexture> target_;
    Placement drawnAt_;
    bool stale_ = true;
    bool cachingEnabled_ = true;
    bool drewFromCache_ = false;
    unsigned redraws_ = 0;
    unsigned drawCallsWorthATexture_ = 0;
    unsigned childDrawCalls_ = 0;
};

}  // namespace engine
