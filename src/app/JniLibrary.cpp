// Entry points of the shared library an Android host loads: the VM goes to the engine's
// JNI layer (the library asks for JNI 1.4), and the host's GL renderer and activity call
// the native initialisation and the lifecycle hooks.
#include <jni.h>

#include "app/NativeEntry.h"
#include "engine/platform/JniSupport.h"

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    engine::jni::setJavaVM(vm);
    return JNI_VERSION_1_4;
}

JNIEXPORT void JNICALL Java_com_tarnwick_lib_GameRenderer_nativeInit(JNIEnv* /*env*/,
                                                                     jclass /*clazz*/, jint width,
                                                                     jint height) {
    nativeInit(width, height);
}

JNIEXPORT void JNICALL Java_com_tarnwick_lib_GameRenderer_nativeOnPause(JNIEnv* /*env*/,
                                                                        jclass /*clazz*/) {
    nativeOnPause();
}

JNIEXPORT void JNICALL Java_com_tarnwick_lib_GameRenderer_nativeOnResume(JNIEnv* /*env*/,
                                                                         jclass /*clazz*/) {
    nativeOnResume();
}

}  // extern "C"
