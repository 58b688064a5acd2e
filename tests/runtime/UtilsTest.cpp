// Utils strings, time arithmetic across local midnight, the server table built from the
// deployment settings, and scrambled data files.
#include "LocalZone.h"
#include "runtime/DeploymentSettings.h"
#include "runtime/Rc4.h"
#include "runtime/Time.h"
#include "runtime/Utils.h"
#include "support/TempDir.h"

#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "platform/HostBridge.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>

namespace {

// Brackets each piece so that empty ones stay visible: the pieces "" and "a" give "<>|<a>". No
// pieces at all give "", while a single empty piece would give "<>".
std::string joined(const std::vector<std::string>& pieces) {
    std::string out;
    for (size_t i = 0; i < pieces.size(); ++i) {
        out += (i ? "|" : "") + std::string("<") + pieces[i] + ">";
    }
    return out;
}

// Takes the text by value, so the table can pass literals and the trim function still has a string
// of its own to modify. Returning s, not the result, shows the change made in place.
std::string trimmed(std::string s, std::string& (*trim)(std::string&)) {
    std::string& result = trim(s);
    EXPECT_EQ(&result, &s);  // trims in place and returns its argument
    return s;
}

TEST(UtilsStringTest, TableOfCases) {
    // The bytes include a zero, so the length and not a terminator must decide where the output
    // ends, and small values must keep both digits.
    const unsigned char bytes[] = {0x00, 0xAB, 0xFF};
    struct Case {
        const char* what;
        // Called only in the loop below, so a failure is reported with its row's label.
        std::function<std::string()> actual;
        std::string expected;
    };
    // Replaced text is not searched again: "aaa" with a to aa gives six letters, where a rescan
    // would never end. An empty pattern changes nothing. Splitting keeps empty pieces at the start
    // and in the middle but drops one after a trailing separator, so "a;b;" gives two pieces and
    // ";a" gives two as well. An empty input gives none.
    const Case cases[] = {
        {"ltrim", [] { return trimmed(" \t\n a b \r\v\f", &Utils::ltrim); }, "a b \r\v\f"},
        {"rtrim", [] { return trimmed(" \t a b \r\n", &Utils::rtrim); }, " \t a b"},
        {"trim", [] { return trimmed("\n a b \t", &Utils::trim); }, "a b"},
        {"trim all blank", [] { return trimmed(" \t\n ", &Utils::trim); }, ""},
        {"trim empty", [] { return trimmed("", &Utils::trim); }, ""},
        {"replace growing", [] { return Utils::replaceAll("aaa", "a", "aa"); }, "aaaaaa"},
        {"replace shrinking", [] { return Utils::replaceAll("a--b--c", "--", "-"); }, "a-b-c"},
        {"replace absent", [] { return Utils::replaceAll("abc", "x", "y"); }, "abc"},
        {"replace by nothing", [] { return Utils::replaceAll("a.b.c", ".", ""); }, "abc"},
        {"replace empty pattern", [] { return Utils::replaceAll("abc", "", "x"); }, "abc"},
        {"split", [] { return joined(Utils::splitString("a,b,c", ",")); }, "<a>|<b>|<c>"},
        {"split no separator", [] { return joined(Utils::splitString("abc", ",")); }, "<abc>"},
        {"split empty", [] { return joined(Utils::splitString("", ",")); }, ""},
        {"split trailing", [] { return joined(Utils::splitString("a;b;", ";")); }, "<a>|<b>"},
        {"split leading", [] { return joined(Utils::splitString(";a", ";")); }, "<>|<a>"},
        {"split inner empty", [] { return joined(Utils::splitString("a;;b", ";")); }, "<a>|<>|<b>"},
        {"split long separator", [] { return joined(Utils::splitString("1::2::3", "::")); },
         "<1>|<2>|<3>"},
        {"hex", [&] { return Utils::ucharToHex(bytes, 3); }, "00abff"},
        {"hex empty", [&] { return Utils::ucharToHex(bytes, 0); }, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.actual(), c.expected) << c.what;
    }
}

TEST(UtilsStringTest, SetStringValueCopiesOrNulls) {
    char* owned = nullptr;
    Utils::setStringValue(owned, "text");
    ASSERT_NE(owned, nullptr);
    EXPECT_STREQ(owned, "text");
    // The copy is made with new[] and belongs to the caller, who has to release it with delete[].
    delete[] owned;
    // The pointer still holds the address just released, so the function must overwrite it without
    // freeing or reading it. Callers therefore release the old value themselves before setting a
    // new one.
    Utils::setStringValue(owned, "");
    EXPECT_EQ(owned, nullptr);

    // Starts at a string literal, which must not be freed either. After the second call it holds
    // an allocated copy, and only that one is deleted.
    const char* borrowed = "not null";
    Utils::setStringValue(borrowed, "");
    EXPECT_EQ(borrowed, nullptr);
    Utils::setStringValue(borrowed, "x");
    EXPECT_STREQ(borrowed, "x");
    delete[] borrowed;
}

TEST(UtilsBitsTest, MaskBitCount) {
    // Bits are counted on the two's complement pattern: -1 has all 32 set and INT32_MIN only the
    // sign bit. 0x0f0f has two groups of four, so 8.
    const std::pair<int32_t, int> cases[] = {{0, 0}, {1, 1}, {0x0f0f, 8}, {-1, 32}, {INT32_MIN, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(Utils::getMaskBitCount(c.first), c.second) << c.first;
    }
}

TEST(UtilsTablesTest, UpdateDirEntriesAreReachableOnlyInsideTheTable) {
    EXPECT_EQ(Utils::getUpdateDirArraySize(), 4);
    EXPECT_EQ(Utils::getUpdateDirEntry(0)->dirName, "blackjack");
    EXPECT_EQ(Utils::getUpdateDirEntry(3)->dirName, "bingo_common");
    // The valid indexes are 0 to 3. Just outside, on either side, the answer is null, so a caller
    // with an unchecked index must test the pointer before using it.
    EXPECT_EQ(Utils::getUpdateDirEntry(-1), nullptr);
    EXPECT_EQ(Utils::getUpdateDirEntry(4), nullptr);
    // Pins a name to its index; an entry inserted or dropped before it would shift the name and
    // fail here.
    EXPECT_STREQ(PROTOCOL_NAMES[26], "/get_ad_controll.php");
    EXPECT_STREQ(PROTOCOL_NAMES[13], "");
}

// Time arithmetic: the wall clock is fixed through the Clock seam; the up-time is the
// real monotonic one, so stamps are expressed relative to it.
class UtilsTimeTest : public ::testing::Test {
protected:
    // One day in milliseconds. It is unsigned, so the signed time sums below cast it first.
    static constexpr uint64_t kDay = 86400000;
    static int64_t upTime() { return Time::getSystemUpTime(); }
};

TEST_F(UtilsTimeTest, TimeoutOnWallClockWhenTheStampHasNoUpTime) {
    const int64_t now = 1719835200000;
    FixedClock clock(now);
    // A second field of 0 means that no up-time was recorded, which leaves the wall clock as the
    // only measure: exactly 5000 ms have passed.
    const TimeStamp fiveSecondsAgo(now - 5000, 0);
    EXPECT_TRUE(Utils::isTimeout(4999, fiveSecondsAgo));
    EXPECT_FALSE(Utils::isTimeout(5000, fiveSecondsAgo));  // equal is not past the limit
    EXPECT_FALSE(Utils::isTimeout(6000, fiveSecondsAgo));
    // A clock set back before the stamp counts as timed out.
    EXPECT_TRUE(Utils::isTimeout(60000, TimeStamp(now + 1000, 0)));
}

TEST_F(UtilsTimeTest, TimeoutOnUpTimeIgnoresWallClockChanges) {
    const int64_t wall = 1719835200000;
    FixedClock clock(wall);
    // Taken 1.5 s ago by the up-time (kept small: a freshly booted machine has little
    // up-time); the wall clock has not moved since.
    const TimeStamp stamp(wall, upTime() - 1500);
    // The fixed wall clock shows no time passed since the stamp, so only the up-time, at least
    // 1500 ms on, can make this true. The hour in the next check leaves ample room for a slow run.
    EXPECT_TRUE(Utils::isTimeout(1000, stamp));
    EXPECT_FALSE(Utils::isTimeout(3600000, stamp));
    // An up-time ahead of now means the device restarted: back to the wall clock.
    const TimeStamp beforeRestart(wall - 1000, upTime() + 3600000);
    // By the wall clock the stamp is exactly 1000 ms old, which lies past 500 and short of 2000.
    EXPECT_TRUE(Utils::isTimeout(500, beforeRestart));
    EXPECT_FALSE(Utils::isTimeout(2000, beforeRestart));
}

// The function counts the local midnights crossed, not the full days elapsed. From 23:59:00 to
// 23:59:30 the count is 0, and at 00:00:01 it is 1 although only 61 seconds have passed. It stays
// 1 up to the last millisecond of that day and is 2 at the end of the next.
TEST_F(UtilsTimeTest, DayCountChangesAtLocalMidnightForEastAndWestZones) {
    struct Case {
        const char* zone;
        int64_t localMidnightUtc;  // a local midnight of that zone, in UTC ms
    };
    const Case cases[] = {
        {"EST5", 1709269200000},   // 2024-03-01 00:00 at UTC-5 is 05:00 UTC
        {"JST-9", 1709218800000},  // 2024-03-01 00:00 at UTC+9 is 15:00 UTC the day before
    };
    for (const Case& c : cases) {
        LocalZone zone(c.zone);
        // No up-time is given, so the count follows the fixed clock, which is moved step by step
        // below.
        const TimeStamp stamp(c.localMidnightUtc - 60000, 0);  // 23:59 local
        FixedClock clock(c.localMidnightUtc - 30000);
        EXPECT_EQ(Utils::timeInUnitInterval(kDay, stamp), 0) << c.zone << " before midnight";
        clock.set(c.localMidnightUtc + 1000);
        EXPECT_EQ(Utils::timeInUnitInterval(kDay, stamp), 1) << c.zone << " after midnight";
        clock.set(c.localMidnightUtc + static_cast<int64_t>(kDay) - 1);
        EXPECT_EQ(Utils::timeInUnitInterval(kDay, stamp), 1) << c.zone << " end of next day";
        clock.set(c.localMidnightUtc + 2 * static_cast<int64_t>(kDay) - 1);
        EXPECT_EQ(Utils::timeInUnitInterval(kDay, stamp), 2) << c.zone << " two days on";
    }
}

TEST_F(UtilsTimeTest, DayCountCarriesTheStampForwardOnUpTime) {
    LocalZone zone("EST5");
    const int64_t midnight = 1709269200000;
    // The stamp: server time one second before local midnight, taken two seconds ago by
    // the up-time. The device clock meanwhile reads a day in the year 2000.
    const TimeStamp stamp(midnight - 1000, upTime() - 2000);
    // The count must not use this clock, which is 24 years behind the stamp. The present is the
    // stamp plus the up-time since it was taken: one second before midnight plus two seconds is
    // one second after it, so one midnight was crossed.
    FixedClock clock(946684800000);
    EXPECT_EQ(Utils::timeInUnitInterval(kDay, stamp), 1);
    // A unit of zero has to be caught before it is used as a divisor.
    EXPECT_EQ(Utils::timeInUnitInterval(0, stamp), 0);  // no unit, no boundaries
}

// Server table and data files from installed deployment settings.
class UtilsSettingsTest : public ::testing::Test {
protected:
    // Each host has a name of its own, and the two keys differ in their last character, so a
    // getter that reads the wrong field fails its comparison.
    void SetUp() override {
        DeploymentSettings s;
        s.resourceHost = "res.test";
        s.phpHost = "php.test";
        s.socialHost = "social.test";
        s.tournamentHost = "tour.test";
        s.blackjackHost = "bj.test";
        s.holdemHost = "holdem.test";
        s.bingoHost = "bingo.test";
        s.requestKey = "0123456789abcdefghijklmnopqr";
        s.responseKey = "0123456789abcdefghijklmnopqrs";
        s.packageName = "com.example.words";
        s.iconUrl = "http://res.test/newslots/icons/icon_152.png";
        DeploymentSettings::install(s);
    }
    // Installed settings are shared by the whole process and would outlast the test, so they are
    // replaced after each one.
    void TearDown() override { DeploymentSettings::reload(); }
};

TEST_F(UtilsSettingsTest, ServerTableJoinsDeploymentHostsWithFixedPortsAndPaths) {
    // The pairs hold references to the strings the getters return, not copies. Only the resource
    // address ends in a slash, so paths are appended to it differently than to the others. Holdem
    // and bingo carry the port 8080, the rest none.
    const std::pair<const std::string&, const char*> cases[] = {
        {Utils::getResServer(), "http://res.test/newslots/"},
        {Utils::getPhpServer(), "http://php.test/newslots"},
        {Utils::getSocialServer(), "http://social.test/SocialServer/protocol"},
        {Utils::getTournamentServer(), "http://tour.test/ReelhavenServer/protocol"},
        {Utils::getBlackjackHttpServer(), "http://bj.test/BlackjackServer/protocol"},
        {Utils::getHoldemHttpServer(), "http://holdem.test:8080/HoldemServer/protocol"},
        {Utils::getBingoHttpServer(), "http://bingo.test:8080/BingoServer/protocol"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.first, c.second);
    }
    EXPECT_EQ(Utils::getOldCacheDiretory(), "/data/data/com.example.words/");
    EXPECT_EQ(Utils::getIconURL(), "http://res.test/newslots/icons/icon_152.png");
    EXPECT_EQ(Utils::getOutKeyFile(), "0123456789abcdefghijklmnopqr");
}

TEST_F(UtilsSettingsTest, HostWithItsOwnPortKeepsItInPlaceOfTheTablePort) {
    // Starts from a copy of the settings installed by SetUp, so the hosts not changed here keep
    // their values; the bingo address below still gets the table's 8080.
    DeploymentSettings local = DeploymentSettings::current();
    local.phpHost = "127.0.0.1:8765";
    local.resourceHost = "127.0.0.1:8765";
    local.holdemHost = "127.0.0.1:9000";
    DeploymentSettings::install(local);
    EXPECT_EQ(Utils::getPhpServer(), "http://127.0.0.1:8765/newslots");
    EXPECT_EQ(Utils::getResServer(), "http://127.0.0.1:8765/newslots/");
    EXPECT_EQ(Utils::getHoldemHttpServer(), "http://127.0.0.1:9000/HoldemServer/protocol");
    EXPECT_EQ(Utils::getBingoHttpServer(), "http://bingo.test:8080/BingoServer/protocol");
}

TEST_F(UtilsSettingsTest, ServerReferencesStayValidWhenSettingsChange) {
    // Kept across the change of settings. The table assigns new text to the same string objects,
    // so a reference taken earlier stays usable and shows the new address.
    const std::string& php = Utils::getPhpServer();
    DeploymentSettings other = DeploymentSettings::current();
    other.phpHost = "moved.test";
    DeploymentSettings::install(other);
    EXPECT_EQ(&Utils::getPhpServer(), &php);
    EXPECT_EQ(php, "http://moved.test/newslots");
    DeploymentSettings::install(DeploymentSettings());
    EXPECT_EQ(Utils::getPhpServer(), "");  // no host, no URL
}

TEST_F(UtilsSettingsTest, ScrambledDataFileIsDecryptedWithTheDataFileKey) {
    TempDir tmp;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string oldWritable = files->getWritablePath();
    files->setWritablePath(tmp.path() + "/");

    // Contains a two-byte UTF-8 character, so bytes above 0x7F have to survive the round trip too.
    const std::string plain = "return { level = 3, name = \"caf\xc3\xa9\" }";
    const std::string key = Utils::getOutKeyFile();
    // RC4 keeps the length, so the output needs as many bytes as the text. The cipher may contain
    // NULs and is therefore handled by size.
    std::string cipher(plain.size(), '\0');
    Rc4State state;
    // RC4 uses the same operation in both directions, so encrypting with the data file key
    // produces what the reader can decrypt. The state advances with each byte, so each text needs
    // a freshly initialised one.
    rc4_init(&state, reinterpret_cast<const uint8_t*>(key.data()), key.size());
    rc4_crypt(&state, reinterpret_cast<const uint8_t*>(plain.data()),
              reinterpret_cast<uint8_t*>(&cipher[0]), plain.size());
    ASSERT_TRUE(Utils::writeToFile(tmp / "scripts/config.lua", cipher));

    // The relative name is found through the writable path set above. The returned text ends in a
    // NUL and belongs to the caller, who frees it with delete[].
    char* text = Utils::readRC4LuaFile("scripts/config.lua");
    EXPECT_EQ(std::string(text), plain);
    delete[] text;

    char* missing = Utils::readRC4LuaFile("scripts/none.lua");
    // A missing file gives an allocated empty string and not null, so the caller can read and free
    // the result the same way in both cases.
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing[0], '\0');
    delete[] missing;
    files->setWritablePath(oldWritable);
}

// Window facts come from the director's GL view, device facts from the host bridge
// (machine answers without a Java host).
class UtilsDeviceTest : public ::testing::Test {
protected:
    // The director is shared and was handed a pointer to this fixture's view. TearDown() runs
    // before the members are destroyed, so the reset drops the pointer while the view still
    // exists. The machine's DPI is shared as well and goes back to 160.
    void TearDown() override {
        engine::Director::getInstance()->reset();
        HostBridge::setMachineDPI(160);
    }
    void useWindow(float width, float height) {
        view.setFrameSize(width, height);
        engine::Director::getInstance()->setOpenGLView(&view);
    }
    engine::GLView view;
};

TEST_F(UtilsDeviceTest, PadIsAnyWindowNarrowerThan14To10) {
    struct Case {
        float width, height;
        bool pad;
    };
    // The ratio is width over height, compared with 1.4: 1024 / 768 is 1.33 and counts as a pad,
    // 1920 / 1080 is 1.78 and does not. An upright window is below 1, so even 1080 x 1920 counts
    // as a pad.
    const Case cases[] = {
        {1024, 768, true}, {1920, 1080, false}, {768, 1024, true}, {1080, 1920, true}};
    for (const Case& c : cases) {
        useWindow(c.width, c.height);
        EXPECT_FLOAT_EQ(Utils::getAspectRatio(), c.width / c.height);
        EXPECT_EQ(Utils::isPad(), c.pad) << c.width << "x" << c.height;
    }
}

TEST_F(UtilsDeviceTest, OpenGLScaleIsFramePixelsPerDesignPoint) {
    view.setFrameSize(1536, 2048);
    // Both axes give the same factor, 1536 / 768 = 2048 / 1024 = 2, so the result does not depend
    // on which one the policy picks.
    view.setDesignResolutionSize(768, 1024, engine::ResolutionPolicy::ShowAll);
    engine::Director::getInstance()->setOpenGLView(&view);
    EXPECT_FLOAT_EQ(Utils::getOpenGLScale(), 2.0f);
}

TEST_F(UtilsDeviceTest, RealSizeUsesTheDpiAndIsZeroWithoutOne) {
    HostBridge::setMachineDPI(320);
    EXPECT_EQ(Utils::getDPI(), 320);
    // 320 pixels at 320 dots per inch are one inch, 25.4 mm.
    EXPECT_FLOAT_EQ(Utils::getRealSizeInMM(320), 25.4f);
    // A DPI of 0 stands for an unknown density; dividing by it would give infinity, so the size is
    // reported as 0.
    HostBridge::setMachineDPI(0);
    EXPECT_FLOAT_EQ(Utils::getRealSizeInMM(320), 0.0f);
}

TEST_F(UtilsDeviceTest, DeviceIdIsStableAndUnknownPlatformIsEmpty) {
    TempDir tmp;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string oldWritable = files->getWritablePath();
    // Points the writable path at the temporary directory before the id is asked for, so that
    // files placed there disappear with the test.
    files->setWritablePath(tmp.path() + "/");
    const std::string id = Utils::getDeviceId();
    EXPECT_FALSE(id.empty());
    // Asks a second time through the other getter, which must give the same id and not a newly
    // made one.
    EXPECT_EQ(Utils::getUDID(), id);
    EXPECT_EQ(Utils::getPlatform(), "");  // no host names a store here
    files->setWritablePath(oldWritable);
}

}  // namespace
