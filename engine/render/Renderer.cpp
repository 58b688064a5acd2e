// Frame set-up, batching and scissor clipping.
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/FrameHost.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {

// The renderer whose frame is open, not owned. startFrame sets it; endFrame and the destructor
// clear it.
Renderer* gCurrent = nullptr;
// Indices are 16-bit, so one batch holds at most this many vertices.
constexpr size_t kMaxBatchVertices = 65532;

// Clamps before scaling and rounds to nearest, so 0.5 gives 128 and out-of-range input cannot wrap
// in the cast.
uint8_t toByte(float value) {
    return static_cast<uint8_t>(std::lround(std::min(1.0f, std::max(0.0f, value)) * 255.0f));
}

}  // namespace

// Adding 127 before the division rounds to nearest instead of down: 200 at opacity 128 is 25727 /
// 255 = 100.
void premultipliedColor(const Color3B& color, uint8_t opacity, uint8_t out[4]) {
    out[0] = static_cast<uint8_t>((color.r * opacity + 127) / 255);
    out[1] = static_cast<uint8_t>((color.g * opacity + 127) / 255);
    out[2] = static_cast<uint8_t>((color.b * opacity + 127) / 255);
    out[3] = opacity;
}

// Only alpha is clamped before the multiplication; the products are clamped in toByte. A red of 2
// at alpha 0.5 thus still reaches 255.
void premultipliedColor(const Color4F& color, uint8_t out[4]) {
    const float alpha = std::min(1.0f, std::max(0.0f, color.a));
    out[0] = toByte(color.r * alpha);
    out[1] = toByte(color.g * alpha);
    out[2] = toByte(color.b * alpha);
    out[3] = toByte(alpha);
}

void fillRectQuad(const AffineTransform& nodeToWorld, const Size& size, const uint8_t color[4],
                  V2F_C4B_T2F quad[4]) {
    // The corner order has to match the index pattern in drawQuads, which joins corners 0, 1, 2
    // and 2, 1, 3 into the two triangles. The same unit values serve as texture coordinates.
    static const float kCorners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        V2F_C4B_T2F& vertex = quad[i];
        transformPoint(nodeToWorld, kCorners[i][0] * size.width, kCorners[i][1] * size.height,
                       &vertex.x, &vertex.y);
        vertex.r = color[0];
        vertex.g = color[1];
        vertex.b = color[2];
        vertex.a = color[3];
        vertex.u = kCorners[i][0];
        vertex.v = kCorners[i][1];
    }
}

// Room for 1024 quads, at 4 vertices and 6 indices each, before the vectors have to grow.
Renderer::Renderer() {
    vertices_.reserve(4096);
    indices_.reserve(6144);
}

Renderer::~Renderer() {
    // The hook set in startFrame captures this, so it must not outlive the renderer. When another
    // renderer is current, the hook is that one's and is left alone.
    if (gCurrent == this) {
        gCurrent = nullptr;
        GLStateCache::setBeforeStateChangeHook(nullptr);
    }
}

Renderer* Renderer::current() {
    return gCurrent;
}

