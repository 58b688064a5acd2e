// Static calls into the Java host, one function per Java signature. Each looks the
// method up through the engine's JNI layer, converts strings, calls, drops its local
// references and logs a pending Java exception as "HAS EXCEPTION" (tag "REELHAVEN3 JNI")
// before clearing it. A method that cannot be found is not called: int and long calls
// answer 0, string calls "", void calls false. Without a Java VM every call goes to the
// installed OffVmHost (OffVmHost.h) and takes its answer; with none installed it takes
// the not-found result, and the first one logs that there is no host.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class OffVmHost;

class JniHelpers {
public:
    // "()V"; true when the method was found and called.
    static bool callStaticVoidMethod(const char* className, const char* methodName);
    // "(Ljava/lang/String;)V"
    static bool callStaticVoidMethod(const char* className, const char* methodName,
                                     const std::string& arg);
    // "(Ljava/lang/String;Ljava/lang/String;)V"
    static bool callStaticVoidMethod(const char* className, const char* methodName,
                                     const std::string& arg1, const std::string& arg2);
    // "(Ljava/lang/String;[Ljava/lang/String;)V": the vector becomes a String[] in order.
    static bool callStaticVoidMethod(const char* className, const char* methodName,
                                     const std::string& arg, const std::vector<std::string>& args);
    // "(ILjava/lang/String;Ljava/lang/String;I)V"
    static bool callStaticVoidMethod(const char* className, const char* methodName, int arg1,
                                     const std::string& arg2, const std::string& arg3, int arg4);

    // "(I)V"
    static bool callStaticVoidMethod(const char* className, const char* methodName, int arg);
    // "(F)V"
    static bool callStaticVoidMethod(const char* className, const char* methodName, float arg);
    // "(Ljava/lang/String;Z)V". Named apart from the overloads: a string literal would
    // rather convert to bool than to std::string.
    static bool callStaticVoidMethodWithFlag(const char* className, const char* methodName,
                                             const std::string& arg, bool flag);

    // "(ILjava/lang/String;ZF)Z"; false also when the method is missing or threw.
    static bool callStaticBooleanMethod(const char* className, const char* methodName, int arg1,
                                        const std::string& arg2, bool arg3, float arg4);

    // "(Ljava/lang/String;)[B": true with the array's bytes in out; false (out empty) when
    // the method answered null, threw or is missing.
    static bool callStaticBytesMethod(const char* className, const char* methodName,
                                      const std::string& arg, std::vector<unsigned char>& out);

    // "()I"
    static int callStaticIntMethod(const char* className, const char* methodName);
    // "(Ljava/lang/String;)I"
    static int callStaticIntMethod(const char* className, const char* methodName,
                                   const std::string& arg);

    // "()J"
    static int64_t callStaticLongMethod(const char* className, const char* methodName);

    // "()Ljava/lang/String;"
    static std::string callStaticStringMethod(const char* className, const char* methodName);

    // Whether a Java host is there at all (the library runs inside a VM).
    static bool hasHost();

    // What answers the calls while there is no VM (not owned; it must outlive every call);
    // null for none. Safe to call while other threads make host calls.
    static void setOffVmHost(OffVmHost* host);
    static OffVmHost* getOffVmHost();
};
