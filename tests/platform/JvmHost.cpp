// The JVM of the host-bridge tests, started once per test program as a GoogleTest
// environment with the boot jar on the class path and the host jar this program was
// built with (WORDSEARCH_HOST_JAR) behind its own loader.
#include "JvmHost.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "engine/platform/JniSupport.h"
#include "engine/platform/Log.h"
#include "platform/JniStrings.h"

namespace jvmhost {
namespace {

// Set by JNI_CreateJavaVM during the environment's SetUp. TearDown and JvmTest::SetUp test it for
// null before they use the VM.
JavaVM* g_vm = nullptr;
// It has to be global because every later hostClass call uses it, long after the local reference
// returned by the boot class has been deleted.
jobject g_appLoader = nullptr;  // global reference to the loader of the host classes

// Guards g_log, which captureLine appends to on whichever thread calls the sink while takeLog
// empties it from the test.
std::mutex g_logMutex;
std::vector<std::string> g_log;

void captureLine(engine::LogLevel, const char* tag, const char* message) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_log.push_back(std::string(tag) + "|" + message);
}

class JvmEnvironment : public ::testing::Environment {
public:
    // Creates the VM, has the boot class build the loader for the host jar, and keeps that loader
    // for hostClass. Each ASSERT leaves early, so a failure at one step never reaches the next
    // with a null pointer.
    void SetUp() override {
        ASSERT_EQ(engine::jni::getJavaVM(), nullptr) << "no VM before the library is loaded";
        // Both strings need names of their own: the options below hold bare pointers into them,
        // which must stay valid until JNI_CreateJavaVM returns.
        std::string classPath = std::string("-Djava.class.path=") + WORDSEARCH_BOOT_JAR;
        std::string library = std::string("-Dwordsearch.library=") + WORDSEARCH_JNI_LIBRARY;
        JavaVMOption options[] = {
            {const_cast<char*>(classPath.c_str()), nullptr},
            {const_cast<char*>(library.c_str()), nullptr},
            {const_cast<char*>("-Xcheck:jni"), nullptr},  // JNI misuse aborts the test
            {const_cast<char*>("-Xss2m"), nullptr},
            {const_cast<char*>("-Xmx128m"), nullptr},
        };
        // Zeroing also leaves ignoreUnrecognized false, so an option the VM does not know makes
        // the creation fail rather than being skipped.
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_6;
        args.nOptions = sizeof options / sizeof options[0];
        args.options = options;
        JNIEnv* env = nullptr;
        ASSERT_EQ(JNI_CreateJavaVM(&g_vm, reinterpret_cast<void**>(&env), &args), JNI_OK);

        // FindClass works here because the boot jar is on the class path. It takes the name with
        // slashes, while hostClass takes dots.
        jclass boot = env->FindClass("wordsearch/jvmtest/AppLoader");
        ASSERT_NE(boot, nullptr);
        jmethodID start =
            env->GetStaticMethodID(boot, "start", "(Ljava/lang/String;)Ljava/lang/ClassLoader;");
        jstring jar = env->NewStringUTF(WORDSEARCH_HOST_JAR);
        jobject loader = env->CallStaticObjectMethod(boot, start, jar);
        // Comes before the null check, so that an exception thrown by start is described instead
        // of showing up only as a null loader.
        failOnException(env, "loading the host classes");
        ASSERT_NE(loader, nullptr);
        g_appLoader = env->NewGlobalRef(loader);
        env->DeleteLocalRef(loader);
        env->DeleteLocalRef(jar);
        env->DeleteLocalRef(boot);
    }

    // GoogleTest calls this even after a failed SetUp, hence the null check. The global reference
    // goes first, since deleting it needs a VM that is still running.
    void TearDown() override {
        if (!g_vm) return;
        mainEnv()->DeleteGlobalRef(g_appLoader);
        g_vm->DestroyJavaVM();
    }
};

// The initialiser runs before main, so the environment is registered by the time the tests start.
// GoogleTest owns the object and deletes it.
const auto* const g_jvm = ::testing::AddGlobalTestEnvironment(new JvmEnvironment);

}  // namespace

JavaVM* vm() {
    return g_vm;
}

