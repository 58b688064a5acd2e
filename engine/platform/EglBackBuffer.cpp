// EGL looked up with dlopen, so the engine links no EGL library of its own: the host's
// (Android's libEGL, the desktop's) is already in the process when a surface is current.
#include "engine/platform/EglBackBuffer.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <dlfcn.h>

#include <cstring>

namespace engine {

namespace {

#ifndef EGL_BUFFER_AGE_EXT
// Asks EGL how old the back buffer is and tells it which pixels a frame paints and a swap changes.
// The entry points are looked up once per process. What a surface offers is worked out when it
// differs from the one asked last, and kept per thread in gFacts, which the public calls share.
// setRepaintRegion() acts only after a currentAge() on the same thread that read an age, so a
// frame asks the age, names its region, draws and then swaps.
#define EGL_BUFFER_AGE_EXT 0x313D
#endif

using GetCurrentDisplay = EGLDisplay (*)();
using GetCurrentSurface = EGLSurface (*)(EGLint);
using QueryString = const char* (*)(EGLDisplay, EGLint);
using QuerySurface = EGLBoolean (*)(EGLDisplay, EGLSurface, EGLint, EGLint*);
using SurfaceAttrib = EGLBoolean (*)(EGLDisplay, EGLSurface, EGLint, EGLint);
using GetProcAddress = void* (*)(const char*);
using SwapBuffers = EGLBoolean (*)(EGLDisplay, EGLSurface);
using SwapWithDamage = EGLBoolean (*)(EGLDisplay, EGLSurface, const EGLint*, EGLint);
using SetDamageRegion = EGLBoolean (*)(EGLDisplay, EGLSurface, EGLint*, EGLint);

struct Egl {
    GetCurrentDisplay getCurrentDisplay = nullptr;
    GetCurrentSurface getCurrentSurface = nullptr;
    QueryString queryString = nullptr;
    QuerySurface querySurface = nullptr;
    SurfaceAttrib surfaceAttrib = nullptr;
    SwapBuffers swapBuffers = nullptr;
    GetProcAddress getProcAddress = nullptr;
    // True only when every pointer above was found, so callers test this one flag before using
    // them.
    bool loaded = false;
};

// The state of the surface asked last, so a new surface is known as one.
struct SurfaceFacts {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLSurface surface = EGL_NO_SURFACE;
    bool bufferAge = false;
    // Looked into only when bufferAge is false; with an age on offer it stays false.
    bool preserved = false;
    // Set by a successful age query and used up by setRepaintRegion().
    bool askedAge = false;
    SetDamageRegion setDamageRegion = nullptr;
    SwapWithDamage swapWithDamage = nullptr;
};

// EGL's current surface belongs to a thread, so what is known of it does too.
thread_local SurfaceFacts gFacts;

const Egl& egl() {
    static const Egl loaded = [] {
        Egl e;
        // RTLD_NOLOAD finds the library only if the process already has it. The lookup runs once
        // and its result is kept, so the first call must come after the host has loaded EGL. The
        // handle is never closed, which keeps the pointers valid.
        void* library = dlopen("libEGL.so.1", RTLD_NOW | RTLD_NOLOAD);
        if (!library) library = dlopen("libEGL.so", RTLD_NOW | RTLD_NOLOAD);
        if (!library) return e;
        e.getCurrentDisplay =
            reinterpret_cast<GetCurrentDisplay>(dlsym(library, "eglGetCurrentDisplay"));
        e.getCurrentSurface =
            reinterpret_cast<GetCurrentSurface>(dlsym(library, "eglGetCurrentSurface"));
        e.queryString = reinterpret_cast<QueryString>(dlsym(library, "eglQueryString"));
        e.querySurface = reinterpret_cast<QuerySurface>(dlsym(library, "eglQuerySurface"));
        e.surfaceAttrib = reinterpret_cast<SurfaceAttrib>(dlsym(library, "eglSurfaceAttrib"));
        e.swapBuffers = reinterpret_cast<SwapBuffers>(dlsym(library, "eglSwapBuffers"));
        e.getProcAddress = reinterpret_cast<GetProcAddress>(dlsym(library, "eglGetProcAddress"));
        e.loaded = e.getCurrentDisplay && e.getCurrentSurface && e.queryString && e.querySurface &&
                   e.surfaceAttrib && e.swapBuffers && e.getProcAddress;
        return e;
    }();
    return loaded;
}

bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    const size_t length = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += length) {
        // Only a whole space-separated word counts: "EGL_EXT_buffer_age" inside
        // "EGL_EXT_buffer_age2" is followed by '2', so the search goes on after it.
        if ((p == list || p[-1] == ' ') && (p[length] == ' ' || p[length] == '\0')) return true;
    }
    return false;
}

