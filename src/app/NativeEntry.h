// The renderer's native initialisation: the one entry every host calls once its GL
// surface exists (the Android JNI export, the desktop window, the headless host). The
// first call creates the application and runs the launch; later calls, made after the
// host recreated a lost GL context, rebuild GPU state only.
#pragma once

// Posted after a lost GL context was rebuilt, so nodes holding GPU buffers remake them.
constexpr const char* kComeToForegroundEvent = "event_come_to_foreground";

void nativeInit(int width, int height);

// The host's application went to the background / came back: the application's hooks.
void nativeOnPause();
void nativeOnResume();
