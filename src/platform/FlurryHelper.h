// Analytics events for the host's analytics service, through the Java class
// "com/tarnwick/flurry/FlurryHelper". The launch logs "Enter Game" once.
#pragma once

#include <string>
#include <vector>

class FlurryHelper {
public:
    static constexpr const char* kJavaClass = "com/tarnwick/flurry/FlurryHelper";
    // The event of every launch.
    static constexpr const char* kEnterGameEvent = "Enter Game";

    // No effect: the host starts its analytics by itself.
    static void startSession();
    // logEvent "(Ljava/lang/String;)V".
    static void logEvent(const std::string& name);
    // logEvent "(Ljava/lang/String;[Ljava/lang/String;)V": the parameters become a Java
    // string array in order.
    static void logEvent(const std::string& name, const std::vector<std::string>& parameters);
};
