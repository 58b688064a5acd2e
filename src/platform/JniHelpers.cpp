// One helper per Java signature: find the class and static method through the engine's
// JNI layer, convert the string arguments, call, drop the local references and log and
// clear a pending Java exception. Without a VM the call is described to the off-VM host.
#include "platform/JniHelpers.h"

#include <atomic>
#include <cstdio>

#include "engine/platform/JniSupport.h"
#include "engine/platform/Log.h"
#include "platform/JniStrings.h"
#include "platform/OffVmHost.h"

namespace {
// The callStatic methods answer a C++ call either from the VM or from an installed OffVmHost, and
// hasHost picks the route afresh for each call. On the VM route, lookUp must succeed before a
// CallScope is built; the scope then makes the arguments, ready() guards the call, and the scope's
// destructor clears exceptions and frees references. A result therefore has to be judged and
// copied out before the scope ends. On the other route, offVmCall packs the arguments as text into
// a HostCall. The two atomics are the only state kept between calls.
constexpr const char* kTag = "REELHAVEN3 JNI";

// Set by the first call that finds no host and never reset, so the message appears at most once
// per process, even if a host is installed and removed later.
std::atomic<bool> g_reportedNoHost{false};
std::atomic<OffVmHost*> g_offVmHost{nullptr};

// A call made without a VM: the off-VM host's answer, else (logged once) not found.
HostAnswer offVmCall(const char* className, const char* methodName, const char* signature,
                     std::vector<std::string> arguments = {},
                     const std::vector<std::string>* stringArray = nullptr) {
    // Loaded once into a local, so the null test and the call use the same host even if
    // setOffVmHost swaps the pointer in between.
    OffVmHost* host = g_offVmHost.load();
    if (!host) {
        // exchange returns the previous value, so when several threads arrive together only the
        // one that saw false logs.
        if (!g_reportedNoHost.exchange(true)) {
            ENGINE_LOGI(kTag, "no Java host: host calls answer nothing");
        }
        return HostAnswer::notFound();
    }
    HostCall call{className, methodName, signature, std::move(arguments), {}, false};
    // The pointer tells "no array argument" from "an empty array": an empty vector still sets
    // hasStringArray, while a null pointer leaves it false.
    if (stringArray) {
        call.stringArray = *stringArray;
        call.hasStringArray = true;
    }
    const HostAnswer answer = host->call(call);
    // A call the host does not know answers nothing, whatever else it filled in.
    return answer.found ? answer : HostAnswer::notFound();
}

// A float argument as the off-VM host sees it: the shortest text that reads back the same.
std::string floatText(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// Looks the method up in the VM; a miss is logged by the lookup itself.
bool lookUp(engine::jni::MethodInfo& info, const char* className, const char* methodName,
            const char* signature) {
    // After true the caller must build a CallScope, because that is what releases info.classID;
    // after false the callers return at once and release nothing.
    return engine::jni::getStaticMethodInfo(info, className, methodName, signature);
}

// Owns the local references of one call and checks for an exception when it ends.
class CallScope {
public:
    // Keeps a reference to info, so the MethodInfo must outlive the scope. The callers declare it
    // first, and locals are destroyed in reverse order.
    explicit CallScope(engine::jni::MethodInfo& info) : info_(info) {}
    // Runs on every return path after the scope is built, including the early ones when an
    // argument could not be made. Once it has run the exception is gone and classID is no longer
    // valid, so neither may be consulted afterwards.
    ~CallScope() {
        engine::jni::checkAndClearException(info_.env, kTag);
        for (jobject ref : refs_) {
            if (ref) info_.env->DeleteLocalRef(ref);
        }
        info_.env->DeleteLocalRef(info_.classID);
    }
    // A copy would delete the same local references a second time.
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

    // The result is recorded even when it is null, which the destructor skips. Callers test
    // ready() before they pass the string on, and must not delete it themselves.
    jstring string(const std::string& text) {
        jstring js = jni_strings::toJava(info_.env, text);
        refs_.push_back(js);
        return js;
    }
    jobjectArray stringArray(const std::vector<std::string>& texts) {
        jobjectArray array = jni_strings::toJavaArray(info_.env, texts);
        refs_.push_back(array);
        return array;
    }
    // Takes over a reference that a Java call returned, so that it is freed together with the
    // arguments. Null is accepted.
    void own(jobject ref) { refs_.push_back(ref); }
    // False when making an argument failed (the VM is out of memory): the call must not
    // be made with that exception pending.
    bool ready() const { return !info_.env->ExceptionCheck(); }

private:
    engine::jni::MethodInfo& info_;
    std::vector<jobject> refs_;
};
}  // namespace

bool JniHelpers::hasHost() {
    // Tests for the VM only: an installed OffVmHost does not make this true, and it is never asked
    // while a VM exists.
    return engine::jni::getJavaVM() != nullptr;
}

void JniHelpers::setOffVmHost(OffVmHost* host) {
    // Does not wait for calls in progress: a thread that has already loaded the old pointer goes
    // on using it, so the old host must stay alive until such calls have returned.
    g_offVmHost.store(host);
}

OffVmHost* JniHelpers::getOffVmHost() {
    return g_offVmHost.load();
}

bool JniHelpers::callStaticVoidMethod(const char* className, const char* methodName) {
    if (!hasHost()) return offVmCall(className, methodName, "()V").found;
    engine::jni::MethodInfo t;
    if (!lookUp(t, className, methodName, "()V")) return false;
    CallScope scope(t);
    t.env->CallStaticVoidMethod(t.classID, t.methodID);
    // True means the call was made, not that it succeeded: a Java exception is cleared by the
    // scope's destructor and the caller still gets true. The other void calls behave the same way.
    return true;
}

bool JniHelpers::callStaticVoidMethod(const char* className, const char* methodName,
                                      const std::string& arg) {
    if (!hasHost()) return offVmCall(className, methodName, "(Ljava/lang/String;)V", {arg}).found;
    engine::jni::MethodInfo t;
    if (!lookUp(t, className, methodName, "(Ljava/lang/String;)V")) return false;
    CallScope scope(t);
    jstring jarg = scope.string(arg);
    // Returning here gives false although the method exists, so for calls with string arguments
    // false can also mean that an argument could not be made.
    if (!scope.ready()) return false;
    t.env->CallStaticVoidMethod(t.classID, t.methodID, jarg);
    return true;
}

bool JniHelpers::callStaticVoidMethod(const char* className, const char* methodName,
                                      const std::string& arg1, const std::string& arg2) {
    if (!hasHost()) {
        return offVmCall(className, methodName, "(Ljava/lang/String;Ljava/lang/String;)V",
                         {arg1, arg2})
            .found;
    }
    engine::jni::MethodInfo t;
    if (!lookUp(t, className, methodName, "(Ljava/lang/String;Ljava/lang/String;)V")) {
        return false;
    }
    CallScope scope(t);
    jstring jarg1 = scope.string(arg1);
    jstring jarg2 = scope.string(arg2);
    if (!scope.ready()) return false;
    t.env->CallStaticVoidMethod(t.classID, t.methodID, jarg1, jarg2);
    return true;
}

bool JniHelpers::callStaticVoidMethod(const char* className, const char* methodName,
                                      const std::string& arg,
                                      const std::vector<std::string>& args) {
    if (!hasHost()) {
        return offVmCall(className, methodName, "(Ljava/lang/String;[Ljava/lang/String;)V", {arg},
                         &args)
            .found;
    }
    engine::jni::MethodInfo t;
    if (!lookUp(t, className, methodName, "(Ljava/lang/String;[Ljava/lang/String;)V")) {
        return false;
    }
    CallScope scope(t);
    jstring jarg = scope.string(arg);
    // The array is built only if the string was made, because toJavaArray starts with FindClass,
    // which must not run with an exception pending. The check that follows then covers a failure
    // of either argument.
    jobjectArray jargs = scope.ready() ? scope.stringArray(args) : nullptr;
    if (!scope.ready()) return false;
    t.env->CallStaticVoidMethod(t.classID, t.methodID, jarg, jargs);
    return true;
}

bool JniHelpers::callStaticVoidMethod(const char* className, const char* methodName, int arg1,
                                      const std::string& arg2, const std::string& arg3, int arg4) {
    if (!hasHost()) {
        return offVmCall(className, methodName, "(ILjava/lang/String;Ljava/lang/String;I)V",
                         {std::to_string(arg1), arg2, arg3, std::to_string(arg4)})
            .found;
    }
    engine::jni::MethodInfo t;
    if (!lookUp(t, className, methodName, "(ILjava/lang/String;Ljava/lang/String;I)V")) {
        return false;
    }
    CallScope scope(t);
    jstring jarg2 = scope.string(arg2);
    jstring jarg3 = scope.string(arg3);
    if (!scope.ready()) return false;
    // The variadic call is not checked against the signature by the compiler, so the arguments
    // must follow it in number, order and type: I, String, String, I.
    t.env->CallStaticVoidMethod(t.classID, t.methodID, static_cast<jint>(arg1), jarg2, jarg3,
                                static_cast<jint>(arg4));
    return true;
}

bool JniHelpers::callStaticVoidMethod(const char* className, const char* methodName, int arg) {
    if (!hasHost()) return offVmCall(className, methodName, "(I)V", {std::to_string(arg)}).found;
    engine::jni::MethodInfo t;
    if (!lookUp(t, className, methodName, "(I)V")) return false;
    CallScope scope(t);
    t.env->CallStaticVoidMethod(t.classID, t.methodID, static_cast<jint>(arg));
    return true;
}

// A double such as 1.5 converts equally well to int and to float, so passing one is ambiguous and
// does not compile; write 1.5f to reach this overload.
bool JniHelpers::callStaticVoidMethod(const char* className, const char* methodName, float arg) {
    if (!hasHost()) return offVmCall(className, methodName, "(F)V", {floatText(arg)}).found;
    engine::jni::MethodInfo t;
    if (!lookUp(t, className, methodName, "(F)V")) return false;
    CallScope scope(t);
    // Variadic arguments promote float to double, which is what the VM reads for a jfloat.
    t.env->CallStaticVoidMethod(t.classID, t.methodID, static_cast<jdouble>(arg));
    return true;
}

bool JniHelpers::callStaticVoidMethodWithFlag(const char* className, const char* methodName,
                                              const std::string& arg, bool flag) {
    if (!hasHost()) {
        return offVmCall(className, methodName, "(Ljava/lang/String;Z)V",
                         {arg, flag ? "true" : "false"})
            .found;
    }
    engine::jni::MethodInfo t;
    if (!lookUp(t, className, methodName, "(Ljava/lang/String;Z)V")) return false;
    CallScope scope(t);
    jstring jarg = scope.string(arg);
    if (!scope.ready()) return false;
    t.env->CallStaticVoidMethod(t.classID, t.methodID, jarg, flag ? JNI_TRUE : JNI_FALSE);
    return true;
}

bool JniHelpers::callStaticBooleanMethod(const char* className, const char* methodName, int arg1,
                                         const std::string& arg2, bool arg3, float arg4) {
    // One constant serves both routes, so the off-VM host is asked for exactly the signature that
    // is looked up in the VM.
    constexpr const char* kSignature = "(ILjava/lang/String;ZF)Z";
    if (!hasHost()) {
        return offVmCall(className, methodName, kSignature,
                         {std::to_string(arg1), arg2, arg3 ? "true" : "false", floatText(arg4)})
                   .number != 0;
    }
    engine::jni::MethodInfo t;
    if (!lookUp(t, className, methodName, kSignature)) return false;
    CallScope scope(t);
    jstring jarg2 = scope.string(arg2);
    if (!scope.ready()) return false;
    const jboolean value =
        t.env->CallStaticBooleanMethod(t.classID, t.methodID, static_cast<jint>(arg1), jarg2,
                                       arg3 ? JNI_TRUE : JNI_FALSE, static_cast<jdouble>(arg4));
    // After a throw the returned value means nothing, so the exception is tested first. This
    // happens while the scope is alive, since its destructor clears the exception.
    return !t.env->ExceptionCheck() && value == JNI_TRUE;
}

bool JniHelpers::callStaticBytesMethod(const char* className, const char* methodName,
                                       const std::string& arg, std::vector<unsigned char>& out) {
    // Emptied before anything can fail, so the early returns below leave no bytes from an earlier
    // call in out.
    out.clear();
    constexpr const char* kSignature = "(Ljava/lang/String;)[B";
    if (!hasHost()) {
        const HostAnswer answer = offVmCall(className, methodName, kSignature, {arg});
        // The off-VM host hands over bytes in the answer's text. Copying by iterators keeps zero
        // bytes, which a C string copy would stop at.
        out.assign(answer.text.begin(), answer.text.end());
        return answer.found;
    }
    engine::jni::MethodInfo t;
    if (!lookUp(t, className, methodName, kSignature)) return false;
    CallScope scope(t);
    jstring jarg = scope.string(arg);
    if (!scope.ready()) return false;
    auto bytes =
        static_cast<jbyteArray>(t.env->CallStaticObjectMethod(t.classID, t.methodID, jarg));
    // Null and an empty array differ: null answers false, while an array of length 0 goes on and
    // answers true with out empty.
    if (t.env->ExceptionCheck() || !bytes) return false;
    scope.own(bytes);
    const jsize length = t.env->GetArrayLength(bytes);
    out.resize(static_cast<size_t>(length));
    // With length 0 the vector's data() may be null, so the copy is skipped. Otherwise out already
    // has the full size, as GetByteArrayRegion writes into it without growing it.
    if (length > 0) {
        t.env->GetByteArrayRegion(bytes, 0, length, reinterpret_cast<jbyte*>(out.data()));
    }
    return true;
}

int JniHelpers::callStaticIntMethod(const char* className, const char* methodName) {
    if (!hasHost()) return static_cast<int>(offVmCall(className, methodName, "()I").number);
    engine::jni::MethodInfo t;
    if (!lookUp(t, className, methodName, "()I")) return 0;
    CallScope scope(t);
    jint value = t.env->CallStaticIntMethod(t.classID, t.methodID);
    // 0 can be a real answer, a missing method or an exception, and the caller cannot tell which.
    // The test works because the return value is computed before the scope clears the exception.
    return t.env->ExceptionCheck() ? 0 : value;
}

int JniHelpers::callStaticIntMethod(const char* className, const char* methodName,
                                    const std::string& arg) {
    if (!hasHost()) {
        return static_cast<int>(
            offVmCall(className, methodName, "(Ljava/lang/String;)I", {arg}).number);
    }
    engine::jni::MethodInfo t;
    if (!lookUp(t, className, methodName, "(Ljava/lang/String;)I")) return 0;
    CallScope scope(t);
    jstring jarg = scope.string(arg);
    if (!scope.ready()) return 0;
    jint value = t.env->CallStaticIntMethod(t.classID, t.methodID, jarg);
    return t.env->ExceptionCheck() ? 0 : value;
}

int64_t JniHelpers::callStaticLongMethod(const char* className, const char* methodName) {
    if (!hasHost()) return offVmCall(className, methodName, "()J").number;
    engine::jni::MethodInfo t;
    if (!lookUp(t, className, methodName, "()J")) return 0;
    CallScope scope(t);
    jlong value = t.env->CallStaticLongMethod(t.classID, t.methodID);
    return t.env->ExceptionCheck() ? 0 : static_cast<int64_t>(value);
}

std::string JniHelpers::callStaticStringMethod(const char* className, const char* methodName) {
    if (!hasHost()) return offVmCall(className, methodName, "()Ljava/lang/String;").text;
    engine::jni::MethodInfo t;
    if (!lookUp(t, className, methodName, "()Ljava/lang/String;")) return std::string();
    CallScope scope(t);
    auto value = static_cast<jstring>(t.env->CallStaticObjectMethod(t.classID, t.methodID));
    // Leaves before own(), since a call that threw returned no usable reference to free.
    if (t.env->ExceptionCheck()) return std::string();
    scope.own(value);
    // A null answer passes through own() and becomes "" here, the same as an empty Java string.
    // The text is copied into the result before the scope deletes the reference.
    return jni_strings::fromJava(t.env, value);
}
