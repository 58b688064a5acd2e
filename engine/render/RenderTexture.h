// An off-screen colour buffer: a GL framebuffer object with an RGBA8 texture as its colour
// attachment, drawn into in the middle of a frame and then shown as a textured quad. The
// framebuffer and texture are made at the first prepare() in a context and made again in
// a newer one (the state cache's context generation), blank: whoever draws into it draws
// again then. A framebuffer GL reports incomplete is given up with a log line, and prepare
// says so, so the caller can draw directly instead.
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {

class Renderer;
class Texture2D;

class RenderTexture : public Ref {
public:
    static RenderTexture* create();
    ~RenderTexture() override;

    // Makes the framebuffer width x height pixels in the current context unless it is
    // already so. True when it is ready to draw into; whether it still holds an earlier
    // drawing is what holdsDrawing() says. A size GL cannot take, or an incomplete
    // framebuffer, gives false (logged once for that size and context).
    bool prepare(int width, int height);
    // Something was drawn into the framebuffer since it was made in this context.
    bool holdsDrawing() const;

    // Draws into the texture from here until end(): the renderer's pending batch is
    // drawn first, then the framebuffer is bound and cleared to transparent. The texture
    // stands for the frame's pixels from pixelOrigin (whole pixels) on, so the world
    // lands on it as it would on the frame.
    bool begin(Renderer& renderer, const Vec2& pixelOrigin);
    // Draws what is pending into the texture and binds the framebuffer that was bound
    // before begin().
    void end(Renderer& renderer);

    // The colour buffer (rows bottom-up, as drawn; premultiplied alpha), or null before
    // the first prepare().
    Texture2D* getTexture() const { return texture_.get(); }
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    // Framebuffers made so far (for tests: a new context or size makes one more).
    unsigned getFramebuffersMade() const { return made_; }

protected:
    friend class RefFactory;
    RenderTexture() = default;

private:
    bool isCurrent() const;
    bool make(int width, int height);
    void forgetFramebuffer();

    GLuint framebuffer_ = 0;
    GLint outerFramebuffer_ = 0;
    uint64_t generation_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool drawn_ = false;
    unsigned made_ = 0;
    // The size and context in which a framebuffer could not be made, so it is not tried
    // (and logged) again every frame.
    int failedWidth_ = 0;
    int failedHeight_ = 0;
    uint64_t failedGeneration_ = 0;
    RefPtr<Texture2D> texture_;
};

}  // namespace engine
