// Framebuffer object set-up, completeness check, and the redirect of a frame's drawing
// into it.
#include "engine/render/RenderTexture.h"

#include "engine/platform/Log.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {

// Keeps one framebuffer and its colour texture, rebuilt when the size or the GL context generation
// changes. A caller runs prepare(), then begin(), draws, and calls end() with the same renderer;
// holdsDrawing() tells it whether an earlier drawing can be shown again. The renderer shifts its
// viewport and sets clips aside, while this class binds framebuffers around it.
const char* const kTag = "RenderTexture";

}  // namespace

RenderTexture* RenderTexture::create() {
    return createAutoreleased<RenderTexture>([](RenderTexture&) { return true; });
}

RenderTexture::~RenderTexture() {
    forgetFramebuffer();
}

bool RenderTexture::isCurrent() const {
    return framebuffer_ && generation_ == GLStateCache::contextGeneration();
}

bool RenderTexture::holdsDrawing() const {
    return isCurrent() && drawn_;
}

bool RenderTexture::prepare(int width, int height) {
    if (isCurrent() && width == width_ && height == height_) return true;
    const uint64_t generation = GLStateCache::contextGeneration();
    // Only the latest failure is remembered, and a new context generation makes the same size
    // worth another try.
    if (width == failedWidth_ && height == failedHeight_ && generation == failedGeneration_) {
        return false;
    }
    if (make(width, height)) return true;
    failedWidth_ = width;
    failedHeight_ = height;
    failedGeneration_ = generation;
    return false;
}

bool RenderTexture::make(int width, int height) {
    // The old framebuffer goes first, so every failure below leaves isCurrent() false and the
    // pixel size at 0.
    forgetFramebuffer();
    drawn_ = false;
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (width <= 0 || height <= 0 || width > largest || height > largest) {
        ENGINE_LOGW(kTag, "no %d x %d render texture (the largest texture is %d)", width, height,
                    largest);
        return false;
    }
    texture_ = createAutoreleased<Texture2D>(&Texture2D::initAsDrawingTarget, width, height);
    const GLuint colour = texture_ ? texture_->getName() : 0;
    if (!colour) {
        ENGINE_LOGW(kTag, "no %d x %d colour texture", width, height);
        return false;
    }
    // The binding is put back before the status is judged, so making a texture in mid-frame leaves
    // later drawing on its own target.
    GLint outer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &outer);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(outer));
    generation_ = GLStateCache::contextGeneration();
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        ENGINE_LOGW(kTag, "the %d x %d framebuffer is incomplete (0x%04X); drawn directly instead",
                    width, height, status);
        forgetFramebuffer();
        return false;
    }
    width_ = width;
    height_ = height;
    ++made_;
    return true;
}

void RenderTexture::forgetFramebuffer() {
    // A framebuffer of the live context is deleted; one of a lost context is only
    // forgotten (its number may name something else by now). The texture does the same.
    if (framebuffer_ && generation_ == GLStateCache::contextGeneration()) {
        glDeleteFramebuffers(1, &framebuffer_);
    }
    framebuffer_ = 0;
    width_ = 0;
    height_ = 0;
}

bool RenderTexture::begin(Renderer& renderer, const Vec2& pixelOrigin) {
    if (!isCurrent()) return false;
    // This must come before the bind: its flush sends pending draws to the outer framebuffer. It
    // also turns the scissor test off, which would otherwise limit the glClear below.
    renderer.beginOffscreen(pixelOrigin);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &outerFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    GLfloat clear[4] = {0, 0, 0, 1};
    // The frame's clear colour is saved and restored around the transparent clear.
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    drawn_ = true;
    return true;
}

void RenderTexture::end(Renderer& renderer) {
    // The renderer flushes here while this framebuffer is still bound; binding the outer one first
    // would send the last batch there.
    renderer.endOffscreen();
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(outerFramebuffer_));
}

}  // namespace engine
