// An older host inside a real JVM: its ad classes lack some methods and it has no
// bridge, analytics or further ad networks at all. What is missing is not called and
// answers the not-found result; the analytics SDK's bridge says what it could not find.
#include <gtest/gtest.h>
#include <jni.h>

#include <string>
#include <vector>

#include "JvmHost.h"
#include "platform/AdNetworkInterfaces.h"
#include "platform/AdsInterface.h"
#include "platform/FlurryHelper.h"
#include "platform/JniHelpers.h"
#include "platform/OrbSDKUtil.h"
#include "platform/RateHelper.h"
#include "platform/RewardAdsInterface.h"

namespace {

using namespace jvmhost;

using HostBridgeJvmTest = JvmTest;
using BareHostJvmTest = JvmTest;

// Checks what native callers get when the Java side lacks a class or a method: 0, "" or false, no
// Java call and no exception left pending. The first test asks JniHelpers directly, the next two
// go through the ad, analytics and rating faces, and the last reads the lines the SDK bridge logs.
// Methods the host does have are called in between, to show that a failed lookup does not spoil
// later ones.
TEST_F(HostBridgeJvmTest, AMissingClassOrMethodIsNotCalledAndAnswersNotFound) {
    const char* ads = "com/tarnwick/ads/AdsController";
    const char* reward = "com/tarnwick/ads/RewardAdsJavaInterface";
    EXPECT_EQ(JniHelpers::callStaticIntMethod(ads, "IsShow", "Android"), 0);
    EXPECT_EQ(JniHelpers::callStaticIntMethod(reward, "getStates"), 0);
    EXPECT_EQ(JniHelpers::callStaticStringMethod(reward, "getRewardCount"), "");
    EXPECT_EQ(JniHelpers::callStaticIntMethod(reward, "isReady", "Android"), 0)
        << "a method of another signature is not the one asked for";
    // The host has getRewardType, but it returns a string. The return type is part of a JNI
    // signature, so asking for a long finds nothing.
    EXPECT_EQ(JniHelpers::callStaticLongMethod(reward, "getRewardType"), 0);
    EXPECT_FALSE(JniHelpers::callStaticVoidMethod("com/tarnwick/orbsdk/OrbSDKJNIBridge",
                                                  "TrackEventLogin", std::string("player")));
    EXPECT_FALSE(JniHelpers::callStaticVoidMethod("com/tarnwick/orbsdk/OrbSDKJNIBridge",
                                                  "TrackEventLevel", "1", "2"));
    EXPECT_EQ(takeJavaCalls(), "");
    // A failed JNI class or method lookup raises a Java exception. Left pending, it would upset
    // the next JNI call on this thread, so the helpers must have cleared it.
    EXPECT_FALSE(mainEnv()->ExceptionCheck());
}

TEST_F(BareHostJvmTest, MissingAdMethodsAnswerNotFoundAndThePresentOnesStillWork) {
    EXPECT_FALSE(AdsInterface::isShow());
    EXPECT_FALSE(RewardAdsInterface::isReady()) << "a method of another signature";
    EXPECT_FALSE(RewardAdsInterface::isRewardReady());
    EXPECT_EQ(RewardAdsInterface::getStates(), 0);
    EXPECT_EQ(RewardAdsInterface::getRewardCount(), "");
    RewardAdsInterface::cacheInterstitial();
    RewardAdsInterface::collectReward();
    // Taken before the working methods are called, so that the two groups cannot mix in one
    // record.
    EXPECT_EQ(takeJavaCalls(), "");

    // These run right after a series of failed lookups on the same classes and must still get
    // through.
    EXPECT_TRUE(AdsInterface::isReady());
    AdsInterface::showDirectly();
    EXPECT_EQ(RewardAdsInterface::getRewardType(), "coins");
    EXPECT_EQ(takeJavaCalls(),
              "AdsController.IsReady(Android)\nAdsController.showDirectly()\n"
              "RewardAdsJavaInterface.getRewardType()\n");
}

// Here whole classes are absent, so the class lookup already fails. The void operations have no
// answer to check; that they return, call nothing and leave no exception is the whole test.
TEST_F(BareHostJvmTest, MissingClassesAreNotCalled) {
    EXPECT_FALSE(AdMobInterface::isReady());
    EXPECT_FALSE(AdMobInterface::isShow());
    AdMobInterface::showDirectly();
    EXPECT_FALSE(MopubInterface::isReady());
    MopubInterface::showInterstitial();
    ChartBoostInterface::showInterstitial("Main Menu");
    ChartBoostInterface::cacheInterstitial();
    FlurryHelper::logEvent(FlurryHelper::kEnterGameEvent);
    FlurryHelper::logEvent("Level", {"easy"});
    RateHelper::getInstance()->logEvent();
    EXPECT_EQ(takeJavaCalls(), "");
    EXPECT_FALSE(mainEnv()->ExceptionCheck());
}

TEST_F(BareHostJvmTest, TheSdkBridgeLogsEachEventItCannotFind) {
    OrbSDKUtil* orb = OrbSDKUtil::getInstance();
    orb->TrackEventLogin("player-9");
    orb->TrackEventLevel("3", "hard");
    // A null id must be taken without a crash and logs the same line as a real one.
    orb->TrackEventLogin(nullptr);
    const std::vector<std::string> lines = takeLog();
    const std::vector<std::string> expected = {
        "Store Controller JNI|Can not find function TrackEventLogin",
        "Store Controller JNI|Can not find method TrackEventLevel",
        "Store Controller JNI|Can not find function TrackEventLogin",
    };
    std::vector<std::string> sdkLines;
    for (const std::string& line : lines) {
        // rfind with position 0 matches only at the start, so this keeps the lines with the SDK's
        // tag. Other lines in the log do not affect the comparison, while the number and order of
        // the kept ones do.
        if (line.rfind("Store Controller JNI|", 0) == 0) sdkLines.push_back(line);
    }
    EXPECT_EQ(sdkLines, expected);
    EXPECT_EQ(takeJavaCalls(), "");
}

}  // namespace
