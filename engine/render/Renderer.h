// Draws a frame: sets the viewport and the projection over the design resolution, clears,
// batches the quads and triangles that nodes submit (in world points) and counts the draw
// calls. Consecutive submissions with the same program, texture and blend function share
// one draw call; anything else (a state change through GLStateCache, a clip change, the
// end of the frame) draws the pending batch first, so the painter's order holds even for
// nodes that issue their own GL calls. Part of a frame can be drawn into another
// framebuffer (a render texture) with the same world-to-pixel mapping, shifted.
#pragma once

#include <GLES2/gl2.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/DamageRegion.h"

namespace engine {

class GLProgram;
class Texture2D;

// The engine's one vertex layout (20 bytes): position (attribute 0, two floats), colour
// (attribute 1, four normalised bytes, premultiplied by alpha), texture coordinate
// (attribute 2, two floats).
struct V2F_C4B_T2F {
    float x, y;
    uint8_t r, g, b, a;
    float u, v;
};
static_assert(sizeof(V2F_C4B_T2F) == 20, "vertex layout must match the shaders' strides");

struct BlendFunc {
    GLenum source;
    GLenum destination;
    bool operator==(const BlendFunc& o) const {
        return source == o.source && destination == o.destination;
    }
    bool operator!=(const BlendFunc& o) const { return !(*this == o); }
};
// Premultiplied alpha: every texture and vertex colour of the engine.
constexpr BlendFunc kBlendPremultiplied{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};

// x' = a x + c y + tx, y' = b x + d y + ty: a node-space point in world points.
inline void transformPoint(const AffineTransform& t, float x, float y, float* outX, float* outY) {
    *outX = t.a * x + t.c * y + t.tx;
    *outY = t.b * x + t.d * y + t.ty;
}

// Colour bytes with alpha = opacity, premultiplied, as the shaders expect.
void premultipliedColor(const Color3B& color, uint8_t opacity, uint8_t out[4]);
void premultipliedColor(const Color4F& color, uint8_t out[4]);

// The quad of a node's rectangle (0,0)..size in node space, in world points, every vertex
// in one colour, texture coordinates the corners' fractions (0,0 bottom-left); vertex
// order bottom-left, bottom-right, top-left, top-right.
void fillRectQuad(const AffineTransform& nodeToWorld, const Size& size, const uint8_t color[4],
                  V2F_C4B_T2F quad[4]);

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The GL defaults the engine draws with: premultiplied blending on, depth test off,
    // opaque black clear colour.
    static void setGLDefaultValues();

    // Starts a frame. viewport is in framebuffer pixels; the world (points) spans
    // designSize and maps onto it, so scaleX = viewport width / design width. The whole
    // framebuffer is cleared.
    void beginFrame(const Rect& viewport, const Size& designSize);
    // Starts a frame that paints only the pixels of repaintPixels (whole framebuffer
    // pixels): they are cleared, every draw is clipped to them (inside any clip a node
    // pushes), and submissions that lie wholly outside them are left out. The rest of the
    // framebuffer keeps what it held. Drawing into a render texture meanwhile is not
    // limited: the texture is drawn whole.
    void beginFrame(const Rect& viewport, const Size& designSize, const Rect& repaintPixels);
    // Draws what is pending and goes on with the same frame in another rectangle, as the
    // partial beginFrame does (the caller then draws the scene again).
    void continueFrame(const Rect& repaintPixels);
    // The world-to-pixel mapping of a frame, without starting one (no GL call): what is
    // known of a frame before it is drawn (where things land, the glyphs' density).
    void setFrameMapping(const Rect& viewport, const Size& designSize);
    // Whether this frame paints only part of the framebuffer.
    bool isRepaintingPart() const { return repaintingPart_; }
    // Whether a drawing that lies within these world rectangles would touch no pixel
    // being painted (never while the whole frame, or a render texture, is drawn, nor
    // for no rectangles at all: a drawing that did not say where it lies).
    bool liesOutsideRepaint(const std::vector<Rect>& worldRects) const;
    // The opaque rectangles of this frame, in painting order (Node::collectDamage).
    void setOpaqueCovers(std::vector<OpaqueCover> covers) { covers_ = std::move(covers); }
    // Whether, within the part being painted, a drawing inside these rectangles is hidden
    // by an opaque cover painted after it (at a later order). Never while the whole frame
    // is drawn, or into a render texture.
    bool isHiddenInRepaint(const std::vector<Rect>& worldRects, int order) const;
    // Whether a drawing now reaches the frame unclipped (no clip of a node, no render
    // texture), so an opaque one hides what is beneath it.
    bool drawsUnclipped() const { return clipStack_.size() == baseClips_ && offscreen_.empty(); }
    // The number the frame being drawn will have in getFrameCount once it ends.
    unsigned getDrawingFrameNumber() const { return frames_ + 1; }
    // Whether frames paint only what changed on this surface: a subtree kept in a
    // texture is then drawn directly, which costs less than a texture brought up to
    // date for a few pixels, and paints what a whole frame paints.
    void setPaintsInPart(bool inPart) { paintsInPart_ = inPart; }
    bool paintsInPart() const { return paintsInPart_; }
    // Draws what is pending and closes the frame's draw-call count.
    void endFrame();
    // The colour of the whole surface under the world (and of the bands beside it).
    void setClearColor(const Color4F& color);

    // Quads of four vertices each (bottom-left, bottom-right, top-left, top-right),
    // positions in world points. texture may be null for plain colour.
    void drawQuads(Texture2D* texture, GLProgram* program, const V2F_C4B_T2F* vertices,
                   size_t quadCount, BlendFunc blend = kBlendPremultiplied);
    // A triangle list, positions in world points.
    void drawTriangles(Texture2D* texture, GLProgram* program, const V2F_C4B_T2F* vertices,
                       size_t vertexCount, BlendFunc blend = kBlendPremultiplied);
    // Draws the pending batch now. Nodes drawing with their own GL calls need not call it
    // when they change state through GLStateCache, which does it for them.
    void flush();

