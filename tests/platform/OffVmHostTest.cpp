// Without a Java VM the host calls go to the installed off-VM host, described by class,
// method, signature and arguments, and bring back its answer; a call it does not know,
// or any call with no off-VM host installed, takes the not-found result.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/AdsInterface.h"
#include "platform/FlurryHelper.h"
#include "platform/HostBridge.h"
#include "platform/JniHelpers.h"
#include "platform/OffVmHost.h"
#include "platform/RewardAdsInterface.h"

namespace {

// Answers IsReady with 1, getRewardType with "gems", getStates with 3, isRewardReady
// as unknown (with a stray number); records every call.
class RecordingHost : public OffVmHost {
public:
    HostAnswer call(const HostCall& call) override {
        calls.push_back(call);
        if (call.methodName == "IsReady") return HostAnswer::withNumber(1);
        if (call.methodName == "getRewardType") return HostAnswer::withText("gems");
        if (call.methodName == "getStates") return HostAnswer::withNumber(3);
        if (call.methodName == "isRewardReady") return HostAnswer{false, 9, "ignored"};
        return HostAnswer::done();
    }
    std::vector<HostCall> calls;
};

class OffVmHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(JniHelpers::hasHost());
        JniHelpers::setOffVmHost(&host);
    }
    void TearDown() override { JniHelpers::setOffVmHost(nullptr); }

    RecordingHost host;
};

TEST_F(OffVmHostTest, CallsAreDescribedWithTheirClassMethodSignatureAndArguments) {
    EXPECT_TRUE(AdsInterface::isReady());
    FlurryHelper::logEvent("Level", {"easy", ""});
    HostBridge::scheduleNotification(3, "Daily", "Come back", 3600);
    ASSERT_EQ(host.calls.size(), 3u);

    EXPECT_EQ(host.calls[0].className, "com/tarnwick/ads/AdsController");
    EXPECT_EQ(host.calls[0].methodName, "IsReady");
    EXPECT_EQ(host.calls[0].signature, "(Ljava/lang/String;)I");
    EXPECT_EQ(host.calls[0].arguments, std::vector<std::string>{"Android"});
    EXPECT_FALSE(host.calls[0].hasStringArray);

    EXPECT_EQ(host.calls[1].signature, "(Ljava/lang/String;[Ljava/lang/String;)V");
    EXPECT_EQ(host.calls[1].arguments, std::vector<std::string>{"Level"});
    EXPECT_TRUE(host.calls[1].hasStringArray);
    EXPECT_EQ(host.calls[1].stringArray, (std::vector<std::string>{"easy", ""}));

    EXPECT_EQ(host.calls[2].arguments,
              (std::vector<std::string>{"3", "Daily", "Come back", "3600"}));
}

TEST_F(OffVmHostTest, AnswersComeBackAndAnUnknownCallAnswersNothing) {
    EXPECT_EQ(RewardAdsInterface::getRewardType(), "gems");
    EXPECT_EQ(RewardAdsInterface::getStates(), 3);
    EXPECT_TRUE(JniHelpers::callStaticVoidMethod("com/tarnwick/ads/AdsController", "showDirectly"));
    EXPECT_FALSE(RewardAdsInterface::isRewardReady())
        << "found = false is not found, whatever else the answer holds";
}

TEST(OffVmHostAbsentTest, WithoutAnOffVmHostEveryCallIsNotFound) {
    ASSERT_EQ(JniHelpers::getOffVmHost(), nullptr);
    EXPECT_FALSE(AdsInterface::isReady());
    EXPECT_EQ(RewardAdsInterface::getRewardType(), "");
    EXPECT_FALSE(
        JniHelpers::callStaticVoidMethod("com/tarnwick/ads/AdsController", "showDirectly"));
    EXPECT_EQ(JniHelpers::callStaticLongMethod("com/tarnwick/reverse/reelhavenBridge", "x"), 0);
}

}  // namespace
