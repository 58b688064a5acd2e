// The ads, analytics and rating faces inside a real JVM: every operation reaches its Java
// method on its class with its constant arguments and brings back the host's answer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "JvmHost.h"
#include "platform/AdNetworkInterfaces.h"
#include "platform/AdsInterface.h"
#include "platform/FlurryHelper.h"
#include "platform/OrbSDKUtil.h"
#include "platform/RateHelper.h"
#include "platform/RewardAdsInterface.h"

namespace {

using namespace jvmhost;

using AdsInterfacesJvmTest = JvmTest;

struct Case {
    const char* name;
    std::function<std::string()> call;
    // What `call` must return, as text: "true" for a boolean, "1" for a number, "" for a void
    // operation.
    std::string answer;
    // The full record expected from the host, one line per call with its arguments. Empty means
    // that the operation must not reach Java at all.
    std::string javaCalls;
};

std::string flag(bool value) {
    return value ? "true" : "false";
}

// Runs a void operation; its answer is "".
std::function<std::string()> done(std::function<void()> operation) {
    // Holds a copy of the operation, because the row runs only later, in expectCases.
    return [operation] {
        operation();
        return std::string();
    };
}

void expectCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        // The call has to come before takeJavaCalls(), which then returns what this row caused and
        // leaves nothing for the next. The row's name in the message tells which one failed.
        EXPECT_EQ(c.call(), c.answer) << c.name;
        EXPECT_EQ(takeJavaCalls(), c.javaCalls) << c.name;
    }
}

// The argument "Android" in the expected lines comes from the native side, as the callers pass
// none. Method names must match to the letter: AdsController has IsReady where
// RewardAdsJavaInterface has isReady. The reward count is text ("25"), while getStates is a number
// and is converted here.
TEST_F(AdsInterfacesJvmTest, InterstitialAndRewardCallsReachTheirJavaMethods) {
    expectCases({
        {"cacheInterstitial", done(AdsInterface::cacheInterstitial), "",
         "AdsController.cacheInterstitial()\n"},
        {"showInterstitial", done(AdsInterface::showInterstitial), "",
         "AdsController.showInterstitial()\n"},
        {"showDirectly", done(AdsInterface::showDirectly), "", "AdsController.showDirectly()\n"},
        {"isReady", [] { return flag(AdsInterface::isReady()); }, "true",
         "AdsController.IsReady(Android)\n"},
        {"isShow", [] { return flag(AdsInterface::isShow()); }, "true",
         "AdsController.IsShow(Android)\n"},
        {"reward cacheInterstitial", done(RewardAdsInterface::cacheInterstitial), "",
         "RewardAdsJavaInterface.cacheInterstitial()\n"},
        {"reward showInterstitial", done(RewardAdsInterface::showInterstitial), "",
         "RewardAdsJavaInterface.showInterstitial()\n"},
        {"reward isReady", [] { return flag(RewardAdsInterface::isReady()); }, "true",
         "RewardAdsJavaInterface.isReady(Android)\n"},
        {"reward isRewardReady", [] { return flag(RewardAdsInterface::isRewardReady()); }, "true",
         "RewardAdsJavaInterface.isRewardReady(Android)\n"},
        {"getRewardType", [] { return RewardAdsInterface::getRewardType(); }, "coins",
         "RewardAdsJavaInterface.getRewardType()\n"},
        {"getRewardCount", [] { return RewardAdsInterface::getRewardCount(); }, "25",
         "RewardAdsJavaInterface.getRewardCount()\n"},
        {"collectReward", done(RewardAdsInterface::collectReward), "",
         "RewardAdsJavaInterface.collectReward()\n"},
        {"getStates", [] { return std::to_string(RewardAdsInterface::getStates()); }, "1",
         "RewardAdsJavaInterface.getStates()\n"},
    });
}

// The networks differ in small ways that the rows pin down: AdMob's IsReady and IsShow get
// "Android", Mopub's get no argument, and ChartBoost's startSession calls nothing. The other
// ChartBoost operations sit in lambdas because they are used both with and without a location, and
// the bare function name could not stand for the form without one.
TEST_F(AdsInterfacesJvmTest, TheFurtherNetworksCallTheirOwnHelpers) {
    expectCases({
        {"AdMob showInterstitial", done(AdMobInterface::showInterstitial), "",
         "AdMobHelper.showInterstitial()\n"},
        {"AdMob cacheInterstitial", done(AdMobInterface::cacheInterstitial), "",
         "AdMobHelper.cacheInterstitial()\n"},
        {"AdMob showDirectly", done(AdMobInterface::showDirectly), "",
         "AdMobHelper.showDirectly()\n"},
        {"AdMob isReady", [] { return flag(AdMobInterface::isReady()); }, "true",
         "AdMobHelper.IsReady(Android)\n"},
        {"AdMob isShow", [] { return flag(AdMobInterface::isShow()); }, "true",
         "AdMobHelper.IsShow(Android)\n"},
        {"Mopub showInterstitial", done(MopubInterface::showInterstitial), "",
         "MopubHelper.showInterstitial()\n"},
        {"Mopub cacheInterstitial", done(MopubInterface::cacheInterstitial), "",
         "MopubHelper.cacheInterstitial()\n"},
        {"Mopub isReady", [] { return flag(MopubInterface::isReady()); }, "true",
         "MopubHelper.IsReady()\n"},
        {"Mopub isShow", [] { return flag(MopubInterface::isShow()); }, "true",
         "MopubHelper.IsShow()\n"},
        {"ChartBoost startSession", done(ChartBoostInterface::startSession), "", ""},
        {"ChartBoost showInterstitial", done([] { ChartBoostInterface::showInterstitial(); }), "",
         "ChartBoostHelper.showInterstitial()\n"},
        {"ChartBoost showInterstitial at",
         done([] { ChartBoostInterface::showInterstitial("Level Complete"); }), "",
         "ChartBoostHelper.showInterstitial(Level Complete)\n"},
        {"ChartBoost cacheInterstitial", done([] { ChartBoostInterface::cacheInterstitial(); }), "",
         "ChartBoostHelper.cacheInterstitial()\n"},
        {"ChartBoost cacheInterstitial at",
         done([] { ChartBoostInterface::cacheInterstitial("Main Menu"); }), "",
         "ChartBoostHelper.cacheInterstitial(Main Menu)\n"},
    });
}

