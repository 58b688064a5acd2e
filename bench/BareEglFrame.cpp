// The launch benchmark's baseline: a bare program that makes the same kind of off-screen
// GLES2 context as the headless host (Mesa's surfaceless platform, an RGBA8 720 x 1280
// pbuffer), compiles one shader program, draws one triangle (or, with --clear-only, only
// clears), finishes the frame as the host's swap does (a pbuffer's swap alone leaves a
// software rasteriser's queued work undone, so the frame would never be drawn), swaps and
// prints "ok". Nothing else is loaded, so its time from exec to "ok" is what any GL
// program pays for a first frame.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstdio>
#include <cstring>

#include "LaunchPhases.h"

#ifndef EGL_PLATFORM_SURFACELESS_MESA
#define EGL_PLATFORM_SURFACELESS_MESA 0x31DD
#endif

namespace {

EGLDisplay openDisplay() {
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay display = getPlatformDisplay ? getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA,
                                                                 EGL_DEFAULT_DISPLAY, nullptr)
                                            : EGL_NO_DISPLAY;
    if (display == EGL_NO_DISPLAY) display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    return display;
}

GLuint compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// One program compiled and linked, and one triangle drawn with it.
void drawTriangle() {
    const GLuint program = glCreateProgram();
    glAttachShader(program,
                   compile(GL_VERTEX_SHADER,
                           "attribute vec2 p; void main() { gl_Position = vec4(p, 0, 1); }"));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER,
                                    "precision mediump float;"
                                    "void main() { gl_FragColor = vec4(1, 0.5, 0, 1); }"));
    glBindAttribLocation(program, 0, "p");
    glLinkProgram(program);
    glUseProgram(program);
    const float triangle[] = {-1, -1, 1, -1, 0, 1};
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, triangle);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

}  // namespace

// With --clear-only the frame is a clear alone, no shader compiled: the anchor of what the
// context and one swapped frame cost by themselves.
int main(int argc, char** argv) {
    const bool clearOnly = argc > 1 && std::strcmp(argv[1], "--clear-only") == 0;
    // The same marks as the host's, where the bare program has the phase.
    headless::markLaunchPhase("exec-and-libraries");
    EGLDisplay display = openDisplay();
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) return 1;
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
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
    EGLConfig config;
    EGLint count = 0;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count == 0) return 1;
    const EGLint surfaceAttributes[] = {EGL_WIDTH, 720, EGL_HEIGHT, 1280, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, surface, surface, context)) return 1;
    headless::markLaunchPhase("gl-context");

    glViewport(0, 0, 720, 1280);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (!clearOnly) drawTriangle();
    glFinish();
    eglSwapBuffers(display, surface);
    headless::markLaunchPhase("first-frame");
    std::printf("ok\n");
    std::fflush(stdout);
    eglTerminate(display);
    return 0;
}
