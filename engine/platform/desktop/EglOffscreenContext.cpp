// EGL set-up for off-screen GLES2 drawing on Mesa (llvmpipe/softpipe work without a GPU).
#include "engine/platform/desktop/EglOffscreenContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstdio>
#include <cstring>

#include "engine/platform/Log.h"

#ifndef EGL_PLATFORM_SURFACELESS_MESA
// The surfaceless platform token is defined here for EGL headers that lack it, so the code builds
// either way and support is decided at run time by surfacelessDisplay().
#define EGL_PLATFORM_SURFACELESS_MESA 0x31DD
#endif

namespace engine {

namespace {

// Builds a GLES2 context that needs no window and picks where its pixels go. create() runs
// initDisplay() and then initContext(), which chooses a config, makes the context, tries a pbuffer
// and otherwise turns to initFramebufferObject(). Each handle goes into its member once it is
// usable, so when a later step fails the destructor releases what was made so far. A non-null
// surface_ means a pbuffer and a non-zero framebuffer_ means a framebuffer object; the other
// methods branch on these.
const char* kTag = "EglOffscreenContext";

// Call this straight after the failing EGL call: eglGetError() reports the latest call on this
// thread and resets the code. For step "eglInitialize" and code 0x3001 the text is "eglInitialize
// failed (EGL error 0x3001)".
void setError(std::string* error, const std::string& step) {
    std::string message = step + " failed (EGL error 0x";
    char code[16];
    std::snprintf(code, sizeof code, "%04X)", static_cast<unsigned>(eglGetError()));
    message += code;
    ENGINE_LOGE(kTag, "%s", message.c_str());
    if (error) *error = message;
}

// Matches whole names in a space-separated list. A plain strstr would find "EGL_EXT_platform"
// inside "EGL_EXT_platform_base"; here the character after the match is '_', so the search goes
// on. A null list, which EGL returns when it has no client extensions, counts as not found.
bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    const size_t length = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += length) {
        const bool startsWord = p == list || p[-1] == ' ';
        const bool endsWord = p[length] == ' ' || p[length] == '\0';
        if (startsWord && endsWord) return true;
    }
    return false;
}

EGLDisplay surfacelessDisplay() {
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    // The extension is checked before the function pointer because eglGetProcAddress may return a
    // non-null pointer for a function the driver does not support.
    if (!hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) return EGL_NO_DISPLAY;
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return EGL_NO_DISPLAY;
    return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

}  // namespace

std::unique_ptr<EglOffscreenContext> EglOffscreenContext::create(int width, int height,
                                                                 std::string* error) {
    // No EGL call has been made yet, so the message is written directly instead of through
    // setError(), which would add an unrelated EGL code.
    if (width <= 0 || height <= 0) {
        if (error) *error = "EglOffscreenContext: size must be positive";
        ENGINE_LOGE(kTag, "size must be positive, got %dx%d", width, height);
        return nullptr;
    }
    std::unique_ptr<EglOffscreenContext> context(new EglOffscreenContext());
    context->width_ = width;
    context->height_ = height;
    // The second step runs only if the first succeeded. On failure the unique_ptr destroys the
    // half-built object, and its destructor skips the handles that are still null.
    if (!context->initDisplay(error) || !context->initContext(error)) return nullptr;
    ENGINE_LOGI(kTag, "GLES2 context %dx%d (%s) on %s", width, height, context->targetKind(),
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return context;
}

bool EglOffscreenContext::initDisplay(std::string* error) {
    EGLDisplay display = surfacelessDisplay();
    EGLint major = 0, minor = 0;
    // A surfaceless display that cannot be initialised is not an error; it is reset so that the
    // default display below gets its turn.
    if (display != EGL_NO_DISPLAY && !eglInitialize(display, &major, &minor)) {
        display = EGL_NO_DISPLAY;
    }
    if (display == EGL_NO_DISPLAY) {
        display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
            setError(error, "eglInitialize");
            return false;
        }
    }
    // Stored only once initialised, because the destructor takes a null display_ to mean there is
    // nothing to release.
    display_ = display;
    // eglCreateContext() makes a context for the API bound on the calling thread, so this has to
    // come before initContext().
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        setError(error, "eglBindAPI(EGL_OPENGL_ES_API)");
        return false;
    }
    return true;
}