void Renderer::setGLDefaultValues() {
    GLStateCache::blendFunc(kBlendPremultiplied.source, kBlendPremultiplied.destination);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

// Takes effect at the next startFrame, which hands the colour to GL; hence the redraw request,
// skipped when nothing changed.
void Renderer::setClearColor(const Color4F& color) {
    if (color == clearColor_) return;
    clearColor_ = color;
    FrameHost::requestRedraw();
}

// Keeps two versions of the viewport: the exact one, with scaleX_ and scaleY_, for clip
// rectangles, and a whole-pixel one for glViewport and the conversions between pixels and world.
// An empty design size falls back to scale 1 rather than dividing by zero.
void Renderer::setFrameMapping(const Rect& viewport, const Size& designSize) {
    viewport_ = viewport;
    scaleX_ = designSize.width > 0 ? viewport.size.width / designSize.width : 1.0f;
    scaleY_ = designSize.height > 0 ? viewport.size.height / designSize.height : 1.0f;
    designSize_ = designSize;
    // The edges are rounded, not truncated: a world fitted edge to edge comes out a hair
    // short of the surface in floating point, which truncation would turn into a row of
    // uncovered pixels.
    const GLint x0 = static_cast<GLint>(std::lround(viewport.getMinX()));
    const GLint y0 = static_cast<GLint>(std::lround(viewport.getMinY()));
    const GLint x1 = static_cast<GLint>(std::lround(viewport.getMaxX()));
    const GLint y1 = static_cast<GLint>(std::lround(viewport.getMaxY()));
    pixelViewport_ =
        Rect(static_cast<float>(x0), static_cast<float>(y0),
             static_cast<float>(std::max(0, x1 - x0)), static_cast<float>(std::max(0, y1 - y0)));
}

void Renderer::beginFrame(const Rect& viewport, const Size& designSize) {
    startFrame(viewport, designSize);
    // glClear obeys the scissor box, so a box left enabled would keep part of the surface
    // uncleared.
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::startFrame(const Rect& viewport, const Size& designSize) {
    gCurrent = this;
    // Lets the state cache have pending triangles drawn under the old state before it changes.
    // flushBatch changes state through the same cache, which is why it guards against being
    // entered again.
    GLStateCache::setBeforeStateChangeHook([this] { flush(); });
    setFrameMapping(viewport, designSize);
    drawCalls_ = 0;
    startedDrawing_ = false;
    // Drops whatever an earlier frame left unflushed; it is not drawn into this one.
    vertices_.clear();
    indices_.clear();
    clipStack_.clear();
    baseClips_ = 0;
    repaintingPart_ = false;
    offscreen_.clear();
    pixelOrigin_ = Vec2(0, 0);
    held_.clear();
    stateGroupDepth_ = 0;
    glClearColor(clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
    applyViewport(pixelOrigin_);
    GLStateCache::setProjection(
        Mat4::orthographic(0.0f, designSize.width, 0.0f, designSize.height));
}

void Renderer::beginFrame(const Rect& viewport, const Size& designSize, const Rect& repaintPixels) {
    startFrame(viewport, designSize);
    startRepaint(repaintPixels);
}

// Moves on to another rectangle of the same frame, keeping the draw call count and the projection.
// The flush comes first because pending triangles belong to the previous rectangle's scissor box.
void Renderer::continueFrame(const Rect& repaintPixels) {
    flush();
    offscreen_.clear();
    pixelOrigin_ = Vec2(0, 0);
    stateGroupDepth_ = 0;
    applyViewport(pixelOrigin_);
    startRepaint(repaintPixels);
}

void Renderer::startRepaint(const Rect& repaintPixels) {
    repaintingPart_ = true;
    // The repaint rectangle becomes the bottom of the clip stack, so each clip pushed later is
    // intersected with it. With baseClips_ at 1, popClipRect cannot remove it.
    clipStack_.assign(1, repaintPixels);
    baseClips_ = 1;
    // Must precede the clear below, which is to touch only this rectangle.
    applyScissor();
    const Vec2 low = pixelsToWorld(repaintPixels.origin);
    const Vec2 high = pixelsToWorld(Vec2(repaintPixels.getMaxX(), repaintPixels.getMaxY()));
    repaintWorld_ = Rect(low.x, low.y, high.x - low.x, high.y - low.y);
    // Cleared unless an opaque cover paints every pixel of it anyway (with a point of
    // slack, as the covers' test has it).
    const Rect& r = repaintWorld_;
    // One cover alone has to span the rectangle plus a point on each side: for 10 to 20 it must
    // reach from 9 or less to 21 or more on both axes.
    const bool covered = std::any_of(covers_.begin(), covers_.end(), [&r](const OpaqueCover& c) {
        return c.world.getMinX() <= r.getMinX() - 1 && c.world.getMinY() <= r.getMinY() - 1 &&
               c.world.getMaxX() >= r.getMaxX() + 1 && c.world.getMaxY() >= r.getMaxY() + 1;
    });
    if (!covered) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Shifts the viewport back by the origin of the offscreen buffer: a viewport at pixel 100 with
// origin 30 starts at 70 in the texture. The size stays the same, so the scale does too.
void Renderer::applyViewport(const Vec2& pixelOrigin) {
    glViewport(static_cast<GLint>(pixelViewport_.origin.x - pixelOrigin.x),
               static_cast<GLint>(pixelViewport_.origin.y - pixelOrigin.y),
               static_cast<GLsizei>(pixelViewport_.size.width),
               static_cast<GLsizei>(pixelViewport_.size.height));
}

// Framebuffer pixels per world point along each axis, as the whole-pixel viewport maps them.
Vec2 Renderer::pixelViewportScale() const {
    return Vec2(designSize_.width > 0 ? pixelViewport_.size.width / designSize_.width : 1,
                designSize_.height > 0 ? pixelViewport_.size.height / designSize_.height : 1);
}

Vec2 Renderer::worldToPixels(const Vec2& world) const {
    const Vec2 scale = pixelViewportScale();
    return Vec2(pixelViewport_.origin.x + world.x * scale.x,
                pixelViewport_.origin.y + world.y * scale.y);
}

// Inverse of worldToPixels: with the viewport at 10 and 2 pixels per point, pixel 30 is world 10.
Vec2 Renderer::pixelsToWorld(const Vec2& pixels) const {
    const Vec2 scale = pixelViewportScale();
    return Vec2((pixels.x - pixelViewport_.origin.x) / scale.x,
                (pixels.y - pixelViewport_.origin.y) / scale.y);
}

// Saves the outer pass on a stack, so offscreen passes can nest. The inner pass starts with no
// clips and no open state group, and each call needs a matching endOffscreen.
void Renderer::beginOffscreen(const Vec2& pixelOrigin) {
    // Draws what is pending, held layers included, while the outer viewport and scissor still
    // apply.
    flush();
    offscreen_.push_back(OuterDrawing{pixelOrigin_, clipStack_, stateGroupDepth_, baseClips_});
    clipStack_.clear();
    baseClips_ = 0;
    stateGroupDepth_ = 0;
    pixelOrigin_ = pixelOrigin;
    applyScissor();
    applyViewport(pixelOrigin_);
}

void Renderer::endOffscreen() {
    if (offscreen_.empty()) return;
    // The inner pass's triangles need its viewport and clips, so they go out before the outer ones
    // are restored.
    flush();
    OuterDrawing outer = std::move(offscreen_.back());
    offscreen_.pop_back();
    pixelOrigin_ = outer.pixelOrigin;
    clipStack_ = std::move(outer.clipStack);
    stateGroupDepth_ = outer.stateGroupDepth;
    baseClips_ = outer.baseClips;
    applyViewport(pixelOrigin_);
    applyScissor();
}

// Flushes while the clip and the hook are still in place, then gives both up. After this current()
// is null until another frame starts.
void Renderer::endFrame() {
    flush();
    if (!clipStack_.empty()) {
        clipStack_.clear();
        glDisable(GL_SCISSOR_TEST);
    }
    baseClips_ = 0;
    repaintingPart_ = false;
    drawCallsLastFrame_ = drawCalls_;
    ++frames_;
    GLStateCache::setBeforeStateChangeHook(nullptr);
    if (gCurrent == this) gCurrent = nullptr;
}

// Readies the batch for vertexCount more vertices, flushing first if the key differs or they would
// not fit. On false the caller must add nothing. The vertices of one call share one batch, so the
// limit applies to each call as well: at most 16383 quads.
bool Renderer::startBatch(Texture2D* texture, GLProgram* program, BlendFunc blend,
                          size_t vertexCount) {
    if (!program || vertexCount == 0 || vertexCount > kMaxBatchVertices) return false;
    const GLuint textureName = texture ? texture->getName() : 0;
    if (texture && !textureName) return false;
    // The GL name is compared as well as the pointer, since the same texture object may have been
    // given a new name.
    const bool sameKey = key_.texture == texture && key_.textureName == textureName &&
                         key_.program == program && key_.blend == blend;
    if (!batching_ || !sameKey || vertices_.size() + vertexCount > kMaxBatchVertices) flush();
    key_ = BatchKey{texture, textureName, program, blend};
    startedDrawing_ = true;
    return true;
}

void Renderer::drawQuads(Texture2D* texture, GLProgram* program, const V2F_C4B_T2F* vertices,
                         size_t quadCount, BlendFunc blend) {
    // While drawing is held, quads are stored as six plain vertices each, without indices, so that
    // a layer can mix them with triangles and go through drawTriangles later.
    if (holding() && vertices && program) {
        std::vector<V2F_C4B_T2F>& out = heldLayerFor(texture, program, blend).vertices;
        static constexpr int kQuadTriangles[6] = {0, 1, 2, 2, 1, 3};
        for (size_t q = 0; q < quadCount; ++q) {
            for (int corner : kQuadTriangles) out.push_back(vertices[q * 4 + corner]);
        }
        return;
    }
    if (!vertices || !startBatch(texture, program, blend, quadCount * 4)) return;
    for (size_t q = 0; q < quadCount; ++q) {
        if (outsideRepaint(vertices + q * 4, 4)) continue;
        // Taken before the insertion, so it is the index of the quad's first vertex: with 8
        // vertices in the batch the indices are 8, 9, 10, 10, 9, 11.
        const GLushort base = static_cast<GLushort>(vertices_.size());
        vertices_.insert(vertices_.end(), vertices + q * 4, vertices + q * 4 + 4);
        const GLushort quad[6] = {base,
                                  static_cast<GLushort>(base + 1),
                                  static_cast<GLushort>(base + 2),
                                  static_cast<GLushort>(base + 2),
                                  static_cast<GLushort>(base + 1),
                                  static_cast<GLushort>(base + 3)};
        indices_.insert(indices_.end(), quad, quad + 6);
    }
}

void Renderer::drawTriangles(Texture2D* texture, GLProgram* program, const V2F_C4B_T2F* vertices,
                             size_t vertexCount, BlendFunc blend) {
    // Drops an incomplete last triangle, 11 vertices becoming 9; the loop below reads in threes
    // and would otherwise run past the end.
    vertexCount -= vertexCount % 3;
    if (holding() && vertices && program) {
        std::vector<V2F_C4B_T2F>& out = heldLayerFor(texture, program, blend).vertices;
        out.insert(out.end(), vertices, vertices + vertexCount);
        return;
    }
    if (!vertices || !startBatch(texture, program, blend, vertexCount)) return;
    for (size_t i = 0; i < vertexCount; i += 3) {
        if (outsideRepaint(vertices + i, 3)) continue;
        for (size_t k = i; k < i + 3; ++k) {
            // The index is pushed before its vertex, while the size is still that vertex's
            // position.
            indices_.push_back(static_cast<GLushort>(vertices_.size()));
            vertices_.push_back(vertices[k]);
        }
    }
}

// True only if every rectangle misses the repaint area by more than a point. Offscreen passes are
// never culled, as their content is not tied to the area being repainted.
bool Renderer::liesOutsideRepaint(const std::vector<Rect>& worldRects) const {
    // A node that gave no rectangles draws nothing, or did not say where: it is drawn.
    if (!repaintingPart_ || !offscreen_.empty() || worldRects.empty()) return false;
    for (const Rect& r : worldRects) {
        if (!(r.getMaxX() < repaintWorld_.getMinX() - 1 ||
              r.getMinX() > repaintWorld_.getMaxX() + 1 ||
              r.getMaxY() < repaintWorld_.getMinY() - 1 ||
              r.getMinY() > repaintWorld_.getMaxY() + 1)) {
            return false;
        }
    }
    return true;
}

// Each rectangle's part inside the repaint area must lie under a single opaque cover with a higher
// order; two covers that only hide it together do not count. A rectangle wholly outside the area
// is skipped, so it does not stop the answer from being true.
bool Renderer::isHiddenInRepaint(const std::vector<Rect>& worldRects, int order) const {
    if (!repaintingPart_ || !offscreen_.empty() || worldRects.empty()) return false;
    for (const Rect& r : worldRects) {
        // The part of the drawing in the rectangle being painted (a point of slack).
        const float x0 = std::max(r.getMinX(), repaintWorld_.getMinX() - 1);
        const float y0 = std::max(r.getMinY(), repaintWorld_.getMinY() - 1);
        const float x1 = std::min(r.getMaxX(), repaintWorld_.getMaxX() + 1);
        const float y1 = std::min(r.getMaxY(), repaintWorld_.getMaxY() + 1);
        if (x1 < x0 || y1 < y0) continue;
        const bool hidden = std::any_of(covers_.begin(), covers_.end(), [&](const OpaqueCover& c) {
            return c.order > order && c.world.getMinX() <= x0 && c.world.getMinY() <= y0 &&
                   c.world.getMaxX() >= x1 && c.world.getMaxY() >= y1;
        });
        if (!hidden) return false;
    }
    return true;
}

// Tests the bounding box, so a slanted shape near a corner may be kept though it misses the area.
// The vertices are in world points and count must be at least 1, because the first one is read
// unconditionally.
bool Renderer::outsideRepaint(const V2F_C4B_T2F* vertices, size_t count) const {
    if (!repaintingPart_ || !offscreen_.empty()) return false;
    float x0 = vertices[0].x, x1 = x0, y0 = vertices[0].y, y1 = y0;
    for (size_t i = 1; i < count; ++i) {
        x0 = std::min(x0, vertices[i].x);
        x1 = std::max(x1, vertices[i].x);
        y0 = std::min(y0, vertices[i].y);
        y1 = std::max(y1, vertices[i].y);
    }
    // A point of slack each way: what touches the rectangle is drawn.
    return x1 < repaintWorld_.getMinX() - 1 || x0 > repaintWorld_.getMaxX() + 1 ||
           y1 < repaintWorld_.getMinY() - 1 || y0 > repaintWorld_.getMaxY() + 1;
}

void Renderer::beginStateGroup() {
    ++stateGroupDepth_;
}

// Only the end of the outermost group flushes; an end without a begin is ignored, which keeps the
// unsigned depth from wrapping.
void Renderer::endStateGroup() {
    if (stateGroupDepth_ == 0) return;
    if (--stateGroupDepth_ == 0) flush();
}

// Finds the layer with this texture, program and blend, or appends one, so layers stay in the
// order of first use. The reference is good only until the next call, as an append may move the
// vector's elements.
Renderer::HeldLayer& Renderer::heldLayerFor(Texture2D* texture, GLProgram* program,
                                            BlendFunc blend) {
    for (HeldLayer& layer : held_) {
        if (layer.texture == texture && layer.program == program && layer.blend == blend) {
            return layer;
        }
    }
    held_.push_back(HeldLayer{texture, program, blend, {}});
    return held_.back();
}

// Replays the layers one after another, not in the order of the original calls. The flag keeps a
// flush on the way from starting a second replay.
void Renderer::drawHeldLayers() {
    drawingHeld_ = true;
    // Taken out first: drawing may flush, and a flush draws what is held.
    std::vector<HeldLayer> layers;
    layers.swap(held_);
    // A multiple of 3, so that no triangle is split between chunks and drawTriangles has no
    // remainder to drop.
    constexpr size_t kChunk = kMaxBatchVertices - kMaxBatchVertices % 3;
    for (const HeldLayer& layer : layers) {
        for (size_t first = 0; first < layer.vertices.size(); first += kChunk) {
            drawTriangles(layer.texture, layer.program, layer.vertices.data() + first,
                          std::min(kChunk, layer.vertices.size() - first), layer.blend);
        }
    }
    drawingHeld_ = false;
}

// Held layers go first: replaying them fills the ordinary batch, and the last part of it is still
// pending until flushBatch sends it.
void Renderer::flush() {
    if (!held_.empty() && !drawingHeld_) drawHeldLayers();
    flushBatch();
}

void Renderer::flushBatch() {
    // The state changes below can call flush again through the hook; without the flag that would
    // draw the same batch a second time.
    if (flushing_ || indices_.empty()) return;
    flushing_ = true;
    GLProgram* program = key_.program;
    // If the program cannot be used, the batch is discarded below without a draw call being
    // counted.
    if (program->use()) {
        program->setUniformsForBuiltins();
        GLStateCache::blendFunc(key_.blend.source, key_.blend.destination);
        if (key_.texture) GLStateCache::bindTexture2D(key_.textureName);
        GLStateCache::enableVertexAttribs(key_.texture
                                              ? kVertexAttribFlagPosColorTex
                                              : kVertexAttribFlagPosition | kVertexAttribFlagColor);
        // The batch lives in client memory; a node's buffer must not stay bound.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        const auto* base = reinterpret_cast<const uint8_t*>(vertices_.data());
        const GLsizei stride = sizeof(V2F_C4B_T2F);
        glVertexAttribPointer(kVertexAttribPosition, 2, GL_FLOAT, GL_FALSE, stride, base);
        // GL_TRUE normalises the bytes, so 255 reaches the shader as 1.0.
        glVertexAttribPointer(kVertexAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              base + offsetof(V2F_C4B_T2F, r));
        if (key_.texture) {
            glVertexAttribPointer(kVertexAttribTexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                                  base + offsetof(V2F_C4B_T2F, u));
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_SHORT,
                       indices_.data());
        ++drawCalls_;
    }
    // glDrawElements has read the client arrays by the time it returns, so they can be emptied for
    // the next batch; their capacity stays.
    vertices_.clear();
    indices_.clear();
    flushing_ = false;
}

// Uses the exact viewport and leaves fractions in the result; applyScissor does the rounding.
Rect Renderer::worldRectToPixels(const Rect& world) const {
    return Rect(viewport_.origin.x + world.origin.x * scaleX_,
                viewport_.origin.y + world.origin.y * scaleY_, world.size.width * scaleX_,
                world.size.height * scaleY_);
}

void Renderer::pushClipRect(const Rect& worldRect) {
    // Triangles already batched were drawn under the previous clip and must go out before the
    // scissor changes.
    flush();
    Rect pixels = worldRectToPixels(worldRect);
    if (!clipStack_.empty()) {
        const Rect& outer = clipStack_.back();
        const float minX = std::max(pixels.getMinX(), outer.getMinX());
        const float minY = std::max(pixels.getMinY(), outer.getMinY());
        const float maxX = std::min(pixels.getMaxX(), outer.getMaxX());
        const float maxY = std::min(pixels.getMaxY(), outer.getMaxY());
        // Clips that do not overlap give a size of zero, not a negative one, and so hide
        // everything until popped.
        pixels = Rect(minX, minY, std::max(0.0f, maxX - minX), std::max(0.0f, maxY - minY));
    }
    clipStack_.push_back(pixels);
    applyScissor();
}

void Renderer::popClipRect() {
    flush();
    // Stops at baseClips_, so an unmatched pop cannot lift the clip of a partial repaint.
    if (clipStack_.size() > baseClips_) clipStack_.pop_back();
    applyScissor();
}

void Renderer::applyScissor() {
    if (clipStack_.empty()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const Rect& box = clipStack_.back();
    // Round the edges, not the size, so adjacent clips share their boundary pixel column;
    // rounded in the frame's pixels, so an offscreen pass clips the very same pixels.
    const GLint ox = static_cast<GLint>(pixelOrigin_.x);
    const GLint oy = static_cast<GLint>(pixelOrigin_.y);
    // A box from 10.4 to 20.6 covers pixels 10 to 21, 11 wide; rounding its size of 10.2 would
    // lose one. With an offscreen origin of 4 it starts at 6 and is still 11 wide.
    const GLint x0 = static_cast<GLint>(std::lround(box.getMinX())) - ox;
    const GLint y0 = static_cast<GLint>(std::lround(box.getMinY())) - oy;
    const GLint x1 = static_cast<GLint>(std::lround(box.getMaxX())) - ox;
    const GLint y1 = static_cast<GLint>(std::lround(box.getMaxY())) - oy;
    glEnable(GL_SCISSOR_TEST);
    // GL rejects a negative width or height, hence the lower bound of zero.
    glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

}  // namespace engine