    // Between these two calls (they nest) submissions are held, and drawn at the end
    // grouped by their state (program, texture, blend): the groups in the order their
    // state first appeared, each group's submissions in their own order. A list of
    // similar items (tiles of a background, a picture and a caption) then costs one draw
    // call per state instead of several per item. Only for subtrees in which a part may
    // cover another of a different state only when that state appeared later. A clip
    // change or a node's own GL state change draws what is held first.
    void beginStateGroup();
    void endStateGroup();

    // Clipping: only pixels inside the rectangle (world points) are drawn until the
    // matching pop. Nested rectangles intersect.
    void pushClipRect(const Rect& worldRect);
    void popClipRect();
    // The scissor box (framebuffer pixels) for a world rectangle under this frame's view.
    Rect worldRectToPixels(const Rect& worldRect) const;

    // The frame's viewport as given to GL: whole framebuffer pixels.
    const Rect& getPixelViewport() const { return pixelViewport_; }
    // A world point's place in framebuffer pixels, exactly as GL maps it, and back.
    Vec2 worldToPixels(const Vec2& world) const;
    Vec2 pixelsToWorld(const Vec2& pixels) const;

    // Drawing into another framebuffer (a render texture) in the middle of a frame. Draws
    // what is pending; from here until the matching endOffscreen the framebuffer the
    // caller binds next stands for the frame's pixels from pixelOrigin (whole pixels) on:
    // the world maps onto it as onto the frame, shifted by that origin, so it gets the
    // very pixels the frame would. Clips start anew inside (the outer ones apply where
    // the drawing is shown); state groups too. They nest.
    void beginOffscreen(const Vec2& pixelOrigin);
    // Draws what is pending (into the offscreen framebuffer, still bound) and gives back
    // the viewport, clips and state groups of the outer drawing; the caller then binds
    // the outer framebuffer again.
    void endOffscreen();

    // With batching off every submission is its own draw call (a baseline to measure the
    // batching against, and a way to rule it out when chasing a drawing fault).
    void setBatchingEnabled(bool enabled) { batching_ = enabled; }
    bool isBatchingEnabled() const { return batching_; }

    // Nodes drawing with their own GL calls add theirs here.
    void addDrawCalls(unsigned count) { drawCalls_ += count; }
    unsigned getDrawCallsThisFrame() const { return drawCalls_; }
    // Whether this frame has begun a batch: from then on a write into a texture the frame
    // may draw with waits for the draws queued before it.
    bool hasStartedDrawing() const { return startedDrawing_; }
    unsigned getDrawCallsLastFrame() const { return drawCallsLastFrame_; }
    unsigned getFrameCount() const { return frames_; }

    const Rect& getViewport() const { return viewport_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    // The renderer inside beginFrame/endFrame, or null between frames.
    static Renderer* current();

private:
    struct BatchKey {
        Texture2D* texture = nullptr;
        GLuint textureName = 0;
        GLProgram* program = nullptr;
        BlendFunc blend = kBlendPremultiplied;
    };
    // Submissions of one state held inside a state group, as a triangle list.
    struct HeldLayer {
        Texture2D* texture;
        GLProgram* program;
        BlendFunc blend;
        std::vector<V2F_C4B_T2F> vertices;
    };
    bool startBatch(Texture2D* texture, GLProgram* program, BlendFunc blend, size_t vertices);
    void startFrame(const Rect& viewport, const Size& designSize);
    void startRepaint(const Rect& repaintPixels);
    // Whether a submission with these corners lies wholly outside the rectangle being
    // repainted (never outside when the whole frame is drawn, or in a render texture).
    bool outsideRepaint(const V2F_C4B_T2F* vertices, size_t count) const;
    void applyScissor();
    void applyViewport(const Vec2& pixelOrigin);
    Vec2 pixelViewportScale() const;
    bool holding() const { return stateGroupDepth_ > 0 && !drawingHeld_; }
    HeldLayer& heldLayerFor(Texture2D* texture, GLProgram* program, BlendFunc blend);
    void drawHeldLayers();
    void flushBatch();

    std::vector<V2F_C4B_T2F> vertices_;
    std::vector<GLushort> indices_;
    BatchKey key_;
    bool flushing_ = false;
    bool batching_ = true;
    int stateGroupDepth_ = 0;
    bool drawingHeld_ = false;
    std::vector<HeldLayer> held_;
    // What an offscreen pass set aside of the outer drawing.
    struct OuterDrawing {
        Vec2 pixelOrigin;
        std::vector<Rect> clipStack;
        int stateGroupDepth;
        size_t baseClips;
    };
    std::vector<Rect> clipStack_;  // in pixels, already intersected
    // A partial frame's rectangle: the bottom of the clip stack, never popped by a node.
    size_t baseClips_ = 0;
    bool repaintingPart_ = false;
    Rect repaintWorld_;  // the rectangle being repainted, in world points
    std::vector<OpaqueCover> covers_;
    bool paintsInPart_ = false;
    std::vector<OuterDrawing> offscreen_;
    Vec2 pixelOrigin_;  // the frame pixel at the bound framebuffer's origin
    Rect viewport_;
    Rect pixelViewport_;
    Size designSize_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    Color4F clearColor_{0.0f, 0.0f, 0.0f, 1.0f};
    unsigned drawCalls_ = 0;
    bool startedDrawing_ = false;
    unsigned drawCallsLastFrame_ = 0;
    unsigned frames_ = 0;
};

}  // namespace engine
