// The Java VM handed over at library load, attaching a native thread on first use (and
// detaching it when the thread ends), and class lookup through the application's class
// loader, cached at load time because FindClass on a native thread sees only system
// classes.
#include "engine/platform/JniSupport.h"

#include <pthread.h>

#include <atomic>
#include <mutex>
#include <string>

#include "engine/platform/Log.h"

namespace engine::jni {

namespace {
constexpr const char* kTag = "JniSupport";

std::atomic<JavaVM*> g_vm{nullptr};

// The cached class loader (a global reference) and its loadClass method.
std::mutex g_loaderMutex;
jobject g_classLoader = nullptr;
jmethodID g_loadClass = nullptr;

pthread_key_t g_detachKey;
pthread_once_t g_detachKeyOnce = PTHREAD_ONCE_INIT;

void detachThread(void* /*value*/) {
    if (JavaVM* vm = g_vm.load()) vm->DetachCurrentThread();
}

void makeDetachKey() {
    pthread_key_create(&g_detachKey, detachThread);
}

// Remembers loader as the class loader to use for lookups (replacing any earlier one).
void cacheLoader(JNIEnv* env, jobject loader) {
    if (!loader) return;
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    if (!loaderClass) {
        env->ExceptionClear();
        return;
    }
    jmethodID loadClass =
        env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    env->DeleteLocalRef(loaderClass);
    if (!loadClass) {
        env->ExceptionClear();
        return;
    }
    jobject global = env->NewGlobalRef(loader);
    std::lock_guard<std::mutex> lock(g_loaderMutex);
    if (g_classLoader) env->DeleteGlobalRef(g_classLoader);
    g_classLoader = global;
    g_loadClass = loadClass;
}

// Calls obj.methodName() returning an object; null (exception cleared) on any failure.
jobject callObjectGetter(JNIEnv* env, jobject obj, const char* className, const char* methodName,
                         const char* signature) {
    jclass cls = env->FindClass(className);
    if (!cls) {
        env->ExceptionClear();
        return nullptr;
    }
    jmethodID method = env->GetMethodID(cls, methodName, signature);
    env->DeleteLocalRef(cls);
    if (!method) {
        env->ExceptionClear();
        return nullptr;
    }
    jobject result = env->CallObjectMethod(obj, method);
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return nullptr;
    }
    return result;
}

void cacheContextLoader(JNIEnv* env) {
    jclass threadClass = env->FindClass("java/lang/Thread");
    if (!threadClass) {
        env->ExceptionClear();
        return;
    }
    jmethodID current =
        env->GetStaticMethodID(threadClass, "currentThread", "()Ljava/lang/Thread;");
    jobject thread = current ? env->CallStaticObjectMethod(threadClass, current) : nullptr;
    if (env->ExceptionCheck() || !thread) {
        env->ExceptionClear();
        env->DeleteLocalRef(threadClass);
        return;
    }
    env->DeleteLocalRef(threadClass);
    jobject loader = callObjectGetter(env, thread, "java/lang/Thread", "getContextClassLoader",
                                      "()Ljava/lang/ClassLoader;");
    env->DeleteLocalRef(thread);
    if (loader) {
        cacheLoader(env, loader);
        env->DeleteLocalRef(loader);
    }
}

jclass loadThroughCachedLoader(JNIEnv* env, const char* className) {
    jobject loader = nullptr;
    jmethodID loadClass = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_loaderMutex);
        if (g_classLoader) loader = env->NewLocalRef(g_classLoader);
        loadClass = g_loadClass;
    }
    if (!loader) return nullptr;
    std::string dotted(className);
    for (char& c : dotted) {
        if (c == '/') c = '.';
    }
    jstring name = env->NewStringUTF(dotted.c_str());
    jobject cls = nullptr;
    if (!env->ExceptionCheck() && name) cls = env->CallObjectMethod(loader, loadClass, name);
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        cls = nullptr;
    }
    if (name) env->DeleteLocalRef(name);
    env->DeleteLocalRef(loader);
    return static_cast<jclass>(cls);
}
}  // namespace

void setJavaVM(JavaVM* vm) {
    JavaVM* previous = g_vm.exchange(vm);
    if (previous != vm) {
        // References of another (or no) VM mean nothing here; there is no VM to delete
        // them with, so they are only dropped.
        std::lock_guard<std::mutex> lock(g_loaderMutex);
        g_classLoader = nullptr;
        g_loadClass = nullptr;
    }
    if (!vm) return;
    if (JNIEnv* env = getEnv()) cacheContextLoader(env);
}

JavaVM* getJavaVM() {
    return g_vm.load();
}

JNIEnv* getEnv() {
    JavaVM* vm = g_vm.load();
    if (!vm) return nullptr;
    void* env = nullptr;
    jint state = vm->GetEnv(&env, JNI_VERSION_1_4);
    if (state == JNI_OK) return static_cast<JNIEnv*>(env);
    if (state != JNI_EDETACHED) {
        ENGINE_LOGE(kTag, "GetEnv failed: %d", static_cast<int>(state));
        return nullptr;
    }
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
        ENGINE_LOGE(kTag, "cannot attach this thread to the Java VM");
        return nullptr;
    }
    // A thread we attached must detach before it ends, or the VM cannot shut down.
    pthread_once(&g_detachKeyOnce, makeDetachKey);
    pthread_setspecific(g_detachKey, env);
    return static_cast<JNIEnv*>(env);
}

jclass findClass(JNIEnv* env, const char* className) {
    if (!env || !className) return nullptr;
    if (jclass cls = loadThroughCachedLoader(env, className)) return cls;
    jclass cls = env->FindClass(className);
    if (!cls) {
        env->ExceptionClear();
        return nullptr;
    }
    // A thread that sees the class directly knows the right loader: keep it for the
    // threads that do not.
    jobject loader = callObjectGetter(env, cls, "java/lang/Class", "getClassLoader",
                                      "()Ljava/lang/ClassLoader;");
    if (loader) {
        cacheLoader(env, loader);
        env->DeleteLocalRef(loader);
    }
    return cls;
}

bool getStaticMethodInfo(MethodInfo& info, const char* className, const char* methodName,
                         const char* signature) {
    info = MethodInfo{};
    JNIEnv* env = getEnv();
    if (!env) return false;
    jclass cls = findClass(env, className);
    if (!cls) {
        ENGINE_LOGD(kTag, "class %s not found", className);
        return false;
    }
    jmethodID method = env->GetStaticMethodID(cls, methodName, signature);
    if (!method) {
        env->ExceptionClear();
        env->DeleteLocalRef(cls);
        ENGINE_LOGD(kTag, "static method %s.%s%s not found", className, methodName, signature);
        return false;
    }
    info.env = env;
    info.classID = cls;
    info.methodID = method;
    return true;
}

bool checkAndClearException(JNIEnv* env, const char* tag) {
    if (!env || !env->ExceptionCheck()) return false;
    ENGINE_LOGE(tag, "HAS EXCEPTION");
    env->ExceptionDescribe();  // prints the Java stack trace, and clears the exception
    env->ExceptionClear();
    return true;
}

}  // namespace engine::jni