// Learns what a surface offers the first time it is current; false when none is.
bool currentSurface(bool* isNew) {
    const Egl& e = egl();
    *isNew = false;
    if (!e.loaded) return false;
    const EGLDisplay display = e.getCurrentDisplay();
    const EGLSurface surface = e.getCurrentSurface(EGL_DRAW);
    if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE) return false;
    // The same display and surface as last time: the stored facts stand and the extension string
    // is not read again.
    if (display == gFacts.display && surface == gFacts.surface) return true;
    *isNew = true;
    SurfaceFacts facts;
    facts.display = display;
    facts.surface = surface;
    const char* extensions = e.queryString(display, EGL_EXTENSIONS);
    facts.bufferAge = hasExtension(extensions, "EGL_EXT_buffer_age") ||
                      hasExtension(extensions, "EGL_KHR_partial_update");
    if (hasExtension(extensions, "EGL_KHR_partial_update")) {
        facts.setDamageRegion =
            reinterpret_cast<SetDamageRegion>(e.getProcAddress("eglSetDamageRegionKHR"));
    }
    if (hasExtension(extensions, "EGL_KHR_swap_buffers_with_damage")) {
        facts.swapWithDamage =
            reinterpret_cast<SwapWithDamage>(e.getProcAddress("eglSwapBuffersWithDamageKHR"));
    } else if (hasExtension(extensions, "EGL_EXT_swap_buffers_with_damage")) {
        facts.swapWithDamage =
            reinterpret_cast<SwapWithDamage>(e.getProcAddress("eglSwapBuffersWithDamageEXT"));
    }
    if (!facts.bufferAge) {
        // Without an age, a swap that preserves the buffer still lets a frame paint only
        // what changed; a config without that ability refuses (EGL_BAD_MATCH).
        EGLint behaviour = 0;
        if (e.querySurface(display, surface, EGL_SWAP_BEHAVIOR, &behaviour) &&
            behaviour != EGL_BUFFER_PRESERVED) {
            e.surfaceAttrib(display, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED);
        }
        // Read back after the request, so the flag tells what the surface does, not what was asked
        // of it.
        facts.preserved = e.querySurface(display, surface, EGL_SWAP_BEHAVIOR, &behaviour) &&
                          behaviour == EGL_BUFFER_PRESERVED;
    }
    gFacts = facts;
    return true;
}

// Four integers a rectangle, fractions cut off: origin (10.7, 20) and size 30 by 40 give 10, 20,
// 30, 40. EGL wants the number of rectangles, so callers pass pixels.size(), not the length of
// this result.
std::vector<EGLint> toEglRects(const std::vector<Rect>& pixels) {
    std::vector<EGLint> rects;
    rects.reserve(pixels.size() * 4);
    for (const Rect& r : pixels) {
        rects.push_back(static_cast<EGLint>(r.origin.x));
        rects.push_back(static_cast<EGLint>(r.origin.y));
        rects.push_back(static_cast<EGLint>(r.size.width));
        rects.push_back(static_cast<EGLint>(r.size.height));
    }
    return rects;
}

}  // namespace

int EglBackBuffer::currentAge() {
    bool isNew = false;
    gFacts.askedAge = false;
    // A surface seen here for the first time reports 0 even if EGL could give an age, so its first
    // frame is drawn whole.
    if (!currentSurface(&isNew) || isNew) return 0;
    if (gFacts.bufferAge) {
        EGLint age = 0;
        if (!egl().querySurface(gFacts.display, gFacts.surface, EGL_BUFFER_AGE_EXT, &age)) {
            return 0;
        }
        gFacts.askedAge = true;
        return age > 0 ? age : 0;
    }
    // This path leaves askedAge false, so setRepaintRegion() does nothing for a surface that
    // merely preserves its buffer.
    return gFacts.preserved ? 1 : 0;
}

void EglBackBuffer::setRepaintRegion(const std::vector<Rect>& pixels) {
    if (!gFacts.askedAge || !gFacts.setDamageRegion) return;
    // Cleared before the call: a second region is ignored until the age is asked again.
    gFacts.askedAge = false;
    std::vector<EGLint> rects = toEglRects(pixels);
    gFacts.setDamageRegion(gFacts.display, gFacts.surface, rects.data(),
                           static_cast<EGLint>(pixels.size()));
}

bool EglBackBuffer::swapWithDamage(const std::vector<Rect>& pixels) {
    bool isNew = false;
    if (!currentSurface(&isNew)) return false;
    if (gFacts.swapWithDamage && !pixels.empty()) {
        const std::vector<EGLint> rects = toEglRects(pixels);
        return gFacts.swapWithDamage(gFacts.display, gFacts.surface, rects.data(),
                                     static_cast<EGLint>(pixels.size())) == EGL_TRUE;
    }
    // Reached without a damage swap or with no rectangles to name. The pointer is set, because
    // currentSurface() returns true only when every entry point was found.
    return egl().swapBuffers(gFacts.display, gFacts.surface) == EGL_TRUE;
}

}  // namespace engine
