// What answers the host calls when the library runs without a Java VM (the desktop and
// headless hosts). JniHelpers hands every call it cannot make over JNI to the installed
// OffVmHost, described by Java class, method, signature and arguments, and takes its
// answer in place of the Java method's result. Without one installed, every call takes
// the not-found result. A host installs one at start and keeps it for the process.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One call of a static Java method.
struct HostCall {
    std::string className;   // "com/tarnwick/ads/AdsController"
    std::string methodName;  // "IsReady"
    std::string signature;   // "(Ljava/lang/String;)I"
    // The arguments in order, as text (ints in decimal, floats as %g, booleans "true" or
    // "false"); a String[] argument is not among them but in stringArray.
    std::vector<std::string> arguments;
    std::vector<std::string> stringArray;
    bool hasStringArray = false;
};

// What the call brought back. found = false is the not-found result (0, "", false).
struct HostAnswer {
    bool found = false;
    int64_t number = 0;  // for int and long methods; a boolean method's true is not 0
    std::string text;    // for string methods, and the bytes of a byte[] method

    static HostAnswer notFound() { return HostAnswer(); }
    static HostAnswer done() { return HostAnswer{true, 0, std::string()}; }
    static HostAnswer withNumber(int64_t value) { return HostAnswer{true, value, std::string()}; }
    static HostAnswer withText(std::string value) { return HostAnswer{true, 0, std::move(value)}; }
};

class OffVmHost {
public:
    virtual ~OffVmHost() = default;
    // Called on the thread that made the host call.
    virtual HostAnswer call(const HostCall& call) = 0;
};