// GetEnv answers for the calling thread and yields null on one that is not attached. The thread
// that created the VM is attached, so call this from there, and only once the VM exists.
JNIEnv* mainEnv() {
    void* env = nullptr;
    g_vm->GetEnv(&env, JNI_VERSION_1_6);
    return static_cast<JNIEnv*>(env);
}

// ExceptionDescribe also clears the exception, so the JNI calls that follow are allowed again. The
// failure is not fatal: the caller carries on and must cope with a null or zero result.
void failOnException(JNIEnv* env, const char* what) {
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        ADD_FAILURE() << "Java exception during " << what;
    }
}

// Goes through loadClass of the kept loader, because FindClass on a native thread with no Java
// caller uses the system loader, which sees the class path but not the host jar. The result is
// null when the class cannot be loaded.
jclass hostClass(JNIEnv* env, const char* dottedName) {
    jclass loaderClass = env->GetObjectClass(g_appLoader);
    jmethodID loadClass =
        env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    jstring name = env->NewStringUTF(dottedName);
    auto cls = static_cast<jclass>(env->CallObjectMethod(g_appLoader, loadClass, name));
    failOnException(env, dottedName);
    env->DeleteLocalRef(name);
    env->DeleteLocalRef(loaderClass);
    return cls;
}

std::string takeJavaCalls() {
    JNIEnv* env = mainEnv();
    jclass log = hostClass(env, "com.tarnwick.test.CallLog");
    jmethodID take = env->GetStaticMethodID(log, "take", "()Ljava/lang/String;");
    auto calls = static_cast<jstring>(env->CallStaticObjectMethod(log, take));
    failOnException(env, "CallLog.take");
    std::string out = jni_strings::fromJava(env, calls);
    // The main thread does not return to Java between tests, so local references would pile up if
    // they were not deleted by hand.
    env->DeleteLocalRef(calls);
    env->DeleteLocalRef(log);
    return out;
}

void throwOnNextCallOf(const char* call) {
    JNIEnv* env = mainEnv();
    jclass log = hostClass(env, "com.tarnwick.test.CallLog");
    jfieldID field = env->GetStaticFieldID(log, "throwFrom", "Ljava/lang/String;");
    jstring value = env->NewStringUTF(call);
    env->SetStaticObjectField(log, field, value);
    failOnException(env, "setting CallLog.throwFrom");
    env->DeleteLocalRef(value);
    env->DeleteLocalRef(log);
}

std::vector<std::string> takeLog() {
    std::lock_guard<std::mutex> lock(g_logMutex);
    // The swap hands out the old lines and leaves an empty vector under one lock, so a line logged
    // at the same moment lands in this take or the next and is not lost.
    return std::exchange(g_log, {});
}

// Compares whole lines: the text must include the tag, the bar and the full message.
bool logged(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool callStaticBoolean(const char* dottedClass, const char* method) {
    JNIEnv* env = mainEnv();
    jclass cls = hostClass(env, dottedClass);
    // The signature fixes what can be called: a static method with no arguments that returns a
    // boolean.
    jboolean result = env->CallStaticBooleanMethod(cls, env->GetStaticMethodID(cls, method, "()Z"));
    failOnException(env, method);
    env->DeleteLocalRef(cls);
    return result == JNI_TRUE;
}

void callStaticVoid(const char* dottedClass, const char* method) {
    JNIEnv* env = mainEnv();
    jclass cls = hostClass(env, dottedClass);
    env->CallStaticVoidMethod(cls, env->GetStaticMethodID(cls, method, "()V"));
    failOnException(env, method);
    env->DeleteLocalRef(cls);
}

// The null check stops the test before mainEnv would use a missing VM. Both records are emptied
// before the sink goes in, so a test sees only what it caused itself.
void JvmTest::SetUp() {
    ASSERT_NE(g_vm, nullptr);
    takeJavaCalls();
    takeLog();
    engine::setLogSink(captureLine);
}

// A derived fixture that overrides this should do its own cleanup first and call this last, so the
// exception check covers that cleanup too.
void JvmTest::TearDown() {
    engine::setLogSink(nullptr);
    EXPECT_FALSE(mainEnv()->ExceptionCheck()) << "no Java exception is left pending";
}

}  // namespace jvmhost
