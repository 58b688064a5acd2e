// An off-screen OpenGL ES 2.0 context through EGL, for the render tests and the headless
// host. It prefers Mesa's surfaceless platform and falls back to the default display; it
// draws into a pbuffer when the driver offers one and otherwise into a framebuffer object
// of the same size, which stays bound so the engine's drawing and read-back land in it.
#pragma once

#include <memory>
#include <string>

namespace engine {

class EglOffscreenContext {
public:
    // Creates the context and makes it current on the calling thread. Returns null and
    // fills *error (when given) with the failing step when EGL cannot provide one.
    static std::unique_ptr<EglOffscreenContext> create(int width, int height,
                                                       std::string* error = nullptr);
    ~EglOffscreenContext();

    EglOffscreenContext(const EglOffscreenContext&) = delete;
    EglOffscreenContext& operator=(const EglOffscreenContext&) = delete;

    bool makeCurrent();
    // Finishes the frame (a no-op swap for a pbuffer; glFinish either way).
    void swapBuffers();

    int width() const { return width_; }
    int height() const { return height_; }
    // "pbuffer" or "framebuffer object": where the pixels live, for diagnostics.
    const char* targetKind() const;

private:
    EglOffscreenContext() = default;
    bool initDisplay(std::string* error);
    bool initContext(std::string* error);
    bool initFramebufferObject(std::string* error);

    void* display_ = nullptr;
    void* config_ = nullptr;
    void* context_ = nullptr;
    void* surface_ = nullptr;
    unsigned framebuffer_ = 0;
    unsigned colorBuffer_ = 0;
    unsigned depthStencilBuffer_ = 0;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace engine
