// The draw node's shape list, its soft-edged tessellation at the current pixel scale and
// the buffered draw.
#include "engine/scene/DrawNode.h"

#include <cmath>
#include <cstddef>

#include "engine/base/NotificationCenter.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/ShapeTessellation.h"

namespace engine {

namespace {

const char* kComeToForeground = "event_come_to_foreground";
// A change of pixel scale smaller than this fraction keeps the current triangles: the
// fringe stays within a percent of a pixel and an animated scale does not rebuild them
// every frame for nothing.
constexpr float kScaleTolerance = 0.01f;

// Screen pixels per node unit: the node's own scale (the square root of its transform's
// area factor, exact for uniform scales and rotations) times the frame's design-to-surface
// scale.
float pixelsPerUnit(const Renderer& renderer, const AffineTransform& t) {
    const float area =
        std::fabs((t.a * t.d - t.b * t.c) * renderer.getScaleX() * renderer.getScaleY());
    return std::sqrt(area);
}

}  // namespace

DrawNode* DrawNode::create() {
    return createAutoreleased<DrawNode>();
}

DrawNode::~DrawNode() {
    if (observing_) NotificationCenter::getInstance()->removeObserver(this, kComeToForeground);
    if (buffer_ && bufferGeneration_ == GLStateCache::contextGeneration()) {
        glDeleteBuffers(1, &buffer_);
    }
}

bool DrawNode::init() {
    if (!Node::init()) return false;
    if (!observing_) {
        NotificationCenter::getInstance()->addObserver(
            this, static_cast<NotificationHandler>(&DrawNode::onComeToForeground),
            kComeToForeground, nullptr);
        observing_ = true;
    }
    return true;
}

void DrawNode::onComeToForeground(Ref*) {
    buffer_ = 0;
    bufferCapacity_ = 0;
    dirty_ = true;
}

void DrawNode::addShape(Shape shape) {
    tessellate(shape);
    shapes_.push_back(std::move(shape));
    dirty_ = true;
    markContentDirty();
}

void DrawNode::tessellate(const Shape& shape) {
    const float feather = 1.0f / pixelsPerUnit_;  // one screen pixel in node units
    if (shape.round) {
        const std::vector<Vec2> outline =
            tessellation::capsuleOutline(shape.from, shape.to, shape.radius, pixelsPerUnit_);
        tessellation::appendConvexFill(outline, shape.fill, feather, vertices_);
        return;
    }
    const bool bordered = shape.borderWidth > 0 && shape.border[3] > 0;
    if (shape.fill[3] > 0) {
        // A border covers the fill's edge, so the fill needs no soft edge of its own.
        tessellation::appendConvexFill(shape.outline, shape.fill, bordered ? 0.0f : feather,
                                       vertices_);
    }
    if (bordered) {
        tessellation::appendOutlineBand(shape.outline, shape.borderWidth * 0.5f, shape.border,
                                        feather, vertices_);
    }
}

void DrawNode::retessellateFor(float pixelsPerUnit) {
    pixelsPerUnit_ = pixelsPerUnit;
    vertices_.clear();
    for (const Shape& shape : shapes_) tessellate(shape);
    dirty_ = true;
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    if (!(radius > 0)) return;
    Shape shape;
    shape.round = true;
    shape.from = from;
    shape.to = to;
    shape.radius = radius;
    premultipliedColor(color, shape.fill);
    if (shape.fill[3] == 0) return;
    addShape(std::move(shape));
}

void DrawNode::drawDot(const Vec2& center, float radius, const Color4F& color) {
    drawSegment(center, center, radius, color);
}

void DrawNode::drawPolygon(const Vec2* points, int count, const Color4F& fillColor,
                           float borderWidth, const Color4F& borderColor) {
    Shape shape;
    shape.outline = tessellation::normalizedOutline(points, count);
    if (shape.outline.empty()) return;
    premultipliedColor(fillColor, shape.fill);
    shape.borderWidth = borderWidth > 0 ? borderWidth : 0.0f;
    premultipliedColor(borderColor, shape.border);
    if (shape.fill[3] == 0 && (shape.borderWidth == 0 || shape.border[3] == 0)) return;
    addShape(std::move(shape));
}

void DrawNode::clear() {
    if (shapes_.empty()) return;
    shapes_.clear();
    vertices_.clear();
    dirty_ = true;
    markContentDirty();
}

bool DrawNode::upload() {
    if (buffer_ && bufferGeneration_ != GLStateCache::contextGeneration()) {
        buffer_ = 0;  // made in a context that is gone
        bufferCapacity_ = 0;
        dirty_ = true;
    }
    if (!buffer_) {
        glGenBuffers(1, &buffer_);
        bufferGeneration_ = GLStateCache::contextGeneration();
        if (!buffer_) return false;
    }
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    if (dirty_) {
        const GLsizeiptr bytes = static_cast<GLsizeiptr>(vertices_.size() * sizeof(V2F_C4B_T2F));
        if (vertices_.size() > bufferCapacity_) {
            glBufferData(GL_ARRAY_BUFFER, bytes, vertices_.data(), GL_DYNAMIC_DRAW);
            bufferCapacity_ = vertices_.size();
        } else {
            glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices_.data());
        }
        dirty_ = false;
    }
    return true;
}

