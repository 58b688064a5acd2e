// A node that keeps a list of filled shapes (thick segments with round ends, polygons
// with an optional border) in its own space and draws them in one call from a GL vertex
// buffer, uploaded when the shapes changed. The buffer is made again after the GL
// context was lost ("event_come_to_foreground").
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

    // A segment of half-width radius with semicircular ends.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    // A filled disc.
    void drawDot(const Vec2& center, float radius, const Color4F& color);
    // A convex polygon filled with fillColor and, when borderWidth > 0, outlined by a band
    // of that width centred on its edges.
    void drawPolygon(const Vec2* points, int count, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    // Removes every shape.
    void clear();

    // Vertices in the node's space, three per triangle (for inspection and tests).
    size_t getVertexCount() const { return vertices_.size(); }

    void setBlendFunc(BlendFunc blend) { blend_ = blend; }
    BlendFunc getBlendFunc() const { return blend_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    // Forgets the GL buffer (its context is gone) so the next draw makes a new one.
    void onComeToForeground(Ref* sender);

    std::string getDescription() const override { return "DrawNode"; }

protected:
    DrawNode() = default;

private:
    void addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const uint8_t color[4]);
    void addQuad(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d,
                 const uint8_t color[4]);
    void addHalfDisc(const Vec2& center, const Vec2& startDirection, float radius,
                     const uint8_t color[4]);
    bool upload();

    std::vector<V2F_C4B_T2F> vertices_;
    GLuint buffer_ = 0;
    uint64_t bufferGeneration_ = 0;
    size_t bufferCapacity_ = 0;  // vertices the GL buffer holds
    bool dirty_ = true;
    bool observing_ = false;
    BlendFunc blend_ = kBlendPremultiplied;
};

}  // namespace engine
