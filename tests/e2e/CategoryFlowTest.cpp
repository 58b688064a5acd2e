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

struct Point {
    double x = 0, y = 0;
};

Point centreOf(const Json::Value& rect) {
    return {rect[0].asDouble() + rect[2].asDouble() / 2,
            rect[1].asDouble() + rect[3].asDouble() / 2};
}

const Json::Value* findIf(const Json::Value& node, const std::string& key,
                          const std::string& value) {
    if (node.isObject() && node[key].asString() == value) return &node;
    for (const Json::Value& child : node["children"]) {
        if (const Json::Value* hit = findIf(child, key, value)) return hit;
    }
    return nullptr;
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
                read.picture = {part["rect"][0].asDouble() + 6, centreOf(part["rect"]).y};
            }
        }
        tiles.push_back(read);
    }
    return tiles;
}

// The play screen's letters by (col, row) and the words asked for, in order.
struct PlayScreen {
    std::map<std::pair<int, int>, char> letters;
    std::map<std::pair<int, int>, Point> centres;
    std::vector<std::string> questions;
};

PlayScreen readPlay(const Json::Value& scene) {
    PlayScreen screen;
    const Json::Value* play = findIf(scene, "class", "WordGameScene");
    if (!play) return screen;
    std::map<int, std::string> questions;
    std::vector<const Json::Value*> letters;
    for (const Json::Value* node : e2etest::playChildren(*play)) {
        const Json::Value& child = *node;
        if (child["class"].asString() != "LabelTTF") continue;
        const int tag = child["tag"].asInt();
        if (tag >= 1000)
            questions[tag - 1000] = child["text"].asString();
        else if (tag >= 0 && child["text"].asString().size() == 1)
            letters.push_back(&child);
    }
    const int side = static_cast<int>(std::lround(std::sqrt(double(letters.size()))));
    for (const Json::Value* letter : letters) {
        const int tag = (*letter)["tag"].asInt();  // side * column + row
        const std::pair<int, int> cell(tag / side, tag % side);
        screen.letters[cell] = (*letter)["text"].asString()[0];
        screen.centres[cell] = centreOf((*letter)["rect"]);
    }
    for (const auto& entry : questions) screen.questions.push_back(entry.second);
    return screen;
}

bool findWord(const PlayScreen& screen, const std::string& word, std::pair<int, int>& from,
              std::pair<int, int>& to) {
    const int steps[8][2] = {{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
    const int n = static_cast<int>(word.size());
    for (const auto& start : screen.letters) {
        for (const auto& step : steps) {
            int i = 0;
            while (i < n) {
                auto it = screen.letters.find(
                    {start.first.first + i * step[0], start.first.second + i * step[1]});
                if (it == screen.letters.end() || it->second != word[i]) break;
                ++i;
            }
            if (i == n) {
                from = start.first;
                to = {from.first + (n - 1) * step[0], from.second + (n - 1) * step[1]};
                return true;
            }
        }
    }
    return false;
}

std::string at(const char* command, const Point& p) {
    char line[96];
    std::snprintf(line, sizeof line, "%s %.2f %.2f", command, p.x, p.y);
    return line;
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
        ASSERT_EQ(host_.ask(at("tap", centreOf((*node)["rect"]))), "ok");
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
    ASSERT_EQ(host_.ask(at("tap", centreOf(band.back().rect))), "ok");
    ASSERT_EQ(host_.ask("frames 1"), "ok");
    Json::Value scene = dump();
    const PlayScreen play = readPlay(scene);
    ASSERT_FALSE(play.questions.empty()) << "the tile did not start a game";
    for (const std::string& word : play.questions) {
        std::pair<int, int> from, to;
        ASSERT_TRUE(findWord(play, word, from, to)) << word;
        const Point a = play.centres.at(from), b = play.centres.at(to);
        char line[160];
        std::snprintf(line, sizeof line, "drag %.2f %.2f %.2f %.2f %d", a.x, a.y, b.x, b.y,
                      static_cast<int>(word.size()) * 3);
        ASSERT_EQ(host_.ask(line), "ok");
    }
    ASSERT_EQ(host_.ask("wait 1.5"), "ok");  // the win's celebration, then the result
    const Json::Value result = dump();
    ASSERT_NE(findIf(result, "class", "WordGameFinishedScene"), nullptr);
    EXPECT_NE(findIf(result, "text", last), nullptr) << "the game was not of " << last;

    // Back through the lobby, the band shows the new stars on that category's tile.
    const Json::Value* lobbyRow = findIf(result, "caption", "Lobby");
    ASSERT_NE(lobbyRow, nullptr);
    ASSERT_EQ(host_.ask(at("tap", centreOf((*lobbyRow)["rect"]))), "ok");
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