void DrawNode::addDrawnRects(const AffineTransform& nodeToWorld, std::vector<Rect>& out) {
    // A long segment is given in pieces, each about as long as the segment is thick: a
    // diagonal line then damages a band along itself, not the square it spans.
    constexpr int kMostPieces = 16;
    for (const Shape& shape : shapes_) {
        if (!shape.round) {
            Rect box(shape.outline.front(), Size(0, 0));
            for (const Vec2& corner : shape.outline)
                box = box.unionWithRect(Rect(corner, Size(0, 0)));
            const float half = shape.borderWidth / 2;
            out.push_back(nodeToWorld.applyToRect(Rect(box.origin.x - half, box.origin.y - half,
                                                       box.size.width + 2 * half,
                                                       box.size.height + 2 * half)));
            continue;
        }
        const Vec2 span = shape.to - shape.from;
        const float length = std::sqrt(span.x * span.x + span.y * span.y);
        const int pieces = std::max(
            1, std::min(kMostPieces, static_cast<int>(std::ceil(length / (2 * shape.radius)))));
        for (int i = 0; i < pieces; ++i) {
            const Vec2 a = shape.from + span * (static_cast<float>(i) / pieces);
            const Vec2 b = shape.from + span * (static_cast<float>(i + 1) / pieces);
            const float r = shape.radius;
            const Rect piece(std::min(a.x, b.x) - r, std::min(a.y, b.y) - r,
                             std::fabs(b.x - a.x) + 2 * r, std::fabs(b.y - a.y) + 2 * r);
            out.push_back(nodeToWorld.applyToRect(piece));
        }
    }
}

void DrawNode::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (shapes_.empty()) return;
    const float scale = pixelsPerUnit(renderer, nodeToWorld);
    if (!(scale > 0) || !std::isfinite(scale)) return;  // squashed flat: nothing to see
    if (std::fabs(scale - pixelsPerUnit_) > kScaleTolerance * pixelsPerUnit_) {
        retessellateFor(scale);
    }
    renderer.flush();
    GLProgram* program = ShaderCache::getInstance()->getProgram(kShaderPositionColor);
    if (!program || !program->use()) return;
    program->setUniformsForBuiltins(nodeToWorld);
    GLStateCache::blendFunc(blend_.source, blend_.destination);
    GLStateCache::enableVertexAttribs(kVertexAttribFlagPosition | kVertexAttribFlagColor);
    if (!upload()) return;
    const GLsizei stride = sizeof(V2F_C4B_T2F);
    glVertexAttribPointer(kVertexAttribPosition, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, x)));
    glVertexAttribPointer(kVertexAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, r)));
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    renderer.addDrawCalls(1);
}

}  // namespace engine
