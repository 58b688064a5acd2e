// A node that draws thick line segments with round ends and soft edges by mapping a
// soft-edged circle picture onto a strip of eight vertices per segment: the two halves of
// the circle make the end caps and its middle column the soft sides, so no special
// shader is needed. Segments accumulate (nothing removes them) in one vertex array that
// is uploaded to one GL vertex buffer when it changed and drawn in one call per frame.
// A segment drawn after others leaves out its start cap, where it meets the previous
// segment's end: the node is meant for one connected polyline.
//
// The buffer is made at the first draw, and again at the first draw in a newer GL context
// (the state cache's context generation, bumped when the host recreates a lost context),
// so the node can be built and inspected without GL and draws the same segments after a
// loss.
#pragma once

#include <GLES2/gl2.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {
class Texture2D;
}

class AntiAliasingDrawNode : public engine::Node {
public:
    // The soft-edged disc the segments are drawn with.
    static constexpr const char* kCirclePicture = "common/lobby/circle.png";
    // Vertices reserved by init(): six segments' worth.
    static constexpr unsigned kInitialCapacity = 108;
    // Vertices of a segment with its start cap, and of one that continues a polyline.
    static constexpr unsigned kVerticesFirstSegment = 18;
    static constexpr unsigned kVerticesNextSegment = 12;

    static AntiAliasingDrawNode* create();
    ~AntiAliasingDrawNode() override;

    bool init() override;

    // Appends a segment of half-width radius from `from` to `to` (node space). A segment
    // of zero length draws a disc of that radius.
    void drawSegment(const engine::Vec2& from, const engine::Vec2& to, float radius,
                     const engine::Color4F& color);

    // Makes room for n more vertices: when count + n exceeds the capacity, the capacity
    // grows by the larger of itself and n, so appending is amortised constant time.
    void ensureCapacity(unsigned n);

    unsigned getVertexCount() const { return count_; }
    unsigned getCapacity() const { return capacity_; }
    const engine::V2F_C4B_T2F* getVertices() const { return vertices_; }
    // Times the vertex array was sent to the GL buffer (for tests and benchmarks).
    unsigned getUploadCount() const { return uploads_; }
    engine::BlendFunc getBlendFunc() const { return blend_; }

    void draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) override;
    void addDrawnRects(const engine::AffineTransform& nodeToWorld,
                       std::vector<engine::Rect>& out) override;

    std::string getDescription() const override { return "AntiAliasingDrawNode"; }

protected:
    friend class engine::RefFactory;
    AntiAliasingDrawNode() = default;

private:
    void extrudeLine(const engine::Vec2& a, const engine::Vec2& b, float radius,
                     const engine::Color4F& color);
    // Binds the circle picture; false when it cannot be loaded.
    bool bindCircleTexture();
    // Makes the buffer when needed, uploads a changed array and draws it.
    void render(engine::Renderer& renderer);
    bool ensureBuffer();

    engine::BlendFunc blend_{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    GLuint buffer_ = 0;
    uint64_t bufferGeneration_ = 0;
    unsigned bufferCapacity_ = 0;  // vertices the GL buffer holds
    unsigned capacity_ = 0;
    unsigned count_ = 0;
    engine::V2F_C4B_T2F* vertices_ = nullptr;  // capacity_ vertices, owned (malloc)
    bool dirty_ = true;
    bool textureMissingLogged_ = false;
    unsigned uploads_ = 0;
    engine::RefPtr<engine::Texture2D> texture_;
};
