// The game's application object. The engine calls its launch hook once the run has
// started, and its background and foreground hooks as the host reports them. The launch
// brings every singleton the game needs into a ready state, in a fixed order, then shows
// the first scene. A host may choose the framework's start-up instead (the logic
// manager's startLoadingGame), which shows a loading screen and starts the network
// services.
#pragma once

#include "engine/platform/Application.h"

class GameApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The engine setting that holds the player's sound choice.
    static constexpr const char* kEffectOnKey = "effect_on";

    // Whether the launch runs the framework's start-up instead of the game's; set before
    // the launch.
    static void setFrameworkStartUp(bool framework) { frameworkStartUp_ = framework; }
    static bool isFrameworkStartUp() { return frameworkStartUp_; }

private:
    void initGame();

    static bool frameworkStartUp_;
};