TEST_F(AdsInterfacesJvmTest, AnalyticsAndRatingReachTheHost) {
    // Fetched once and captured by pointer in the rows below, which all act on the same object.
    OrbSDKUtil* orb = OrbSDKUtil::getInstance();
    expectCases({
        {"startSession", done(FlurryHelper::startSession), "", ""},
        {"logEvent", done([] { FlurryHelper::logEvent(FlurryHelper::kEnterGameEvent); }), "",
         "FlurryHelper.logEvent(Enter Game)\n"},
        {"logEvent with parameters", done([] {
             // Covers an ordinary string, a three-byte UTF-8 character and an empty string. The
             // empty one must survive as an element of its own, which shows as the trailing ", "
             // in "[easy, \xE2\x9C\x93, ]".
             FlurryHelper::logEvent("Level", {"easy", "\xE2\x9C\x93", ""});
         }),
         "", "FlurryHelper.logEvent(Level, [easy, \xE2\x9C\x93, ])\n"},
        {"RateHelper init", done([] { RateHelper::getInstance()->init(3, 1, 0.5f, 0.5f, true); }),
         "", ""},
        {"RateHelper logEvent", done([] { RateHelper::getInstance()->logEvent(); }), "",
         "reelhavenBridge.launchRate()\n"},
        {"TrackEventLogin", done([orb] { orb->TrackEventLogin("player-9"); }), "",
         "OrbSDKJNIBridge.TrackEventLogin(player-9)\n"},
        {"TrackEventLevel", done([orb] { orb->TrackEventLevel("3", "hard"); }), "",
         "OrbSDKJNIBridge.TrackEventLevel(3, hard)\n"},
        {"TrackEventLaunch", done([orb] { orb->TrackEventLaunch(); }), "", ""},
        {"TrackEvent", done([orb] {
             // Reaches no Java method, unlike the login and level events, so its row expects an
             // empty record.
             orb->TrackEvent("win", {{"stars", "5"}});
         }),
         "", ""},
        {"ShowRewardVideo", [orb] { return flag(orb->ShowRewardVideo()); }, "false", ""},
    });
    // Checked after all rows, so a single failed lookup in any of them would show here.
    EXPECT_EQ(takeLog(), std::vector<std::string>{}) << "found methods log nothing";
}

TEST_F(AdsInterfacesJvmTest, TheSdkInterfaceIsTheAndroidVariantForTheProcess) {
    OrbSDKUtil* orb = OrbSDKUtil::getInstance();
    // The same pointer again: the object is shared by the whole process, not made per call.
    EXPECT_EQ(OrbSDKUtil::getInstance(), orb);
    EXPECT_NE(dynamic_cast<OrbSDKUtilAndroid*>(orb), nullptr);
    // Joining the four answers checks in one go that each of them is empty, since one non-empty
    // part would make the sum non-empty.
    EXPECT_EQ(orb->GetUniqueUserId() + orb->GetOSType() + orb->GetOSVersion() + orb->GetLanguage(),
              "");
    // Built directly, because getInstance() gives the Android variant here. Its fixed texts make
    // it easy to tell from that variant, whose getters answer "".
    OrbSDKUtilEmpty empty;
    EXPECT_EQ(empty.GetUniqueUserId(), "faked_unique_userid_empty");
    EXPECT_EQ(empty.GetOSType(), "Fake OS");
    EXPECT_EQ(empty.GetOSVersion(), "Fake OS version");
    EXPECT_EQ(empty.GetLanguage(), "Fake Language");
    empty.TrackEventLogin("x");
    empty.TrackEventLevel("1", "2");
    EXPECT_FALSE(empty.ShowRewardVideo());
    // Covers both tracking calls and the reward video above, as the record has not been taken
    // since they ran.
    EXPECT_EQ(takeJavaCalls(), "") << "the empty variant calls nobody";
}

}  // namespace
