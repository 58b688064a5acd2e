// A real JVM started in a test's own process for a Java test host, and one of the host's
// sessions run in it: a static void method whose Java exception is the test's failure.
// A JVM cannot be started twice in a process, so each test runs in a process of its own.
#pragma once

#include <gtest/gtest.h>
#include <jni.h>

#include <string>
#include <vector>

namespace jvmsession {

// Starts the VM with `options` and the ones every session runs under (headless AWT,
// -Xcheck:jni, a 2 MB thread stack and a 128 MB heap).
inline testing::AssertionResult startVm(std::vector<std::string> options, JavaVM** vm,
                                        JNIEnv** env) {
    for (const char* common : {"-Djava.awt.headless=true", "-Xcheck:jni", "-Xss2m", "-Xmx128m"}) {
        options.emplace_back(common);
    }
    std::vector<JavaVMOption> vmOptions;
    for (const std::string& option : options) {
        vmOptions.push_back({const_cast<char*>(option.c_str()), nullptr});
    }
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_6;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.data();
    if (JNI_CreateJavaVM(vm, reinterpret_cast<void**>(env), &args) != JNI_OK) {
        return testing::AssertionFailure() << "the JVM did not start";
    }
    return testing::AssertionSuccess();
}

// Runs the static method `name` of `className` (slashes between packages).
inline void runSession(JNIEnv* env, const char* className, const char* name) {
    jclass sessions = env->FindClass(className);
    ASSERT_NE(sessions, nullptr) << className << " is on the class path";
    jmethodID session = env->GetStaticMethodID(sessions, name, "()V");
    ASSERT_NE(session, nullptr) << name;
    env->CallStaticVoidMethod(sessions, session);
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        ADD_FAILURE() << name << " failed (the Java exception is above)";
    }
    env->DeleteLocalRef(sessions);
}

}  // namespace jvmsession
