// Entry of the shared library an Android host loads: the VM goes to the engine's JNI
// layer, and the library asks for JNI 1.4.
#include <jni.h>

#include "engine/platform/JniSupport.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    engine::jni::setJavaVM(vm);
    return JNI_VERSION_1_4;
}
