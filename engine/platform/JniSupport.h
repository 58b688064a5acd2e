// The engine's JNI layer: keeps the Java VM handed over at library load, attaches the
// calling thread when needed and finds Java classes through a cached class loader, so
// lookups work from any thread (FindClass on a native thread sees only system classes).
// Everything here answers null / false when the library runs without a VM.
#pragma once

#include <jni.h>

namespace engine::jni {

// Keeps the VM and caches the calling thread's context class loader (at library load
// that is the application's loader). Null forgets both.
void setJavaVM(JavaVM* vm);
JavaVM* getJavaVM();

// The calling thread's environment, attaching the thread to the VM on first use; the
// thread is detached again when it ends. Null without a VM or when attaching fails.
JNIEnv* getEnv();

// Finds a class by its slash-separated name ("com/example/Foo") through the cached
// class loader, falling back to FindClass; a class found that way donates its loader
// to the cache. Returns a local reference, or null with the Java exception cleared.
jclass findClass(JNIEnv* env, const char* className);

struct MethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;  // local reference: the caller deletes it
    jmethodID methodID = nullptr;
};

// Looks up a static method. On success fills info and returns true; when the class or
// method is missing returns false, leaves info empty and clears the Java exception
// (ClassNotFoundException, NoSuchMethodError and the like).
bool getStaticMethodInfo(MethodInfo& info, const char* className, const char* methodName,
                         const char* signature);

// Logs a pending Java exception with the given tag as "HAS EXCEPTION" and clears it.
// Returns whether there was one.
bool checkAndClearException(JNIEnv* env, const char* tag);

}  // namespace engine::jni
