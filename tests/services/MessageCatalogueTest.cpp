// The request and response classes on the wire: every request's JSON as the server reads
// it (one "version" and one "platform", the activity's; the type; the application
// identifier; the account), and every response decoded from scrambled bytes into its
// class with each field.
#include "net/ProtocolFixtures.h"
#include "services/ActivityRequests.h"
#include "services/ActivityResponses.h"
#include "services/S2CAdControll.h"
#include "services/S2CProcessors.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace protocol_fixtures;

namespace {

// The JSON text of a request as the server unscrambles it.
std::string wireText(const Protocol& message) {
    // Starts from the encoded, scrambled body and not from the JSON in memory, so the checks see
    // what would really be sent.
    std::string body;
    EXPECT_TRUE(message.encode(body));
    return serverUnscrambled(body);
}

// Counts in the raw text because a parsed JSON object holds a key once and would hide a field
// written twice.
size_t occurrences(const std::string& text, const std::string& needle) {
    size_t count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
        ++count;
    }
    return count;
}

// Gives every request class a maker with the same signature, so one table can hold them all.
template <class Request>
std::unique_ptr<C2SActivity> activity() {
    return std::make_unique<Request>();
}

class MessageCatalogueTest : public ::testing::Test {
protected:
    // Both steps are needed before any message is handled: the keys for scrambling and
    // unscrambling, and the registrations that let decode find a class by its type number.
    void SetUp() override {
        installTestKeys();
        registerActivityProtocols();
    }
};

TEST_F(MessageCatalogueTest, ActivityRequestsCarryTheActivitysVersionAndPlatformOnce) {
    struct Case {
        std::function<std::unique_ptr<C2SActivity>()> make;
        int32_t type;
    };
    // The expected numbers are those of requests. Answers are numbered apart: 15 is the ads
    // request here, but the message activity's answer further down.
    const Case cases[] = {
        {activity<C2SMessageActivity>, 14},    {activity<C2SAdsActivity>, 15},
        {activity<C2SChallengeActivity>, 16},  {activity<C2SCoreUpdateProtocol>, 18},
        {activity<C2SDailyLoginProtocol>, 19}, {activity<C2SAdControllProtocol>, 26},
        {activity<C2SExpSettingProtocol>, 27}, {activity<C2SOddsSettingProtocol>, 29},
    };
    for (const Case& c : cases) {
        std::unique_ptr<C2SActivity> request = c.make();
        // The activity request has a version and platform of its own, which hide those of the base
        // class. Going through a base reference sets the hidden pair to other values, so the text
        // shows which pair was written.
        C2SProto& base = *request;
        base.version = 11;
        base.platform = "base-platform";
        base.account = Account("acct-platform", "device-1");
        request->version = 2305;
        request->appname = "reelfox";
        request->platform = "google";

        const std::string text = wireText(*request);
        SCOPED_TRACE(text);
        EXPECT_EQ(occurrences(text, "\"version\""), 1u);
        // One belongs to the request and one to the nested account, so a third would mean that the
        // base's hidden platform was written as well.
        EXPECT_EQ(occurrences(text, "\"platform\""), 2u) << "the activity's and the account's";
        Json::Value json;
        ASSERT_TRUE(parseJsonText(text, json));
        EXPECT_EQ(json["type"].asInt(), c.type);
        // 2305 is the activity's own version. Finding 11 would mean that the base's field had been
        // sent in its place.
        EXPECT_EQ(json["version"].asUInt(), 2305u);
        EXPECT_EQ(json["platform"].asString(), "google");
        EXPECT_EQ(json["appname"].asString(), "reelfox");
        EXPECT_EQ(json["account"]["platform"].asString(), "acct-platform");
        EXPECT_EQ(json["account"]["identity"].asString(), "device-1");
    }
}

