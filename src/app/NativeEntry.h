// The renderer's native initialisation: the one entry every host calls once its GL
// surface exists (the Android JNI export, the desktop window, the headless host). The
// first call creates the application and runs the launch; later calls, made after the
// host recreated a lost GL context, rebuild GPU state only.
#pragma once

namespace wordsearch {

void nativeInit(int width, int height);

}  // namespace wordsearch
