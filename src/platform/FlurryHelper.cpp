// Analytics: each event is one static Java call through JniHelpers.
#include "platform/FlurryHelper.h"

#include "platform/JniHelpers.h"

void FlurryHelper::startSession() {}

void FlurryHelper::logEvent(const std::string& name) {
    JniHelpers::callStaticVoidMethod(kJavaClass, "logEvent", name);
}

void FlurryHelper::logEvent(const std::string& name, const std::vector<std::string>& parameters) {
    JniHelpers::callStaticVoidMethod(kJavaClass, "logEvent", name, parameters);
}
