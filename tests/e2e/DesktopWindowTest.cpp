// The desktop window's events as the game gets them, from events put on SDL's queue:
// Escape is the back key, and asks to quit only where the game does not take it; a held
// Escape's repeats are not further presses; closing the window asks to quit. No window
// or display is needed: the events go through SDL's queue alone.
#include <SDL.h>
#include <gtest/gtest.h>

#include "DesktopWindow.h"

namespace {

class BackKeyListener : public desktop::WindowListener {
public:
    void fingerDown(float, float) override {}
    void fingerMove(float, float) override {}
    void fingerUp(float, float) override {}
    void fingerCancel(float, float) override {}
    void enteredBackground() override {}
    void enteredForeground() override {}
    void pictureLost() override {}
    void wheel(float, float, float) override {}
    bool backKey() override {
        ++presses;
        return taken;
    }
    bool taken = true;
    int presses = 0;
};

class DesktopWindowTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

    static void pushEscape(bool repeat) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = SDLK_ESCAPE;
        event.key.repeat = repeat ? 1 : 0;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    desktop::DesktopWindow window;
    BackKeyListener listener;
};

TEST_F(DesktopWindowTest, EscapeTakenByTheGameKeepsTheWindowOpen) {
    pushEscape(false);
    EXPECT_TRUE(window.pumpEvents(listener));
    EXPECT_EQ(listener.presses, 1);
}

TEST_F(DesktopWindowTest, EscapeTheGameDoesNotTakeAsksToQuit) {
    listener.taken = false;
    pushEscape(false);
    EXPECT_FALSE(window.pumpEvents(listener));
    EXPECT_EQ(listener.presses, 1);
}

TEST_F(DesktopWindowTest, AHeldEscapeIsOnePress) {
    pushEscape(false);
    pushEscape(true);
    pushEscape(true);
    EXPECT_TRUE(window.pumpEvents(listener));
    EXPECT_EQ(listener.presses, 1);
}

TEST_F(DesktopWindowTest, ClosingTheWindowAsksToQuitWithoutABackKey) {
    SDL_Event event{};
    event.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    EXPECT_FALSE(window.pumpEvents(listener));
    EXPECT_EQ(listener.presses, 0);
}

}  // namespace
