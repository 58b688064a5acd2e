// A real JVM for the host-bridge tests: the JDK's VM is started once per test program,
// loads the stand-in host classes of one jar through their own class loader (as an
// Android application does), which loads the game's shared library (JNI_OnLoad runs).
// The stand-ins record each call in com.tarnwick.test.CallLog; the helpers here read
// that record, the library's log lines, and call into the host classes.
#pragma once

#include <gtest/gtest.h>
#include <jni.h>

#include <string>
#include <vector>

namespace jvmhost {

// The VM, null until the environment has started it.
JavaVM* vm();
// The main thread's environment.
JNIEnv* mainEnv();

// A host class loaded by the host classes' loader ("com.tarnwick.test.CallLog"); a local
// reference the caller deletes.
jclass hostClass(JNIEnv* env, const char* dottedName);

// The calls the stand-in host classes recorded since the last take, one per line.
std::string takeJavaCalls();
// Makes the named stand-in method ("reelhavenBridge.getDPI") throw on its next call.
void throwOnNextCallOf(const char* call);

// The library's log lines since the last take, as "tag|message".
std::vector<std::string> takeLog();
bool logged(const std::vector<std::string>& lines, const std::string& line);

// Calls a static Java method of the host classes from the test.
bool callStaticBoolean(const char* dottedClass, const char* method);
void callStaticVoid(const char* dottedClass, const char* method);

// Fails the current test when a Java exception is pending, describing it.
void failOnException(JNIEnv* env, const char* what);

// A fixture that clears the records before each test, captures the log and checks that
// no Java exception is left pending.
class JvmTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace jvmhost