TEST_F(MessageCatalogueTest, RequestsWithFieldsOfTheirOwnWriteThemAfterTheBase) {
    C2SExpSettingProtocol exp;
    exp.totalStars = 40;
    exp.minLevel = 2;
    exp.maxLevel = 9;
    exp.isPlayerForExpTest = 1;
    exp.isExpTestActive = 1;
    exp.expTestGroup = 3;
    exp.expE1 = 5;
    exp.expDt = 6;
    // 1.5 and 0.25 have exact binary forms, so the way through text loses nothing.
    exp.expNormalScale = 1.5f;
    exp.expKeyScale = 0.25f;
    Json::Value json;
    ASSERT_TRUE(parseJsonText(wireText(exp), json));
    EXPECT_EQ(json["totalStars"].asInt(), 40);
    EXPECT_EQ(json["minLevel"].asInt(), 2);
    EXPECT_EQ(json["maxLevel"].asInt(), 9);
    EXPECT_EQ(json["isPlayerForExpTest"].asInt(), 1);
    EXPECT_EQ(json["isExpTestActive"].asInt(), 1);
    EXPECT_EQ(json["expTestGroup"].asInt(), 3);
    EXPECT_EQ(json["expE1"].asInt(), 5);
    EXPECT_EQ(json["expDt"].asInt(), 6);
    EXPECT_FLOAT_EQ(json["expNormalScale"].asFloat(), 1.5f);
    EXPECT_FLOAT_EQ(json["expKeyScale"].asFloat(), 0.25f);

    C2SOddsSettingProtocol odds;
    odds.totalStars = 12;
    odds.oddsTestGroup = 4;
    ASSERT_TRUE(parseJsonText(wireText(odds), json));
    EXPECT_EQ(json["type"].asInt(), 29);
    EXPECT_EQ(json["totalStars"].asInt(), 12);
    EXPECT_EQ(json["oddsTestGroup"].asInt(), 4);

    // A gift has no second version or platform to hide the base's, so the fields set here are the
    // ones sent.
    C2SSendGift gift;
    gift.version = 7;
    gift.platform = "amazon";
    gift.giftType = 1;
    gift.giftNum = 3;
    gift.senderName = "Ann";
    gift.receivers = {Account("facebook", "f1"), Account("facebook", "f2")};
    ASSERT_TRUE(parseJsonText(wireText(gift), json));
    EXPECT_EQ(json["type"].asInt(), 6);
    EXPECT_EQ(json["version"].asUInt(), 7u);
    EXPECT_EQ(json["platform"].asString(), "amazon");
    EXPECT_FALSE(json.isMember("appname")) << "a gift is no activity request";
    EXPECT_EQ(json["giftType"].asInt(), 1);
    EXPECT_EQ(json["giftNum"].asInt(), 3);
    EXPECT_EQ(json["senderName"].asString(), "Ann");
    ASSERT_EQ(json["receivers"].size(), 2u);
    // Looking at the second entry shows that the list keeps its order and that each account is
    // written with its own identity.
    EXPECT_EQ(json["receivers"][1]["identity"].asString(), "f2");
}

// A response as the server sends it, decoded by the registered factory.
template <class Message>
std::unique_ptr<Message> received(const std::string& jsonText) {
    // The decoded message is owned from the start. Ownership moves to the typed pointer only if
    // the class matches; otherwise the message is freed here, the failure is recorded and the
    // caller gets null, which it must check before use.
    std::unique_ptr<Protocol> decoded(Protocol::decode(serverScrambled(jsonText)));
    auto* typed = dynamic_cast<Message*>(decoded.get());
    EXPECT_NE(typed, nullptr) << jsonText;
    if (typed) decoded.release();
    return std::unique_ptr<Message>(typed);
}

TEST_F(MessageCatalogueTest, MessageActivityDecodesEveryFieldAndKeepsTheLowByteOfItsByteFields) {
    // 4000000000 is above 2147483647, the largest signed 32-bit value, so it survives only if the
    // version is read as unsigned.
    auto msg = received<S2CMessageActivity>(
        R"({"type":15,"version":4000000000,"showTimes":300,"showPlace":3,"showInterval":90,)"
        R"("title":"Hello","text":"A new category"})");
    ASSERT_TRUE(msg);
    EXPECT_EQ(msg->version, 4000000000u);
    // Only the low byte is kept: 300 - 256 = 44. The value is neither refused nor held at 255.
    EXPECT_EQ(msg->showTimes, 44) << "300 as an 8-bit field";
    EXPECT_EQ(msg->showPlace, 3);
    EXPECT_EQ(msg->showInterval, 90);
    EXPECT_EQ(msg->title, "Hello");
    EXPECT_EQ(msg->text, "A new category");
}

TEST_F(MessageCatalogueTest, AdActivityDecodesEveryField) {
    auto msg = received<S2CAdActivity>(
        R"({"type":16,"version":9,"showTimes":3,"showPlace":-2,"showInterval":600,"size":2048,)"
        R"("touchtype":2,"url":"https://example.org/x","path":"activity/ad9.png"})");
    ASSERT_TRUE(msg);
    EXPECT_EQ(msg->version, 9u);
    EXPECT_EQ(msg->showTimes, 3);
    // Show place is signed, and negative values carry meaning for the manager, so -2 must arrive
    // unchanged.
    EXPECT_EQ(msg->showPlace, -2);
    EXPECT_EQ(msg->showInterval, 600);
    EXPECT_EQ(msg->size, 2048);
    EXPECT_EQ(msg->touchtype, 2u);
    EXPECT_EQ(msg->url, "https://example.org/x");
    EXPECT_EQ(msg->path, "activity/ad9.png");
}

// These answers have little in common, so each is decoded under its own type number, and
// received() fails if the factory builds another class for it.
TEST_F(MessageCatalogueTest, DailyLoginErrorAndAdControlDecodeUnderTheirTypes) {
    auto daily = received<S2CDailyLogin>(R"({"type":20,"activityId":17,"curTime":1700000000})");
    ASSERT_TRUE(daily);
    EXPECT_EQ(daily->activityId, 17u);
    EXPECT_EQ(daily->curTime, 1700000000u);

    auto error = received<S2CErrorMessage>(R"({"type":1,"error":-3})");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->error, -3);

    auto control = received<S2CAdControll>(
        R"({"type":27,"showAds":1,"showLevel":4,)"
        R"("adSettings":[{"placeId":3,"showInterval":45,"showAds":1,"showFirstInterval":5}]})");
    ASSERT_TRUE(control);
    EXPECT_EQ(control->showLevel, 4);
    // Shows that the nested array is read into settings, one for each object in it.
    ASSERT_EQ(control->adSettings.size(), 1u);
}

}  // namespace
