// Shape tessellation into triangles and the buffered draw.
#include "engine/scene/DrawNode.h"

#include <cmath>
#include <cstddef>

#include "engine/base/NotificationCenter.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/ShaderCache.h"

namespace engine {

namespace {

const char* kComeToForeground = "event_come_to_foreground";
// Triangles per half disc: smooth at the radii the game uses (up to a few dozen points).
constexpr int kHalfDiscSlices = 16;

Vec2 add(const Vec2& a, const Vec2& b) {
    return Vec2(a.x + b.x, a.y + b.y);
}
Vec2 sub(const Vec2& a, const Vec2& b) {
    return Vec2(a.x - b.x, a.y - b.y);
}
Vec2 scaled(const Vec2& a, float s) {
    return Vec2(a.x * s, a.y * s);
}

Vec2 normalized(const Vec2& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 0 ? Vec2(v.x / length, v.y / length) : Vec2(1, 0);
}

}  // namespace

DrawNode* DrawNode::create() {
    DrawNode* node = new DrawNode();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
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

void DrawNode::addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const uint8_t color[4]) {
    for (const Vec2* p : {&a, &b, &c}) {
        vertices_.push_back(V2F_C4B_T2F{p->x, p->y, color[0], color[1], color[2], color[3], 0, 0});
    }
    dirty_ = true;
}

void DrawNode::addQuad(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d,
                       const uint8_t color[4]) {
    addTriangle(a, b, c, color);
    addTriangle(a, c, d, color);
}

// Half a disc on the side startDirection turns towards when rotated by +180 degrees
// counter-clockwise (from startDirection through its left normal to -startDirection).
void DrawNode::addHalfDisc(const Vec2& center, const Vec2& startDirection, float radius,
                           const uint8_t color[4]) {
    const float start = std::atan2(startDirection.y, startDirection.x);
    Vec2 previous = add(center, scaled(startDirection, radius));
    for (int i = 1; i <= kHalfDiscSlices; ++i) {
        const float angle = start + static_cast<float>(M_PI) * i / kHalfDiscSlices;
        const Vec2 next = add(center, Vec2(std::cos(angle) * radius, std::sin(angle) * radius));
        addTriangle(center, previous, next, color);
        previous = next;
    }
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    if (radius <= 0) return;
    uint8_t bytes[4];
    premultipliedColor(color, bytes);
    const Vec2 direction = normalized(sub(to, from));
    const Vec2 normal(-direction.y, direction.x);
    const Vec2 offset = scaled(normal, radius);
    addQuad(sub(from, offset), sub(to, offset), add(to, offset), add(from, offset), bytes);
    // The caps sit outside the band, so a translucent segment is not darker where they meet.
    addHalfDisc(from, normal, radius, bytes);
    addHalfDisc(to, scaled(normal, -1.0f), radius, bytes);
}

void DrawNode::drawDot(const Vec2& center, float radius, const Color4F& color) {
    if (radius <= 0) return;
    uint8_t bytes[4];
    premultipliedColor(color, bytes);
    addHalfDisc(center, Vec2(1, 0), radius, bytes);
    addHalfDisc(center, Vec2(-1, 0), radius, bytes);
}

void DrawNode::drawPolygon(const Vec2* points, int count, const Color4F& fillColor,
                           float borderWidth, const Color4F& borderColor) {
    if (!points || count < 3) return;
    uint8_t fill[4];
    premultipliedColor(fillColor, fill);
    if (fill[3] > 0) {
        for (int i = 1; i + 1 < count; ++i) addTriangle(points[0], points[i], points[i + 1], fill);
    }
    if (borderWidth <= 0) return;
    uint8_t border[4];
    premultipliedColor(borderColor, border);
    if (border[3] == 0) return;
    const float half = borderWidth * 0.5f;
    for (int i = 0; i < count; ++i) {
        const Vec2& a = points[i];
        const Vec2& b = points[(i + 1) % count];
        const Vec2 direction = normalized(sub(b, a));
        const Vec2 offset = scaled(Vec2(-direction.y, direction.x), half);
        addQuad(sub(a, offset), sub(b, offset), add(b, offset), add(a, offset), border);
    }
}

void DrawNode::clear() {
    vertices_.clear();
    dirty_ = true;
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

void DrawNode::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (vertices_.empty()) return;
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
