// The renderer's native initialisation: the one entry every host calls once its GL
// surface exists (the Android JNI export, the desktop window, the headless host). The
// first call creates the application and runs the launch; later calls, made after the
// host recreated a lost GL context, rebuild GPU state only.
#pragma once

// Posted after a lost GL context was rebuilt, so nodes holding GPU buffers remake them.
constexpr const char* kComeToForegroundEvent = "event_come_to_foreground";

void nativeInit(int width, int height);

// Called before the first nativeInit, makes the launch run the framework's start-up
// (LogicMan::startLoadingGame: network, activities and resource updates behind a loading
// screen) instead of the game's own; the game's start-up is the default.
void useFrameworkStartUp();

// The host's application went to the background / came back: the application's hooks.
void nativeOnPause();
void nativeOnResume();
