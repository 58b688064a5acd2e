// A node that keeps a list of filled shapes (thick segments with round ends, discs,
// convex polygons with an optional border) in its own space and draws them in one call
// from a GL vertex buffer, uploaded when the shapes changed. Every edge is soft: a fringe
// one screen pixel wide fades it out, so lines and shapes at any angle look smooth. The
// fringe is kept one pixel wide whatever the node's scale and the design-to-surface
// scale: when the pixels per node unit change, the shapes are tessellated again. The
// buffer is made again after the GL context was lost ("event_come_to_foreground").
#pragma once

#include <string>

#include <GLES2/gl2.h>

#include <cstdint>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class DrawNode : public Node {
public:
    static DrawNode* create();
    ~DrawNode() override;

    bool init() override;

    // A segment of half-width radius with semicircular ends; from == to draws a disc.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    // A filled disc.
    void drawDot(const Vec2& center, float radius, const Color4F& color);
    // A convex polygon (corners in either winding) filled with fillColor and, when
    // borderWidth > 0, outlined by a band of that width centred on its edges.
    void drawPolygon(const Vec2* points, int count, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    // Removes every shape.
    void clear();

    // Shapes drawn since the last clear().
    size_t getShapeCount() const { return shapes_.size(); }
    // Vertices in the node's space, three per triangle (for inspection and tests).
    size_t getVertexCount() const { return vertices_.size(); }

    void setBlendFunc(BlendFunc blend) {
        blend_ = blend;
        markContentDirty();
    }
    BlendFunc getBlendFunc() const { return blend_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    void addDrawnRects(const AffineTransform& nodeToWorld, std::vector<Rect>& out) override;

    // Forgets the GL buffer (its context is gone) so the next draw makes a new one.
    void onComeToForeground(Ref* sender);

    std::string getDescription() const override { return "DrawNode"; }

protected:
    friend class RefFactory;
    DrawNode() = default;

private:
    // A shape as it was asked for; its triangles depend on the pixel scale.
    struct Shape {
        bool round = false;         // a capsule from `from` to `to`, else a polygon
        std::vector<Vec2> outline;  // a polygon's corners, counter-clockwise
        Vec2 from, to;
        float radius = 0.0f;
        uint8_t fill[4] = {0, 0, 0, 0};
        float borderWidth = 0.0f;
        uint8_t border[4] = {0, 0, 0, 0};
    };

    void addShape(Shape shape);
    void tessellate(const Shape& shape);
    void retessellateFor(float pixelsPerUnit);
    bool upload();

    std::vector<Shape> shapes_;
    std::vector<V2F_C4B_T2F> vertices_;
    float pixelsPerUnit_ = 1.0f;
    GLuint buffer_ = 0;
    uint64_t bufferGeneration_ = 0;
    size_t bufferCapacity_ = 0;  // vertices the GL buffer holds
    bool dirty_ = true;
    bool observing_ = false;
    BlendFunc blend_ = kBlendPremultiplied;
};

}  // namespace engine
