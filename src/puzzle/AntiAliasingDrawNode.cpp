// The anti-aliased line node: the growing vertex array, the eight-vertex extrusion of a
// segment onto the circle picture, and the buffered single draw call, with the buffer
// made again in a new GL context.
#include "puzzle/AntiAliasingDrawNode.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>

#include "engine/platform/Log.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

using engine::Color4F;
using engine::GLStateCache;
using engine::V2F_C4B_T2F;
using engine::Vec2;

namespace {

const char* kTag = "AntiAliasingDrawNode";

// The strip's triangles over its eight vertices: start cap (the first six entries), the
// two halves of the band, end cap.
constexpr unsigned kStripIndices[18] = {0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5, 4, 5, 6, 6, 5, 7};
constexpr unsigned kStartCapEntries = 6;

}  // namespace

AntiAliasingDrawNode* AntiAliasingDrawNode::create() {
    return engine::createAutoreleased<AntiAliasingDrawNode>();
}

AntiAliasingDrawNode::~AntiAliasingDrawNode() {
    if (buffer_ && bufferGeneration_ == GLStateCache::contextGeneration()) {
        glDeleteBuffers(1, &buffer_);
    }
    std::free(vertices_);
}

bool AntiAliasingDrawNode::init() {
    if (!Node::init()) return false;
    ensureCapacity(kInitialCapacity);
    dirty_ = true;
    // Loaded now so a missing picture is reported when the node is made; the draw looks
    // it up again in case the texture cache was emptied meanwhile.
    texture_ = engine::TextureCache::getInstance()->addImage(kCirclePicture);
    return true;
}

void AntiAliasingDrawNode::ensureCapacity(unsigned n) {
    if (count_ + n <= capacity_) return;
    const unsigned grown = capacity_ + std::max(capacity_, n);
    void* array = std::realloc(vertices_, static_cast<size_t>(grown) * sizeof(V2F_C4B_T2F));
    if (!array) {
        ENGINE_LOGE(kTag, "cannot grow the vertex array to %u vertices", grown);
        return;
    }
    vertices_ = static_cast<V2F_C4B_T2F*>(array);
    capacity_ = grown;
}

void AntiAliasingDrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius,
                                       const Color4F& color) {
    extrudeLine(from, to, radius, color);
    dirty_ = true;
    markContentDirty();
}

void AntiAliasingDrawNode::extrudeLine(const Vec2& a, const Vec2& b, float radius,
                                       const Color4F& color) {
    const Vec2 along = b - a;
    const float length = along.length();
    // A segment of no length has no direction: any direction gives the whole circle on a
    // square of the diameter, that is a disc, as long as its start cap is kept.
    const bool hasLength = length > 0 && std::isfinite(length);
    const Vec2 t = hasLength ? along / length : Vec2(1, 0);
    const unsigned skip = (count_ > 0 && hasLength) ? kStartCapEntries : 0;
    const unsigned added = 18 - skip;
    ensureCapacity(added);
    if (count_ + added > capacity_) return;  // out of memory, logged

    const Vec2 T = t * radius;
    const Vec2 N = Vec2(-t.y, t.x) * radius;
    uint8_t rgba[4];
    engine::premultipliedColor(color, rgba);
    const Vec2 positions[8] = {a - N - T, a + N - T, a - N,     a + N,
                               b - N,     b + N,     b - N + T, b + N + T};
    static const float kTexCoords[8][2] = {{0, 0},    {0, 1},    {0.5f, 0}, {0.5f, 1},
                                           {0.5f, 0}, {0.5f, 1}, {1, 0},    {1, 1}};
    for (unsigned i = skip; i < 18; ++i) {
        const unsigned corner = kStripIndices[i];
        V2F_C4B_T2F& vertex = vertices_[count_++];
        vertex.x = positions[corner].x;
        vertex.y = positions[corner].y;
        vertex.r = rgba[0];
        vertex.g = rgba[1];
        vertex.b = rgba[2];
        vertex.a = rgba[3];
        vertex.u = kTexCoords[corner][0];
        vertex.v = kTexCoords[corner][1];
    }
}

bool AntiAliasingDrawNode::bindCircleTexture() {
    engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(kCirclePicture);
    if (!texture) {
        if (!textureMissingLogged_) {
            ENGINE_LOGW(kTag, "\"%s\" cannot be loaded: the line is not drawn", kCirclePicture);
            textureMissingLogged_ = true;
        }
        return false;
    }
    texture_ = texture;
    return texture->bind();
}

// Each triangle's box (every segment's two caps and sides), so a long diagonal damages
// the band it covers.
void AntiAliasingDrawNode::addDrawnRects(const engine::AffineTransform& nodeToWorld,
                                         std::vector<engine::Rect>& out) {
    for (unsigned first = 0; first + 3 <= count_; first += 3) {
        float x0 = vertices_[first].x, x1 = x0, y0 = vertices_[first].y, y1 = y0;
        for (unsigned i = first + 1; i < first + 3; ++i) {
            x0 = std::min(x0, vertices_[i].x);
            x1 = std::max(x1, vertices_[i].x);
            y0 = std::min(y0, vertices_[i].y);
            y1 = std::max(y1, vertices_[i].y);
        }
        out.push_back(nodeToWorld.applyToRect(engine::Rect(x0, y0, x1 - x0, y1 - y0)));
    }
}

void AntiAliasingDrawNode::draw(engine::Renderer& renderer,
                                const engine::AffineTransform& nodeToWorld) {
    if (count_ == 0) return;
    renderer.flush();
    engine::GLProgram* program =
        engine::ShaderCache::getInstance()->getProgram(engine::kShaderPositionTextureColor);
    if (!program || !program->use()) return;
    program->setUniformsForBuiltins(nodeToWorld);
    GLStateCache::blendFunc(blend_.source, blend_.destination);
    if (!bindCircleTexture()) return;
    render(renderer);
}

bool AntiAliasingDrawNode::ensureBuffer() {
    if (buffer_ && bufferGeneration_ != GLStateCache::contextGeneration()) {
        // Made in a context that is gone (the host recreated it after a loss): the name
        // means nothing now and is not deleted.
        buffer_ = 0;
        bufferCapacity_ = 0;
        dirty_ = true;
    }
    if (buffer_) return true;
    glGenBuffers(1, &buffer_);
    bufferGeneration_ = GLStateCache::contextGeneration();
    bufferCapacity_ = 0;
    dirty_ = true;
    return buffer_ != 0;
}

void AntiAliasingDrawNode::render(engine::Renderer& renderer) {
    // Attribute changes go through the state cache, which may draw the renderer's pending
    // batch from client memory: do them before our buffer is bound.
    GLStateCache::enableVertexAttribs(engine::kVertexAttribFlagPosColorTex);
    if (!ensureBuffer()) return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    if (dirty_) {
        if (capacity_ > bufferCapacity_) {
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(V2F_C4B_T2F)),
                         vertices_, GL_STREAM_DRAW);
            bufferCapacity_ = capacity_;
        } else {
            glBufferSubData(GL_ARRAY_BUFFER, 0,
                            static_cast<GLsizeiptr>(count_ * sizeof(V2F_C4B_T2F)), vertices_);
        }
        dirty_ = false;
        ++uploads_;
    }
    const GLsizei stride = sizeof(V2F_C4B_T2F);
    glVertexAttribPointer(engine::kVertexAttribPosition, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, x)));
    glVertexAttribPointer(engine::kVertexAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, r)));
    glVertexAttribPointer(engine::kVertexAttribTexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, u)));
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count_));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    renderer.addDrawCalls(1);
}
