// The ad-control message as a protocol message: a server's answer of type 27 decodes as
// S2CAdControll with its fields, and storing the decoded message in the player settings
// writes the same document as storing the message built by hand.
#include "net/Protocol.h"
#include "net/ProtocolFixtures.h"
#include "services/S2CAdControll.h"
#include "services/S2CProcessors.h"
#include "storage/DBController.h"
#include "storage/Game.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace protocol_fixtures;

namespace {

// The value the decode tests expect. The AdSetting arguments run placeId, showInterval, showAds,
// showFirstInterval, so this list has to stay in step with kServerAnswer.
S2CAdControll handMadeControl() {
    S2CAdControll control;
    control.adSettings = {AdSetting(0, 120, 1, 30), AdSetting(3, 60, 0, -2)};
    control.showAds = 1;
    control.showLevel = 4;
    return control;
}

const char* const kServerAnswer =
    "{\"type\": 27, \"showAds\": 1, \"showLevel\": 4, \"adSettings\": ["
    "{\"placeId\": 0, \"showInterval\": 120, \"showAds\": 1, \"showFirstInterval\": 30},"
    "{\"placeId\": 3, \"showInterval\": 60, \"showAds\": 0, \"showFirstInterval\": -2}]}";

class AdControlProtocolTest : public ::testing::Test {
protected:
    void SetUp() override {
        installTestKeys();
        registerActivityProtocols();
    }
    // The installed settings outlive the fixture, so blank ones replace them and no later test in
    // the same program finds the test keys.
    void TearDown() override { DeploymentSettings::install(DeploymentSettings()); }

    // The settings document a fresh player's database holds after storing `control`.
    std::string storedDocument(const S2CAdControll& control) {
        // Each call gets a fresh directory and database, so two compared documents cannot affect
        // each other. The locals go in reverse order: game, then the database it points to, then
        // the directory.
        TempDir dir;
        DBController db(dir / "data.db", "device-1");
        Game game(&db);
        game.getGameDataFromDB();
        game.setAdSetting(control.toAdControl());
        return db.getGameSetting();
    }
};

TEST_F(AdControlProtocolTest, ServerAnswerOfType27DecodesAsTheAdControl) {
    std::unique_ptr<Protocol> decoded(Protocol::decode(serverScrambled(kServerAnswer)));
    // The cast yields null for a failed decode as well as for a message of another class, so one
    // assertion covers both.
    auto* control = dynamic_cast<S2CAdControll*>(decoded.get());
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->type, S2CAdControll::kType);
    EXPECT_EQ(*control, handMadeControl());
}

TEST_F(AdControlProtocolTest, DecodedControlIsStoredAsTheHandMadeOne) {
    std::unique_ptr<Protocol> decoded(Protocol::decode(serverScrambled(kServerAnswer)));
    ASSERT_NE(dynamic_cast<S2CAdControll*>(decoded.get()), nullptr);
    const std::string fromServer = storedDocument(*static_cast<S2CAdControll*>(decoded.get()));
    EXPECT_EQ(fromServer, storedDocument(handMadeControl()));
    // Two empty documents would also compare equal; finding the type in the text rules that out.
    EXPECT_NE(fromServer.find("\"type\" : 27"), std::string::npos);
}

TEST_F(AdControlProtocolTest, WireFormHoldsTheTypeAndEveryField) {
    std::string wire;
    // The temporary message lives until the end of the full expression, long enough for encode to
    // read it through the reference.
    ASSERT_TRUE(static_cast<const Protocol&>(handMadeControl()).encode(wire));
    Json::Value sent;
    ASSERT_TRUE(parseJsonText(serverUnscrambled(wire), sent));
    // Names come back sorted, hence the alphabetical list. The exact comparison fails on an extra
    // field as well as on a missing one.
    EXPECT_EQ(sent.getMemberNames(),
              (std::vector<std::string>{"adSettings", "showAds", "showLevel", "type"}));
    EXPECT_EQ(sent["type"].asInt(), 27);
    EXPECT_EQ(sent["adSettings"][1]["showFirstInterval"].asInt(), -2);
}

}  // namespace
