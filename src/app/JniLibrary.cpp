// Entry points of the shared library an Android host loads: the VM goes to the engine's
// JNI layer (the library asks for JNI 1.4), and the host's GL renderer, view and activity
// call the natives of GameRenderer, whose contracts NativeEntry.h gives.
#include <jni.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "app/NativeEntry.h"
#include "engine/base/Director.h"
#include "engine/platform/GLView.h"
#include "engine/platform/JniSupport.h"
#include "platform/JavaPlatform.h"

namespace {

// One MotionEvent's pointers, copied out of the Java arrays; as many as the shortest
// of the three arrays holds (a null array holds none).
struct Pointers {
    std::vector<jint> ids;
    std::vector<jfloat> xs;
    std::vector<jfloat> ys;

    Pointers(JNIEnv* env, jintArray idArray, jfloatArray xArray, jfloatArray yArray) {
        const jsize count =
            std::min({length(env, idArray), length(env, xArray), length(env, yArray)});
        ids.resize(static_cast<size_t>(count));
        xs.resize(ids.size());
        ys.resize(ids.size());
        if (count == 0) return;
        env->GetIntArrayRegion(idArray, 0, count, ids.data());
        env->GetFloatArrayRegion(xArray, 0, count, xs.data());
        env->GetFloatArrayRegion(yArray, 0, count, ys.data());
    }

    int count() const { return static_cast<int>(ids.size()); }

    static jsize length(JNIEnv* env, jarray array) {
        return array ? env->GetArrayLength(array) : 0;
    }
};

// Asks the host's renderer for a frame through its static requestFrame(), from whichever
// thread wants it; a host class without one is left to render continuously.
void requestFrameFromHost() {
    engine::jni::MethodInfo info;
    if (!engine::jni::getStaticMethodInfo(info, "com/tarnwick/lib/GameRenderer", "requestFrame",
                                          "()V")) {
        return;
    }
    info.env->CallStaticVoidMethod(info.classID, info.methodID);
    engine::jni::checkAndClearException(info.env, "GameRenderer");
    info.env->DeleteLocalRef(info.classID);
}

// The platform services are installed once, before the launch's first read: by the
// launch's preparation when the host asked for it, else by the first initialisation.
std::once_flag platformInstalled;

void installPlatformOnce() {
    std::call_once(platformInstalled, installJavaPlatform);
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    engine::jni::setJavaVM(vm);
    return JNI_VERSION_1_4;
}

// The one native a host may call off the GL thread, before its surface exists.
JNIEXPORT void JNICALL Java_com_tarnwick_lib_GameRenderer_nativePrepareLaunch(JNIEnv* /*env*/,
                                                                              jclass /*clazz*/) {
    installPlatformOnce();
    nativePrepareLaunch();
}

JNIEXPORT void JNICALL Java_com_tarnwick_lib_GameRenderer_nativeInit(JNIEnv* /*env*/,
                                                                     jclass /*clazz*/, jint width,
                                                                     jint height) {
    // Before the launch, which reads the catalogue, the fonts and the sounds (waiting
    // while the launch's preparation installs them on another thread).
    if (engine::Director::getInstance()->getOpenGLView() == nullptr) {
        installPlatformOnce();
        nativeSetFrameRequester(requestFrameFromHost);
    }
    // The renderer calls this with its context current: from now on frames are drawn
    // into it (the host swaps them after its frame callback returns).
    engine::GLView::getInstance()->setContextReady(true);
    nativeInit(width, height);
}

JNIEXPORT void JNICALL Java_com_tarnwick_lib_GameRenderer_nativeOnSurfaceChanged(JNIEnv* /*env*/,
                                                                                 jclass /*clazz*/,
                                                                                 jint width,
                                                                                 jint height) {
    nativeSurfaceChanged(width, height);
}

JNIEXPORT jboolean JNICALL Java_com_tarnwick_lib_GameRenderer_nativeRender(JNIEnv* /*env*/,
                                                                           jclass /*clazz*/) {
    return nativeRender() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jlong JNICALL
Java_com_tarnwick_lib_GameRenderer_nativeMillisUntilNextFrame(JNIEnv* /*env*/, jclass /*clazz*/) {
    return static_cast<jlong>(nativeMillisUntilNextFrame());
}

JNIEXPORT void JNICALL Java_com_tarnwick_lib_GameRenderer_nativeSetSwapBehaviour(
    JNIEnv* /*env*/, jclass /*clazz*/, jboolean swapsEveryFrame, jboolean keepsBackBuffer) {
    nativeSetSwapBehaviour(swapsEveryFrame == JNI_TRUE, keepsBackBuffer == JNI_TRUE);
}

JNIEXPORT void JNICALL Java_com_tarnwick_lib_GameRenderer_nativeTouchesBegin(JNIEnv* /*env*/,
                                                                             jclass /*clazz*/,
                                                                             jint id, jfloat x,
                                                                             jfloat y) {
    nativeTouchBegin(id, x, y);
}

JNIEXPORT void JNICALL Java_com_tarnwick_lib_GameRenderer_nativeTouchesEnd(JNIEnv* /*env*/,
                                                                           jclass /*clazz*/,
                                                                           jint id, jfloat x,
                                                                           jfloat y) {
    nativeTouchEnd(id, x, y);
}

JNIEXPORT void JNICALL Java_com_tarnwick_lib_GameRenderer_nativeTouchesMove(
    JNIEnv* env, jclass /*clazz*/, jintArray ids, jfloatArray xs, jfloatArray ys) {
    const Pointers pointers(env, ids, xs, ys);
    nativeTouchesMove(pointers.count(), pointers.ids.data(), pointers.xs.data(),
                      pointers.ys.data());
}

JNIEXPORT void JNICALL Java_com_tarnwick_lib_GameRenderer_nativeTouchesCancel(
    JNIEnv* env, jclass /*clazz*/, jintArray ids, jfloatArray xs, jfloatArray ys) {
    const Pointers pointers(env, ids, xs, ys);
    nativeTouchesCancel(pointers.count(), pointers.ids.data(), pointers.xs.data(),
                        pointers.ys.data());
}

JNIEXPORT jboolean JNICALL Java_com_tarnwick_lib_GameRenderer_nativeKeyBack(JNIEnv* /*env*/,
                                                                            jclass /*clazz*/) {
    return nativeKeyBack() ? JNI_TRUE : JNI_FALSE;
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
