// The desktop host's window: an SDL2 window with an OpenGL ES 2.0 context, sized to fit
// the screen in portrait, and its events turned into what the game understands — one
// finger from the left mouse button, wheel steps, background/foreground from minimise/restore,
// Escape as the phone's back key, and a quit request from closing the window (or from
// Escape where the game does not take the back key, in the lobby).
#pragma once

#include <string>

struct SDL_Window;

namespace desktop {

// What the window reports while its events are pumped. Coordinates are drawable
// pixels with the origin at the top left, as the GL view expects from a host.
class WindowListener {
public:
    virtual ~WindowListener() = default;
    virtual void fingerDown(float x, float y) = 0;
    virtual void fingerMove(float x, float y) = 0;
    virtual void fingerUp(float x, float y) = 0;
    virtual void fingerCancel(float x, float y) = 0;
    virtual void enteredBackground() = 0;
    virtual void enteredForeground() = 0;
    // The window's picture was lost (uncovered, resized, restored) and must be drawn
    // again even if nothing in the game changed.
    virtual void pictureLost() = 0;
    // The mouse wheel turned over (x, y): notches, positive for wheel up or tilted left.
    virtual void wheel(float x, float y, float steps) = 0;
    // Escape or Backspace, the phone's back key: whether the game took it (false: the
    // window closes, as the application leaves on a phone).
    virtual bool backKey() = 0;
};

class DesktopWindow {
public:
    DesktopWindow() = default;
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Opens the window at the requested size scaled down (aspect kept) to fit the
    // usable screen area, and makes its GLES2 context current. False with a message.
    bool open(const std::string& title, int width, int height, std::string& error);

    // Drains pending events into the listener; false once a quit was requested.
    bool pumpEvents(WindowListener& listener);

    void swap();

    // Size of the GL drawable in pixels (larger than the window on high-DPI screens).
    int drawableWidth() const { return drawableWidth_; }
    int drawableHeight() const { return drawableHeight_; }
    // Whether the window is minimised, the game then in the background.
    bool isMinimised() const { return minimised_; }

private:
    void toDrawable(int windowX, int windowY, float& x, float& y) const;
    void handleWindowEvent(int event, WindowListener& listener);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool sdlStarted_ = false;
    bool fingerDown_ = false;
    bool minimised_ = false;
    int drawableWidth_ = 0;
    int drawableHeight_ = 0;
};

}  // namespace desktop
