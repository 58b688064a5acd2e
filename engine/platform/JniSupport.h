// The engine's JNI layer: keeps the Java VM handed over at library load, attaches the
// calling thread when needed and finds Java classes through a cached class loader, so
// lookups work from any thread (FindClass on a native thread sees only system classes).
#pragma once

#include <jni.h>

namespace engine::jni {

void setJavaVM(JavaVM* vm);
JavaVM* getJavaVM();

}  // namespace engine::jni
