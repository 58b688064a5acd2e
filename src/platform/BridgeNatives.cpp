// The native functions the Java host calls. Each writes an empty line to the log under
// its tag, so the host's calls can be followed; isNewPlayer also answers whether the
// player has no database yet.
#include <jni.h>
#include <unistd.h>

#include <string>

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

namespace {
constexpr const char* kBridgeTag = "ReelHaven Bridge JNI";
constexpr const char* kNotificationTag = "LocalNotification_scheduleNotificationToLogicMan JNI";
}  // namespace

extern "C" JNIEXPORT jboolean JNICALL Java_com_tarnwick_util_CPPInterface_isNewPlayer(JNIEnv*,
                                                                                      jclass) {
    ENGINE_LOGI(kBridgeTag, "%s", "");
    std::string database = engine::FileUtils::getInstance()->getWritablePath() + "data.db";
    return ::access(database.c_str(), F_OK) == 0 ? JNI_FALSE : JNI_TRUE;
}

extern "C" JNIEXPORT void JNICALL Java_com_tarnwick_irate_RateInterface_getRateGift(JNIEnv*,
                                                                                    jclass) {
    ENGINE_LOGI(kBridgeTag, "%s", "");
}

extern "C" JNIEXPORT void JNICALL
Java_com_tarnwick_localnotification_LocalNotification_scheduleNotificationToLogicMan(JNIEnv*,
                                                                                     jclass) {
    ENGINE_LOGI(kNotificationTag, "%s", "");
}
