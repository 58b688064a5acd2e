// The whole game flow through the real headless host, as a player would go: the lobby's
// "START GAME" opens the category band, flings bring its last category into view (seen
// in the dump and in the screenshot's pixels), a tap on it starts that category's
// puzzle, every word is dragged, the result scene leads back to the lobby, and the band
// opened again shows the stars just earned on that category's tile.
#include <gtest/gtest.h>
#include <json/value.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "HostProcess.h"
#include "SceneQueries.h"
#include "base/JsonText.h"
#include "engine/render/Image.h"
#include "support/TempDir.h"

namespace e2etest {
namespace {

// The centre of a rectangle as the dump gives it ([x, y, width, height]).
Point rectCentre(const Json::Value& rect) {
    return {rect[0].asDouble() + rect[2].asDouble() / 2,
            rect[1].asDouble() + rect[3].asDouble() / 2};
}

const Json::Value* findIf(const Json::Value& node, const std::string& key,
                          const std::string& value) {
    return find(node, [&](const Json::Value& n) { return n[key].asString() == value; });
}

// A tile of the band: its name, its rectangle, what the clip shows of it, its stars.
struct BandTile {
    std::string name;
    Json::Value rect, shown;
    Point picture;
    double stars = -1;
};

std::vector<BandTile> readBand(const Json::Value& scene) {
    std::vector<BandTile> tiles;
    const Json::Value* scroller = findIf(scene, "class", "ModalScrollLayer");
    if (!scroller) return tiles;
    for (const Json::Value& tile : (*scroller)["children"]) {
        BandTile read;
        read.rect = tile["rect"];
        read.shown = tile.isMember("shown") ? tile["shown"] : tile["rect"];
        for (const Json::Value& part : tile["children"]) {
            if (part["class"].asString() == "LabelTTF") read.name = part["text"].asString();
            if (part.isMember("stars")) read.stars = part["stars"].asDouble();
            if (part["picture"].asString().rfind("common/select/", 0) == 0 &&
                part["picture"].asString().find("wordsearch_") == std::string::npos) {
                // Inside the picture's left edge: the icon's colour, not its white figure.
                read.picture = {part["rect"][0].asDouble() + 6, rectCentre(part["rect"]).y};
            }
        }
        tiles.push_back(read);
    }
    return tiles;
}

class CategoryFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host_.start(WORDSEARCH_HEADLESS_HOST, {"--stdin", "--data-dir", dir_.path()}));
    }
    Json::Value dump() {
        Json::Value root;
        EXPECT_TRUE(parseJsonText(host_.ask("dump"), root));
        return root["scene"];
    }
    void tapText(const std::string& text) {
        const Json::Value scene = dump();
        const Json::Value* node = findIf(scene, "text", text);
        ASSERT_NE(node, nullptr) << text;
        ASSERT_EQ(host_.ask(command("tap", rectCentre((*node)["rect"]))), "ok");
        ASSERT_EQ(host_.ask("frames 1"), "ok");
    }
    static bool wholeInView(const BandTile& tile) { return tile.shown == tile.rect; }

    TempDir dir_;
    HostProcess host_;
};

TEST_F(CategoryFlowTest, LastCategoryIsFlungIntoViewPlayedAndShowsItsNewStars) {
    tapText("START GAME");
    std::vector<BandTile> band = readBand(dump());
    ASSERT_GT(band.size(), 12u) << "the category band did not open";
    const std::string last = band.back().name;
    EXPECT_FALSE(wholeInView(band.back()));
    EXPECT_EQ(band.back().stars, 0.0);

    // Flings upwards until the band rests at its end.
    for (int fling = 0; fling < 5 && !wholeInView(band.back()); ++fling) {
        ASSERT_EQ(host_.ask("drag 360 300 360 1000 4"), "ok");
        ASSERT_EQ(host_.ask("frames 240"), "ok");
        band = readBand(dump());
    }
    ASSERT_TRUE(wholeInView(band.back())) << "the last tile never came into view";
    // The screenshot shows the category's coloured picture where the dump says it is.
    const std::string shot = dir_.path() + "/band-end.png";
    ASSERT_EQ(host_.ask("shot " + shot), "ok");
    engine::Image picture;
    ASSERT_TRUE(picture.loadPngFile(shot));
    const uint8_t* pixel = picture.pixel(static_cast<int>(band.back().picture.x),
                                         picture.height - static_cast<int>(band.back().picture.y));
    const bool grey = pixel[0] == pixel[1] && pixel[1] == pixel[2];
    EXPECT_FALSE(grey) << "no picture on the last tile";

    // A tap on the tile plays its category.
    ASSERT_EQ(host_.ask(command("tap", rectCentre(band.back().rect))), "ok");
    ASSERT_EQ(host_.ask("frames 1"), "ok");
    Json::Value scene = dump();
    const Json::Value* playScene = byClass(scene, "WordGameScene");
    ASSERT_NE(playScene, nullptr) << "the tile did not start a game";
    const Puzzle play = readPuzzle(*playScene);
    ASSERT_FALSE(play.words.empty()) << "the tile did not start a game";
    for (const std::string& word : play.words) {
        const std::string drag = dragFor(play, word);
        ASSERT_FALSE(drag.empty()) << word;
        ASSERT_EQ(host_.ask(drag), "ok");
    }
    ASSERT_EQ(host_.ask("wait 1.5"), "ok");  // the win's celebration, then the result
    const Json::Value result = dump();
    ASSERT_NE(findIf(result, "class", "WordGameFinishedScene"), nullptr);
    EXPECT_NE(findIf(result, "text", last), nullptr) << "the game was not of " << last;

    // Back through the lobby, the band shows the new stars on that category's tile.
    const Json::Value* lobbyRow = findIf(result, "caption", "Lobby");
    ASSERT_NE(lobbyRow, nullptr);
    ASSERT_EQ(host_.ask(command("tap", rectCentre((*lobbyRow)["rect"]))), "ok");
    ASSERT_EQ(host_.ask("frames 1"), "ok");
    tapText("START GAME");
    band = readBand(dump());
    ASSERT_FALSE(band.empty());
    EXPECT_EQ(band.back().name, last);
    EXPECT_GT(band.back().stars, 0.0);
    for (size_t i = 0; i + 1 < band.size(); ++i) EXPECT_EQ(band[i].stars, 0.0) << band[i].name;
    EXPECT_EQ(host_.ask("quit"), "ok");
    EXPECT_EQ(host_.finish(), 0);
}

}  // namespace
}  // namespace e2etest
