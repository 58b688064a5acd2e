// The message manager against a request API on 127.0.0.1: each of the six activity
// requests goes to base + "/" + application identifier + its script, with the client's
// fields; init keeps the server strings; a failed request changes nothing.
#include "httpserver/LoopbackHttpServer.h"
#include "net/NetMan.h"
#include "net/ProtocolFixtures.h"
#include "net/ProtocolMan.h"
#include "runtime/Thread.h"
#include "runtime/Utils.h"
#include "services/C2SProto.h"
#include "services/MsgMan.h"
#include "support/TempDir.h"

#include "services/MainLoopPump.h"

#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace protocol_fixtures;

namespace {

// Drives a real MsgMan through ProtocolMan and NetMan into a loopback HTTP server, then
// unscrambles and parses the bodies that arrive. The fixture owns the whole chain. SetUp installs
// the test keys, marks the current thread as the main one and points the writable path at a
// temporary directory before the pool starts. Replies and arrivals depend on the main loop being
// pumped, so tests that send wait through arrived(). The other tests look at the manager's
// getters, its URLs, a filled C2SProto or the transport's listener table without waiting for
// traffic.
class MsgManTest : public ::testing::Test {
protected:
    void SetUp() override {
        installTestKeys();
        Thread::recordMainThreadId();
        files_ = engine::FileUtils::getInstance();
        oldWritable_ = files_->getWritablePath();
        files_->setWritablePath(dir_.path() + "/");
        ASSERT_TRUE(pool_.init());
    }
    void TearDown() override {
        // The pool is stopped while the temporary writable path is still in force; the old path
        // comes back afterwards, because FileUtils is shared by the whole process.
        services_support::stopPumping(pool_);
        files_->setWritablePath(oldWritable_);
    }

    // The requests the server has read, once `count` have arrived.
    std::vector<HttpRequest> arrived(size_t count) {
        // The outcome of the wait is not passed on, so a caller must check the size of the
        // returned list before indexing it.
        services_support::pumpUntil([&] { return server_.requestCount() >= count; });
        return server_.requests();
    }

    TempDir dir_;
    engine::FileUtils* files_ = nullptr;
    std::string oldWritable_;
    LoopbackHttpServer server_;
    // Declaration order matters from here: the transport holds a pointer to the pool and the
    // manager one to the transport, so destruction in reverse order takes down each user before
    // what it uses.
    NetMan pool_;
    ProtocolMan transport_{&pool_};
    MsgMan messages_{&transport_};
};

TEST_F(MsgManTest, InitKeepsThePlatformTheUserIdAndTheServerStrings) {
    EXPECT_TRUE(
        messages_.init("amazon", "http://php.test/newslots", "http://t.test/t", "http://b.test/b"));
    EXPECT_EQ(messages_.getPlatform(), "amazon");
    EXPECT_EQ(messages_.getUdid(), Utils::getUDID());
    EXPECT_FALSE(messages_.getUdid().empty());
    EXPECT_EQ(messages_.getPhpServer(), "http://php.test/newslots");
    EXPECT_EQ(messages_.getTournamentServer(), "http://t.test/t");
    EXPECT_EQ(messages_.getBlackjackServer(), "http://b.test/b");
    // The social, holdem and bingo addresses are not arguments of init; they are expected to equal
    // what Utils reports.
    EXPECT_EQ(messages_.getSocialServer(), Utils::getSocialServer());
    EXPECT_EQ(messages_.getHoldemServer(), Utils::getHoldemHttpServer());
    EXPECT_EQ(messages_.getBingoServer(), Utils::getBingoHttpServer());
}

TEST_F(MsgManTest, BeforeInitARequestGoesToTheApplicationPathAlone) {
    // With no server set the base adds nothing, so the URL starts at the slash before the
    // application identifier. Type 14 selects the message activity script.
    EXPECT_EQ(messages_.activityUrl(14), "/reelfox/activity/get_message_activity.php");
}

TEST_F(MsgManTest, EachActivityRequestGoesToItsScriptWithTheClientsFields) {
    struct Case {
        // Holds a pointer to a MsgMan member function; std::function takes the manager as its
        // first argument, which lets one loop send six different requests.
        std::function<void(MsgMan&)> send;
        std::string script;
        int type;
    };
    const Case cases[] = {
        {&MsgMan::getMessageActivityInfo, "/activity/get_message_activity.php", 14},
        {&MsgMan::getAdActivityInfo, "/activity/get_ad_activity.php", 15},
        {&MsgMan::getChallengeActivityInfo, "/activity/get_challenge_activity.php", 16},
        {&MsgMan::getCoreUpdate, "/get_core_update.php", 18},
        {&MsgMan::getDailyLogin, "/activity/get_daily_login.php", 19},
        {&MsgMan::getAdControll, "/get_ad_controll.php", 26},
    };
    messages_.init("google", server_.url("/api"), "", "");
    for (const Case& c : cases) c.send(messages_);

    const std::vector<HttpRequest> requests = arrived(std::size(cases));
    // This must be an ASSERT: the loop below indexes requests by case number and would run past
    // the end if fewer had arrived.
    ASSERT_EQ(requests.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].script);
        EXPECT_EQ(requests[i].method, "POST");
        // Request i is compared with case i, so the test also requires arrival in the order of
        // sending. For the first case the path is /api/reelfox/activity/get_message_activity.php.
        EXPECT_EQ(requests[i].path, "/api/reelfox" + cases[i].script) << "in posting order";
        Json::Value json;
        // The body travels scrambled and has to be undone with the server's side of the test keys
        // before it parses as JSON.
        ASSERT_TRUE(parseJsonText(serverUnscrambled(requests[i].body), json));
        EXPECT_EQ(json["type"].asInt(), cases[i].type);
        EXPECT_EQ(json["version"].asUInt(), Utils::getClientVersion());
        EXPECT_EQ(json["platform"].asString(), "google");
        EXPECT_EQ(json["appname"].asString(), "reelfox");
        EXPECT_EQ(json["account"]["identity"].asString(), "") << "activity requests keep the "
                                                                 "base account empty";
    }
}

TEST_F(MsgManTest, FillBaseInfoSetsTheVersionPlatformAndAccount) {
    messages_.init("google", "", "", "");
    C2SProto proto(6);
    // Unlike the activity requests above, a message filled here carries the device's identity in
    // its account.
    messages_.fillBaseInfo(proto);
    EXPECT_EQ(proto.version, Utils::getClientVersion());
    EXPECT_EQ(proto.platform, "google");
    EXPECT_EQ(proto.account.platform, "google");
    EXPECT_EQ(proto.account.identity, Utils::getUDID());
}

TEST_F(MsgManTest, ListensForTransportErrorsUntilDestroyed) {
    {
        MsgMan other(&transport_);
        // The fixture's manager already listens for this event, so the count after the inner scope
        // is what shows that the second manager removed its own entry.
        EXPECT_TRUE(transport_.hasEventListener("kEventTypeProtocolError"));
    }
    // The fixture's manager still listens; the destroyed one left no entry behind.
    size_t listeners = 0;
    // The table maps an event to its listeners grouped by priority, so the groups are summed to
    // count listeners at whatever priority they registered.
    for (const auto& priority : transport_.getListenerTable().at("kEventTypeProtocolError")) {
        listeners += priority.second.size();
    }
    EXPECT_EQ(listeners, 1u);
}

}  // namespace
