// The analytics SDK's Android variant: the two events it forwards are static Java calls
// through JniHelpers; a method the host lacks is reported with one log line each.
#include "platform/OrbSDKUtil.h"

#include "engine/platform/Log.h"
#include "platform/JniHelpers.h"

namespace {
// A null C string is passed as the empty string (a Java string cannot be made from it).
std::string text(const char* value) {
    return value ? std::string(value) : std::string();
}
}  // namespace

OrbSDKUtil* OrbSDKUtil::getInstance() {
    static OrbSDKUtil* const instance = new OrbSDKUtilAndroid();
    return instance;
}

void OrbSDKUtilAndroid::TrackEventLogin(const char* userId) {
    if (!JniHelpers::callStaticVoidMethod(kJavaClass, "TrackEventLogin", text(userId))) {
        ENGINE_LOGI(kLogTag, "Can not find function TrackEventLogin");
    }
}

void OrbSDKUtilAndroid::TrackEventLevel(const char* first, const char* second) {
    if (!JniHelpers::callStaticVoidMethod(kJavaClass, "TrackEventLevel", text(first),
                                          text(second))) {
        ENGINE_LOGI(kLogTag, "Can not find method TrackEventLevel");
    }
}