bool EglOffscreenContext::initContext(std::string* error) {
    EGLDisplay display = static_cast<EGLDisplay>(display_);
    const EGLint pbufferConfig[] = {EGL_SURFACE_TYPE,
                                    EGL_PBUFFER_BIT,
                                    EGL_RENDERABLE_TYPE,
                                    EGL_OPENGL_ES2_BIT,
                                    EGL_RED_SIZE,
                                    8,
                                    EGL_GREEN_SIZE,
                                    8,
                                    EGL_BLUE_SIZE,
                                    8,
                                    EGL_ALPHA_SIZE,
                                    8,
                                    EGL_NONE};
    const EGLint anyConfig[] = {EGL_RENDERABLE_TYPE,
                                EGL_OPENGL_ES2_BIT,
                                EGL_RED_SIZE,
                                8,
                                EGL_GREEN_SIZE,
                                8,
                                EGL_BLUE_SIZE,
                                8,
                                EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig() can succeed with no match, so the count is tested too. Without a pbuffer
    // config the context can still be made, since initFramebufferObject() brings its own color
    // storage.
    bool pbufferCapable = eglChooseConfig(display, pbufferConfig, &config, 1, &count) && count > 0;
    if (!pbufferCapable &&
        (!eglChooseConfig(display, anyConfig, &config, 1, &count) || count == 0)) {
        setError(error, "eglChooseConfig (GLES2, RGB8)");
        return false;
    }
    config_ = config;

    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        setError(error, "eglCreateContext (GLES2)");
        return false;
    }
    context_ = context;

    if (pbufferCapable) {
        const EGLint surfaceAttributes[] = {EGL_WIDTH, width_, EGL_HEIGHT, height_, EGL_NONE};
        EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
        // A failed pbuffer is not reported: surface_ stays null and the framebuffer object is used
        // instead.
        if (surface != EGL_NO_SURFACE) surface_ = surface;
    }
    // The GL calls in initFramebufferObject() need a current context, so this comes first. Without
    // a pbuffer the context is bound with no surface, which fails on drivers that do not support
    // that.
    if (!makeCurrent()) {
        setError(error, "eglMakeCurrent");
        return false;
    }
    return surface_ ? true : initFramebufferObject(error);
}

bool EglOffscreenContext::initFramebufferObject(std::string* error) {
    GLuint framebuffer = 0, color = 0, depthStencil = 0;
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(1, &color);
    glGenRenderbuffers(1, &depthStencil);
    // The names are kept before the completeness check, so the destructor can delete them if the
    // check fails.
    framebuffer_ = framebuffer;
    colorBuffer_ = color;
    depthStencilBuffer_ = depthStencil;
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    // GLES2 core has no RGBA8 renderbuffer format; RGB565/RGBA4 lose precision, so use the
    // OES extension value that Mesa always offers.
    const GLenum kRgba8Oes = 0x8058;
    glRenderbufferStorage(GL_RENDERBUFFER, kRgba8Oes, width_, height_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencil);
    // Both buffers get the same width and height; GLES2 treats attachments of different sizes as
    // incomplete.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width_, height_);
    // This binding is left in place on success, so drawing that follows lands in the object
    // without further set-up.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        if (error) *error = "EglOffscreenContext: framebuffer object incomplete";
        ENGINE_LOGE(kTag, "framebuffer object incomplete");
        return false;
    }
    return true;
}

bool EglOffscreenContext::makeCurrent() {
    EGLDisplay display = static_cast<EGLDisplay>(display_);
    EGLSurface surface = surface_ ? static_cast<EGLSurface>(surface_) : EGL_NO_SURFACE;
    if (!eglMakeCurrent(display, surface, surface, static_cast<EGLContext>(context_))) {
        return false;
    }
    // Binds the object again in case other code left a different framebuffer bound. During
    // initContext() framebuffer_ is still 0, so nothing is bound then.
    if (framebuffer_) glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    return true;
}

void EglOffscreenContext::swapBuffers() {
    // glFinish() acts on whichever context is current, so this one must be current for its own
    // drawing to be waited for.
    glFinish();
    if (surface_)
        eglSwapBuffers(static_cast<EGLDisplay>(display_), static_cast<EGLSurface>(surface_));
}

const char* EglOffscreenContext::targetKind() const {
    return surface_ ? "pbuffer" : "framebuffer object";
}

EglOffscreenContext::~EglOffscreenContext() {
    EGLDisplay display = static_cast<EGLDisplay>(display_);
    if (!display) return;
    // GL deletes act on the current context, so with another one current these names could hit
    // that context's objects. When this context is not current, its buffers go away with it.
    if (context_ && eglGetCurrentContext() == static_cast<EGLContext>(context_)) {
        if (framebuffer_) {
            GLuint framebuffer = framebuffer_;
            GLuint buffers[] = {colorBuffer_, depthStencilBuffer_};
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glDeleteFramebuffers(1, &framebuffer);
            glDeleteRenderbuffers(2, buffers);
        }
        // Released first because EGL puts off destroying a context or surface for as long as it is
        // current.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    if (surface_) eglDestroySurface(display, static_cast<EGLSurface>(surface_));
    if (context_) eglDestroyContext(display, static_cast<EGLContext>(context_));
    // The display is shared process-wide by EGL; terminating it would pull it from under
    // any other context still in use, so it is left initialised.
}

}  // namespace engine
