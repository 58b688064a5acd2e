// The game's application object. The engine calls its launch hook once the run has
// started, and its background and foreground hooks as the host reports them. The launch
// brings every singleton the game needs into a ready state, in a fixed order, then shows
// the first scene.
#pragma once

#include "engine/platform/Application.h"

class GameApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The engine setting that holds the player's sound choice.
    static constexpr const char* kEffectOnKey = "effect_on";

private:
    void initGame();
};
