// The ad-control message as the player settings keep it: the stored settings document
// has one exact text, which reads back into the same message and is written back
// unchanged, and a message decodes what its text says.
#include <gtest/gtest.h>
#include <json/json.h>

#include <memory>

#include "base/JsonStream.h"
#include "services/S2CAdControll.h"
#include "storage/DBController.h"
#include "storage/Game.h"
#include "support/TempDir.h"

namespace {

// The settings document of a player who received one ad control, as stored (jsoncpp's
// styled text: tab indents, members in name order).
const char* const kStoredSettings =
    "[\n"
    "\t{\n"
    "\t\t\"adSettings\" : \n"
    "\t\t{\n"
    "\t\t\t\"adSettings\" : \n"
    "\t\t\t[\n"
    "\t\t\t\t{\n"
    "\t\t\t\t\t\"placeId\" : 0,\n"
    "\t\t\t\t\t\"showAds\" : 1,\n"
    "\t\t\t\t\t\"showFirstInterval\" : 30,\n"
    "\t\t\t\t\t\"showInterval\" : 120\n"
    "\t\t\t\t},\n"
    "\t\t\t\t{\n"
    "\t\t\t\t\t\"placeId\" : 3,\n"
    "\t\t\t\t\t\"showAds\" : 0,\n"
    "\t\t\t\t\t\"showFirstInterval\" : -2,\n"
    "\t\t\t\t\t\"showInterval\" : 60\n"
    "\t\t\t\t}\n"
    "\t\t\t],\n"
    "\t\t\t\"showAds\" : 1,\n"
    "\t\t\t\"showLevel\" : 4,\n"
    "\t\t\t\"type\" : 27\n"
    "\t\t},\n"
    "\t\t\"clientVersion\" : 0,\n"
    "\t\t\"firstOutofMoneyStar\" : -1,\n"
    "\t\t\"isBindFBId\" : 0,\n"
    "\t\t\"isFirstConnectFB\" : 0,\n"
    "\t\t\"isUpdateAdSettings\" : 1,\n"
    "\t\t\"outOfMoneyTimes\" : 0\n"
    "\t}\n"
    "]\n";

// The AdSetting arguments run placeId, showInterval, showAds, showFirstInterval, which is not the
// order of the stored text: AdSetting(3, 60, 0, -2) is place 3 with interval 60, ads off and first
// interval -2. The type is left at the message's own default, which the document shows as 27.
S2CAdControll storedControl() {
    S2CAdControll control;
    control.adSettings = {AdSetting(0, 120, 1, 30), AdSetting(3, 60, 0, -2)};
    control.showAds = 1;
    control.showLevel = 4;
    return control;
}

// Game works through a raw pointer to the DBController, so the members are declared to be
// destroyed as game, then db, then the directory holding the file.
class StoredAdControlTest : public ::testing::Test {
protected:
    // Acts as a relaunch on the same file and device id. The old game goes first because it points
    // into the old controller, which is replaced on the next line; the new game then loads what
    // the file holds.
    void restart() {
        game.reset();
        db = std::make_unique<DBController>(dir / "data.db", "device-1");
        game = std::make_unique<Game>(db.get());
        game->getGameDataFromDB();
    }
    void SetUp() override { restart(); }

    TempDir dir;
    std::unique_ptr<DBController> db;
    std::unique_ptr<Game> game;
};

TEST_F(StoredAdControlTest, StoringAControlWritesTheKnownDocument) {
    // Storing the control is enough to write the document and to raise isUpdateAdSettings to 1; no
    // separate save is called. The remaining fields are those of a new player.
    game->setAdSetting(storedControl().toAdControl());
    EXPECT_EQ(db->getGameSetting(), kStoredSettings);
}

TEST_F(StoredAdControlTest, AStoredDocumentReadsBackAndIsWrittenBackUnchanged) {
    // This writes past the running Game, whose memory still holds the old settings, hence the
    // restart before reading.
    ASSERT_TRUE(db->updateGameSetting(kStoredSettings));
    restart();
    const GameSetting setting = game->getGameSetting();
    EXPECT_EQ(setting.isUpdateAdSettings, 1);
    EXPECT_EQ(setting.adSettings, storedControl().toAdControl());
    EXPECT_EQ(setting.adSettings.type, S2CAdControll::kType);

    // Writes the loaded settings out again with no change made, so any field lost or reformatted
    // on reading would alter the text.
    game->updateGameSetting();
    EXPECT_EQ(db->getGameSetting(), kStoredSettings);
}

TEST(S2CAdControllTest, EncodesItsTypeWithItsFields) {
    Json::Value value;
    // The stream writes into value, which is why the checks below look at value and not at the
    // stream.
    JsonStream stream(value);
    storedControl().encode(stream);
    EXPECT_EQ(value.getMemberNames(),
              (std::vector<std::string>{"adSettings", "showAds", "showLevel", "type"}));
    EXPECT_EQ(value["type"].asInt(), 27);
    EXPECT_EQ(value["adSettings"].size(), 2u);
}

TEST(S2CAdControllTest, DecodingReplacesWhatTheMessageHeld) {
    Json::Value value;
    // Just the list is put in, leaving the other members absent for the decode below.
    JsonStream(value).push("adSettings", std::vector<AdSetting>{AdSetting(2, 5, 1, 0)});
    S2CAdControll control = storedControl();
    control.decode(JsonStream(value));
    // The two settings held before are gone: decoding replaces the list and does not append to it.
    EXPECT_EQ(control.adSettings, std::vector<AdSetting>{AdSetting(2, 5, 1, 0)});
    // Even the type is overwritten, so the 27 set at construction does not survive a text without
    // one.
    EXPECT_EQ(control.type, 0) << "a missing member reads 0";
    EXPECT_EQ(control.showLevel, 0);
}

}  // namespace
