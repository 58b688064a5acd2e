// SDL2 window and event translation for the desktop host.
#include "DesktopWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "HostOptions.h"

namespace desktop {
namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Picks SDL's video driver from the display the environment names, so that SDL neither
// wanders through drivers that cannot work here (the Wayland one complains on standard
// error when it finds no runtime directory) nor ends on one that draws nowhere. False
// with a message when no display is named at all.
bool chooseVideoDriver(std::string& error) {
    if (!environment("SDL_VIDEODRIVER").empty()) return true;  // the user's own choice
    if (!environment("WAYLAND_DISPLAY").empty()) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland,x11");
        return true;
    }
    if (!environment("DISPLAY").empty()) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        return true;
    }
    error =
        "no display: neither DISPLAY nor WAYLAND_DISPLAY is set; set one, or run "
        "wordsearch-headless instead";
    return false;
}

// The display the environment names, for messages.
std::string namedDisplay() {
    if (!environment("WAYLAND_DISPLAY").empty()) {
        return "the Wayland display \"" + environment("WAYLAND_DISPLAY") + "\" (WAYLAND_DISPLAY)";
    }
    return "the X display \"" + environment("DISPLAY") + "\" (DISPLAY)";
}

// SDL falls back to drivers that draw nowhere when no display server is reachable; a
// window nobody can see is no use to a player, so such a start is refused.
bool hasVisibleDisplay(std::string& error) {
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    if (name.empty() || name == "offscreen" || name == "dummy" || name == "evdev") {
        error = "no display (SDL video driver \"" + name +
                "\"): set DISPLAY or WAYLAND_DISPLAY, or run wordsearch-headless instead";
        return false;
    }
    return true;
}

}  // namespace

DesktopWindow::~DesktopWindow() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool DesktopWindow::open(const std::string& title, int width, int height, std::string& error) {
    // Ask for GLES through EGL: X servers without a GLES-capable GLX (Xvfb among them)
    // still get a context from Mesa's EGL this way.
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    SDL_SetHint("SDL_VIDEO_X11_FORCE_EGL", "1");
    if (!chooseVideoDriver(error)) return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = "cannot open " + namedDisplay() + ": " + SDL_GetError() +
                "; is a display server running there? (wordsearch-headless needs none)";
        return false;
    }
    sdlStarted_ = true;
    if (!hasVisibleDisplay(error)) return false;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    SDL_Rect usable{0, 0, 0, 0};
    int fitWidth = width, fitHeight = height;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        // Leave room for the window's title bar and borders.
        hostcommon::fitSize(width, height, usable.w, usable.h - 40, fitWidth, fitHeight);
    }
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               fitWidth, fitHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        error = std::string("SDL window: ") + SDL_GetError();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string("GLES 2.0 context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    SDL_GL_SetSwapInterval(1);
    SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
    return true;
}

void DesktopWindow::toDrawable(int windowX, int windowY, float& x, float& y) const {
    int windowWidth = 1, windowHeight = 1;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    x = static_cast<float>(windowX) * drawableWidth_ / std::max(1, windowWidth);
    y = static_cast<float>(windowY) * drawableHeight_ / std::max(1, windowHeight);
}

void DesktopWindow::handleWindowEvent(int event, WindowListener& listener) {
    if (event == SDL_WINDOWEVENT_EXPOSED || event == SDL_WINDOWEVENT_SIZE_CHANGED ||
        event == SDL_WINDOWEVENT_RESTORED || event == SDL_WINDOWEVENT_SHOWN) {
        listener.pictureLost();
    }
    if (event == SDL_WINDOWEVENT_MINIMIZED && !minimised_) {
        minimised_ = true;
        if (fingerDown_) {
            // A press cannot outlive the window going away.
            fingerDown_ = false;
            listener.fingerCancel(0, 0);
        }
        listener.enteredBackground();
    } else if ((event == SDL_WINDOWEVENT_RESTORED || event == SDL_WINDOWEVENT_SHOWN) &&
               minimised_) {
        minimised_ = false;
        listener.enteredForeground();
    }
}

bool DesktopWindow::pumpEvents(WindowListener& listener) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        float x = 0, y = 0;
        switch (event.type) {
            case SDL_QUIT:
                return false;
            case SDL_KEYDOWN: {
                const SDL_Keycode key = event.key.keysym.sym;
                const bool back = key == SDLK_ESCAPE || key == SDLK_BACKSPACE;
                if (back && event.key.repeat == 0 && !listener.backKey()) return false;
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT && !fingerDown_) {
                    fingerDown_ = true;
                    toDrawable(event.button.x, event.button.y, x, y);
                    listener.fingerDown(x, y);
                }
                break;
            case SDL_MOUSEMOTION:
                if (fingerDown_) {
                    toDrawable(event.motion.x, event.motion.y, x, y);
                    listener.fingerMove(x, y);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT && fingerDown_) {
                    fingerDown_ = false;
                    toDrawable(event.button.x, event.button.y, x, y);
                    listener.fingerUp(x, y);
                }
                break;
            case SDL_MOUSEWHEEL: {
                // Down (y < 0) or tilted right (x > 0) brings later content into view.
                int mouseX = 0, mouseY = 0;
                SDL_GetMouseState(&mouseX, &mouseY);
                toDrawable(mouseX, mouseY, x, y);
                const int sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
                const float steps = static_cast<float>(sign * (event.wheel.y - event.wheel.x));
                if (!fingerDown_ && steps != 0) listener.wheel(x, y, steps);
                break;
            }
            case SDL_WINDOWEVENT:
                handleWindowEvent(event.window.event, listener);
                break;
            default:
                break;
        }
    }
    return true;
}

void DesktopWindow::swap() {
    SDL_GL_SwapWindow(window_);
}

}  // namespace desktop
