// The host bridge with no Java VM (desktop and headless hosts): device facts from the
// machine, the not-found result for everything else, and one log line saying why.
#include "platform/HostBridge.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/platform/JniSupport.h"
#include "engine/platform/Log.h"
#include "platform/JniHelpers.h"
#include "platform/MachineHostFacts.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Filled by captureLine and not cleared here. Only the last test installs that sink, so its exact
// count of one line holds.
std::vector<std::string> g_lines;

void captureLine(engine::LogLevel, const char* tag, const char* message) {
    g_lines.push_back(std::string(tag) + "|" + message);
}

class HostBridgeMachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT in SetUp keeps the test body from running, so no expectation here is
        // ever checked against a live VM.
        ASSERT_EQ(engine::jni::getJavaVM(), nullptr);
        ASSERT_FALSE(dir.empty());
        files->setWritablePath(dir);
    }
    // Runs after each test, including those that installed no sink, so that captureLine does not
    // stay behind as the log's target.
    void TearDown() override { engine::setLogSink(nullptr); }

    engine::FileUtils* files = engine::FileUtils::getInstance();
    TempDir tempDir;
    // Members are initialised in the order they are declared, so dir has to stay below tempDir,
    // whose path it copies.
    const std::string dir = tempDir.path();
};

TEST_F(HostBridgeMachineTest, DeviceIdIsKeptInTheWritableDirectory) {
    std::string id = HostBridge::getDeviceId();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(HostBridge::getDeviceId(), id);
    // Asks for the id by way of the directory alone, without HostBridge, so an id that HostBridge
    // merely remembered in memory would not pass.
    EXPECT_EQ(MachineHostFacts::deviceId(files->getWritablePath()), id)
        << "a later run reads the same id back from the file";
}

TEST_F(HostBridgeMachineTest, DeviceFactsComeFromTheMachine) {
    int64_t before = HostBridge::getSysUpTime();
    EXPECT_GT(before, 0);
    EXPECT_GE(HostBridge::getSysUpTime(), before);
    EXPECT_GT(HostBridge::getCacheAvailableSize(), 0);

    EXPECT_EQ(HostBridge::getDPI(), 160);
    HostBridge::setMachineDPI(326);
    EXPECT_EQ(HostBridge::getDPI(), 326);
    // The value set above outlasts the test, so it goes back to the 160 that the first DPI check
    // expects.
    HostBridge::setMachineDPI(160);
}

// The sink is installed before the first of these calls, because the one line they produce
// together comes with the first of them.
TEST_F(HostBridgeMachineTest, EveryOtherCallTakesTheNotFoundResultAndTheFirstSaysWhy) {
    engine::setLogSink(captureLine);
    EXPECT_EQ(HostBridge::getPlatformName(), "");
    EXPECT_EQ(HostBridge::getAppHttplink(), "");
    EXPECT_EQ(HostBridge::getAppDisplayName(), "");
    EXPECT_EQ(HostBridge::IsFileExist("common/bg.png"), 0);
    HostBridge::launchRate();
    HostBridge::openAppLink();
    HostBridge::openURL("https://example.test");
    HostBridge::scheduleNotification(1, "title", "message", 60);
    EXPECT_FALSE(
        JniHelpers::callStaticVoidMethod("com/tarnwick/ads/AdsController", "showInterstitial"));
    EXPECT_EQ(
        JniHelpers::callStaticIntMethod("com/tarnwick/ads/RewardAdsJavaInterface", "getStates"), 0);
    EXPECT_EQ(
        JniHelpers::callStaticLongMethod("com/tarnwick/reverse/reelhavenBridge", "getSysUpTime"),
        0);

    // The device facts above never ask Java, so this is the program's first host call.
    ASSERT_EQ(g_lines.size(), 1u);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // The rest of the message is free to change. The bar is the one captureLine puts between tag
    // and message.
    EXPECT_EQ(g_lines[0].rfind("REELHAVEN3 JNI|no Java host", 0), 0u) << g_lines[0];
}

}  // namespace
