// The host bridge inside a real JVM: the test starts the JDK's VM, which loads the game's
// shared library through stand-in host classes (JNI_OnLoad runs), then calls across in
// both directions. The stand-ins record each call in com.tarnwick.test.CallLog, which
// the test reads back, and answer known values.
#include <gtest/gtest.h>
#include <jni.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "JvmHost.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JniSupport.h"
#include "platform/HostBridge.h"
#include "platform/JniHelpers.h"
#include "runtime/Utils.h"
#include "storage/DBController.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace jvmhost;

using HostBridgeJvmTest = JvmTest;

// ---- the tests --------------------------------------------------------------------

TEST_F(HostBridgeJvmTest, LoadingTheLibraryHandsTheVmToTheEngine) {
    // The library got its VM through JNI_OnLoad, so this compares what it stored then with the VM
    // the test itself started.
    EXPECT_EQ(engine::jni::getJavaVM(), vm());
    EXPECT_TRUE(JniHelpers::hasHost());
}

TEST_F(HostBridgeJvmTest, BridgeCallsReachJavaWithTheirArgumentsAndBringBackItsValues) {
    // One row for each bridge call. The calls are plain function pointers, so the lambdas capture
    // nothing. Numbers are turned into text, and calls that return nothing give an empty string,
    // so that one loop can check them all.
    struct Case {
        const char* name;
        std::string (*call)();
        std::string answer;
        std::string javaCall;
    };
    // Some values are chosen to break a careless conversion. The cache size (5 << 32) + 17 is
    // 21474836497 and would come back as 17 if cut to 32 bits; the uptime 9876543210 doesn't fit
    // in 32 bits either. The display name mixes characters of two, three and four UTF-8 bytes. The
    // four-byte one is a surrogate pair in Java, and JNI's own modified UTF-8 writes it
    // differently, so it survives only a real conversion.
    const Case cases[] = {
        {"getDeviceId", [] { return HostBridge::getDeviceId(); }, "java-device-7f3a",
         "reelhavenBridge.getDeviceId()"},
        {"getCacheAvailableSize",
         [] { return std::to_string(HostBridge::getCacheAvailableSize()); },
         std::to_string((int64_t{5} << 32) + 17), "reelhavenBridge.getCacheAvailableSize()"},
        {"getSysUpTime", [] { return std::to_string(HostBridge::getSysUpTime()); }, "9876543210",
         "reelhavenBridge.getSysUpTime()"},
        {"getDPI", [] { return std::to_string(HostBridge::getDPI()); }, "420",
         "reelhavenBridge.getDPI()"},
        {"getPlatformName", [] { return HostBridge::getPlatformName(); }, "amazon",
         "reelhavenBridge.getPlatformName()"},
        {"getDeviceLanguage", [] { return HostBridge::getDeviceLanguage(); }, "de_AT",
         "reelhavenBridge.getDeviceLanguage()"},
        {"getAppHttplink", [] { return HostBridge::getAppHttplink(); }, "https://apps.example/ws",
         "reelhavenBridge.getAppHttplink()"},
        {"getAppDisplayName", [] { return HostBridge::getAppDisplayName(); },
         "W\xC3\xB6rter \xE2\x9C\x93 \xF0\x9F\x8E\x89", "reelhavenBridge.getAppDisplayName()"},
        {"launchRate",
         [] {
             HostBridge::launchRate();
             return std::string();
         },
         "", "reelhavenBridge.launchRate()"},
        {"openAppLink",
         [] {
             HostBridge::openAppLink();
             return std::string();
         },
         "", "reelhavenBridge.openAppLink()"},
        {"openURL",
         [] {
             HostBridge::openURL("https://x.example/?q=1&w=\xC3\xBC");
             return std::string();
         },
         "", "reelhavenBridge.openURL(https://x.example/?q=1&w=\xC3\xBC)"},
        {"IsFileExist yes", [] { return std::to_string(HostBridge::IsFileExist("common/bg.png")); },
         "1", "reelhavenBridge.IsFileExist(common/bg.png)"},
        {"IsFileExist no", [] { return std::to_string(HostBridge::IsFileExist("notes.txt")); }, "0",
         "reelhavenBridge.IsFileExist(notes.txt)"},
        {"scheduleNotification",
         [] {
             HostBridge::scheduleNotification(3, "Daily puzzle", "Come back \xF0\x9F\x8E\x89",
                                              3600);
             return std::string();
         },
         "",
         "LocalNotification.scheduleNotification(3, Daily puzzle, Come back \xF0\x9F\x8E\x89, "
         "3600)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.call(), c.answer) << c.name;
        // Taking the calls also empties the log, so each row must have made exactly one Java call,
        // with these arguments in this order.
        EXPECT_EQ(takeJavaCalls(), c.javaCall + "\n") << c.name;
    }
}

TEST_F(HostBridgeJvmTest, AdAndAnalyticsCallsPassTheirArgumentsInOrder) {
    EXPECT_TRUE(
        JniHelpers::callStaticVoidMethod("com/tarnwick/ads/AdsController", "cacheInterstitial"));
    EXPECT_EQ(
        JniHelpers::callStaticIntMethod("com/tarnwick/ads/AdsController", "IsReady", "Android"), 1);
    EXPECT_EQ(JniHelpers::callStaticIntMethod("com/tarnwick/ads/AdsController", "IsReady", ""), 0);
    EXPECT_EQ(JniHelpers::callStaticStringMethod("com/tarnwick/ads/RewardAdsJavaInterface",
                                                 "getRewardType"),
              "coins");
    EXPECT_TRUE(JniHelpers::callStaticVoidMethod("com/tarnwick/flurry/FlurryHelper", "logEvent",
                                                 std::string("Enter Game")));
    // A vector of strings arrives in Java as a String array. The empty last element must be kept,
    // which is why the log shows a comma and a space before the closing bracket.
    EXPECT_TRUE(
        JniHelpers::callStaticVoidMethod("com/tarnwick/flurry/FlurryHelper", "logEvent", "Level",
                                         std::vector<std::string>{"easy", "\xE2\x9C\x93", ""}));
    // An empty vector must arrive as an array of length zero, logged as [], and not as null.
    EXPECT_TRUE(JniHelpers::callStaticVoidMethod("com/tarnwick/flurry/FlurryHelper", "logEvent",
                                                 "Empty", std::vector<std::string>{}));
    EXPECT_EQ(takeJavaCalls(),
              "AdsController.cacheInterstitial()\n"
              "AdsController.IsReady(Android)\n"
              "AdsController.IsReady()\n"
              "RewardAdsJavaInterface.getRewardType()\n"
              "FlurryHelper.logEvent(Enter Game)\n"
              "FlurryHelper.logEvent(Level, [easy, \xE2\x9C\x93, ])\n"
              "FlurryHelper.logEvent(Empty, [])\n");
}

TEST_F(HostBridgeJvmTest, AJavaExceptionIsLoggedAndClearedAndTheNextCallWorks) {
    // Pairs a Java method that is made to throw with the bridge call that reaches it and the value
    // C++ must see instead: 0 for a number, an empty string for text.
    struct Case {
        const char* javaMethod;
        std::string (*call)();
        std::string answerAfterThrow;
    };
    const Case cases[] = {
        {"reelhavenBridge.getDPI", [] { return std::to_string(HostBridge::getDPI()); }, "0"},
        {"reelhavenBridge.getDeviceId", [] { return HostBridge::getDeviceId(); }, ""},
        {"reelhavenBridge.getSysUpTime", [] { return std::to_string(HostBridge::getSysUpTime()); },
         "0"},
        {"reelhavenBridge.openURL",
         [] {
             HostBridge::openURL("u");
             return std::string();
         },
         ""},
        {"LocalNotification.scheduleNotification",
         [] {
             HostBridge::scheduleNotification(1, "t", "m", 2);
             return std::string();
         },
         ""},
    };
    for (const Case& c : cases) {
        throwOnNextCallOf(c.javaMethod);
        // Empties the log first, so that the exception line found below can only come from this
        // call.
        takeLog();
        EXPECT_EQ(c.call(), c.answerAfterThrow) << c.javaMethod;
        EXPECT_TRUE(logged(takeLog(), "REELHAVEN3 JNI|HAS EXCEPTION")) << c.javaMethod;
        // An exception left pending would make most further JNI calls on this thread invalid, so
        // the bridge must have cleared it before returning.
        EXPECT_FALSE(mainEnv()->ExceptionCheck()) << c.javaMethod;
        takeJavaCalls();
    }
    // getDPI was the first method made to throw; it answers normally again, so the throw was good
    // for one call only.
    EXPECT_EQ(HostBridge::getDPI(), 420);
}

// What the stand-in host answers for the device id; null plays a host that has none.
void setHostDeviceId(const char* id) {
    JNIEnv* env = mainEnv();
    jclass bridge = hostClass(env, "com.tarnwick.reverse.reelhavenBridge");
    jfieldID field = env->GetStaticFieldID(bridge, "deviceId", "Ljava/lang/String;");
    // A null id stays a null reference, which SetStaticObjectField stores as Java's null. The
    // field is static and keeps its value until it is set again, so a test that changes it must
    // put the old id back.
    jstring value = id ? env->NewStringUTF(id) : nullptr;
    env->SetStaticObjectField(bridge, field, value);
    // This thread doesn't return to Java between calls, so local references would pile up unless
    // they are deleted by hand.
    if (value) env->DeleteLocalRef(value);
    env->DeleteLocalRef(bridge);
}

// The id keys the records: a host without one must not get them stored in clear. The
// machine's id is the one its device-id file in the writable directory keeps, written
// here so that every run keys the records alike and reads them back under that id.
TEST_F(HostBridgeJvmTest, WithoutAnIdFromTheHostTheRecordsAreKeyedByTheMachineId) {
    const std::string machineId = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";
    TempDir dir;
    // The file ends in a newline, but the id is expected without it, so reading has to trim it.
    dir.write("device-id", machineId + "\n");
    auto* files = engine::FileUtils::getInstance();
    const std::string previous = files->getWritablePath();
    // The writable directory belongs to a shared object that outlives the test, so the earlier
    // path is kept and restored at the end.
    files->setWritablePath(dir.path());
    const std::string records = "[[{\"star\": 5, \"time\": 12}]]";
    // A host can lack an id in two ways, null or empty, and both must lead to the machine's id.
    // The cast gives both list elements the same type, which a bare nullptr beside a string
    // literal would not. The second round opens the file the first one wrote, so it also needs the
    // same key again.
    for (const char* answer : {static_cast<const char*>(nullptr), ""}) {
        SCOPED_TRACE(answer ? "empty" : "null");
        setHostDeviceId(answer);
        const std::string id = Utils::getUDID();
        EXPECT_EQ(id, machineId);
        EXPECT_EQ(HostBridge::getMachineDeviceId(), machineId);
        {
            // The inner scope closes the database before its raw bytes are read below.
            DBController db(dir / "data.db", id);
            EXPECT_TRUE(db.isEnciphered());
            EXPECT_TRUE(db.updateGameData(records));
        }
        std::ifstream in(dir / "data.db", std::ios::binary);
        // The parentheses around the first iterator keep this from being parsed as a function
        // declaration.
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        EXPECT_FALSE(bytes.empty());
        // An unenciphered SQLite file begins with this text, and its records would hold the member
        // name "star" in clear. Finding neither shows that both the header and the content are
        // enciphered.
        EXPECT_EQ(bytes.find("SQLite format 3"), std::string::npos);
        EXPECT_EQ(bytes.find("star"), std::string::npos);
        std::string stored;
        // Opened with the known machine id rather than the value getUDID() returned, so that
        // reading succeeds only if the records were really keyed by that id.
        DBController reader(dir / "data.db", machineId);
        EXPECT_TRUE(reader.readGameData(stored));
        EXPECT_EQ(stored, records) << "read back under the machine's id";
    }
    setHostDeviceId("java-device-7f3a");
    // The device-id file is still there, so this shows that an id from the host takes precedence
    // over the machine's.
    EXPECT_EQ(Utils::getUDID(), "java-device-7f3a");
    takeJavaCalls();
    takeLog();
    files->setWritablePath(previous);
}

TEST_F(HostBridgeJvmTest, IsNewPlayerAnswersFromTheDatabaseFile) {
    TempDir dir;
    const std::string& pattern = dir.path();
    ASSERT_FALSE(pattern.empty());
    auto* files = engine::FileUtils::getInstance();
    std::string previous = files->getWritablePath();
    files->setWritablePath(pattern);

    // This call goes the other way, from a Java class into native code, which looks for data.db in
    // the writable directory. That directory is still empty, so the player counts as new.
    EXPECT_TRUE(callStaticBoolean("com.tarnwick.util.CPPInterface", "isNewPlayer"));
    // The temporary stream closes at the end of this statement, so the file exists before the next
    // call. One letter is no database, so the answer depends on the file being there and not on
    // its content.
    std::ofstream(fs::path(pattern) / "data.db") << "x";
    EXPECT_FALSE(callStaticBoolean("com.tarnwick.util.CPPInterface", "isNewPlayer"));
    // Each of the two calls logs one line, whatever it answers.
    EXPECT_EQ(takeLog(),
              (std::vector<std::string>{"ReelHaven Bridge JNI|", "ReelHaven Bridge JNI|"}));

    files->setWritablePath(previous);
}

TEST_F(HostBridgeJvmTest, TheOtherNativesOnlyLogTheirLine) {
    callStaticVoid("com.tarnwick.irate.RateInterface", "getRateGift");
    callStaticVoid("com.tarnwick.localnotification.LocalNotification",
                   "scheduleNotificationToLogicMan");
    // Comparing the whole log shows that each native wrote its own line and nothing else, in the
    // order of the calls.
    EXPECT_EQ(takeLog(),
              (std::vector<std::string>{"ReelHaven Bridge JNI|",
                                        "LocalNotification_scheduleNotificationToLogicMan JNI|"}));
}

TEST_F(HostBridgeJvmTest, ANativeThreadIsAttachedAndFindsHostClassesThroughTheCachedLoader) {
    std::string deviceId;
    // These start out as the opposite of what is expected, so values the worker never filled in
    // would fail the checks below.
    int dpi = -1;
    bool systemLoaderSeesHostClass = true;
    std::atomic<bool> attachedBefore{true};
    std::thread worker([&] {
        void* env = nullptr;
        // GetEnv only asks and doesn't attach the thread. It has to come before the first bridge
        // call, because that call attaches it.
        attachedBefore = vm()->GetEnv(&env, JNI_VERSION_1_6) == JNI_OK;
        deviceId = HostBridge::getDeviceId();
        dpi = HostBridge::getDPI();
        JniHelpers::callStaticVoidMethod("com/tarnwick/flurry/FlurryHelper", "logEvent",
                                         std::string("from worker"));
        // Plain FindClass on this thread sees only the system classes: the host class is
        // reachable through the cached loader alone.
        JNIEnv* workerEnv = engine::jni::getEnv();
        jclass direct = workerEnv->FindClass("com/tarnwick/reverse/reelhavenBridge");
        systemLoaderSeesHostClass = direct != nullptr;
        // A failed FindClass leaves an exception pending, which must be cleared before this thread
        // makes further JNI calls.
        workerEnv->ExceptionClear();
        if (direct) workerEnv->DeleteLocalRef(direct);
    });
    // The strings and numbers the worker writes are plain variables; joining it first is what
    // makes reading them here free of a race.
    worker.join();

    EXPECT_FALSE(attachedBefore) << "the worker starts unattached";
    EXPECT_FALSE(systemLoaderSeesHostClass);
    EXPECT_EQ(deviceId, "java-device-7f3a");
    EXPECT_EQ(dpi, 420);
    // The worker's three bridge calls appear in order, and the direct FindClass adds no entry of
    // its own.
    EXPECT_EQ(takeJavaCalls(),
              "reelhavenBridge.getDeviceId()\nreelhavenBridge.getDPI()\n"
              "FlurryHelper.logEvent(from worker)\n");
}

}  // namespace
