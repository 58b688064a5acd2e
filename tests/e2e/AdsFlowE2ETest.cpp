// The ad flow through the real headless host and its stand-in ad network: the launch's
// analytics event, the direct ad of the first lobby entry, the lobby place before and
// after its first 10-second tick with the host's switch off and on, the placeholder card
// closed by a tap, the interstitial cached when a paused game is left for the lobby, a
// finished game's rating prompt and slot-scene ad on the result scene, and the
// interstitial cached on the way to the background and offered on the way back.
#include <gtest/gtest.h>
#include <json/value.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "HostProcess.h"
#include "SceneQueries.h"
#include "base/JsonText.h"
#include "support/TempDir.h"

namespace {

using Calls = std::vector<std::string>;

constexpr const char* kEnterGame = "FlurryHelper.logEvent(Enter Game)";
constexpr const char* kDirect = "AdsController.showDirectly()";
constexpr const char* kIsReady = "AdsController.IsReady(Android)";
constexpr const char* kInterstitial = "AdsController.showInterstitial()";
constexpr const char* kCache = "AdsController.cacheInterstitial()";
constexpr const char* kRate = "reelhavenBridge.launchRate()";

struct Point {
    double x = 0, y = 0;
};

Json::Value parse(const std::string& line) {
    Json::Value root;
    EXPECT_TRUE(parseJsonText(line, root)) << line;
    return root;
}

Point centreOf(const Json::Value& rect) {
    return {rect[0].asDouble() + rect[2].asDouble() / 2,
            rect[1].asDouble() + rect[3].asDouble() / 2};
}

const Json::Value* findNode(const Json::Value& node, const char* key, const std::string& value) {
    if (node.isObject() && node[key].asString() == value) return &node;
    for (const Json::Value& child : node["children"]) {
        if (const Json::Value* hit = findNode(child, key, value)) return hit;
    }
    return nullptr;
}

std::string tapAt(const Point& p) {
    char line[64];
    std::snprintf(line, sizeof line, "tap %.2f %.2f", p.x, p.y);
    return line;
}

// Where a pointer from findNode points, the value searched must still live: callers keep
// the dump's value in a local.

// The play screen's grid, read from the dump: letter labels tagged side * column + row,
// the words to find tagged 1000 + i.
struct Grid {
    std::map<std::pair<int, int>, char> letters;
    std::map<std::pair<int, int>, Point> centres;
    std::vector<std::string> words;
};

Grid readGrid(const Json::Value& play) {
    Grid grid;
    std::map<int, std::string> words;
    std::vector<std::pair<int, const Json::Value*>> letters;
    for (const Json::Value* node : e2etest::playChildren(play)) {
        const Json::Value& child = *node;
        if (child["class"].asString() != "LabelTTF") continue;
        const int tag = child["tag"].asInt();
        if (tag >= 1000) words[tag - 1000] = child["text"].asString();
        if (tag >= 0 && tag < 1000 && child["text"].asString().size() == 1) {
            letters.emplace_back(tag, &child);
        }
    }
    for (const auto& entry : words) grid.words.push_back(entry.second);
    const int side = static_cast<int>(std::lround(std::sqrt(static_cast<double>(letters.size()))));
    for (const auto& [tag, node] : letters) {
        const std::pair<int, int> cell(tag / side, tag % side);
        grid.letters[cell] = (*node)["text"].asString()[0];
        grid.centres[cell] = centreOf((*node)["rect"]);
    }
    return grid;
}

// The drag that selects the word, or "" when the grid does not hold it.
std::string dragFor(const Grid& grid, const std::string& word) {
    const int steps[8][2] = {{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
    const int n = static_cast<int>(word.size());
    for (const auto& [cell, letter] : grid.letters) {
        for (const auto& step : steps) {
            int i = 0;
            while (i < n) {
                auto it = grid.letters.find({cell.first + i * step[0], cell.second + i * step[1]});
                if (it == grid.letters.end() || it->second != word[i]) break;
                ++i;
            }
            if (i < n) continue;
            const Point a = grid.centres.at(cell);
            const Point b =
                grid.centres.at({cell.first + (n - 1) * step[0], cell.second + (n - 1) * step[1]});
            char line[160];
            std::snprintf(line, sizeof line, "drag %.2f %.2f %.2f %.2f %d", a.x, a.y, b.x, b.y,
                          n * 3);
            return line;
        }
    }
    return "";
}

class AdsFlowE2ETest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.empty());
        ASSERT_TRUE(host_.start(WORDSEARCH_HEADLESS_HOST, {"--stdin", "--data-dir", dir_}));
    }

    Json::Value scene() { return parse(host_.ask("dump"))["scene"]; }
    bool cardShown() { return findNode(scene(), "class", "PlaceholderCard") != nullptr; }

    // The host calls since the last ask, as "Class.method(args)" without packages.
    Calls hostCalls() {
        Calls calls;
        const Json::Value root = parse(host_.ask("host-calls"));
        for (const Json::Value& call : root["calls"]) {
            const std::string cls = call["class"].asString();
            std::string text =
                cls.substr(cls.rfind('/') + 1) + "." + call["method"].asString() + "(";
            for (Json::ArrayIndex i = 0; i < call["args"].size(); ++i) {
                text += (i ? ", " : "") + call["args"][i].asString();
            }
            calls.push_back(text + ")");
            allCalls_.push_back(calls.back());
        }
        return calls;
    }

    // Enters the lobby again: its settings button opens the settings scene, whose close
    // button brings the lobby back.
    void reenterLobby() {
        const Json::Value lobby = scene();
        const Json::Value* settings =
            findNode(lobby, "picture", "common/lobby/wordsearch_lobby_settings.png");
        ASSERT_NE(settings, nullptr) << "not on the lobby";
        ASSERT_EQ(host_.ask(tapAt(centreOf((*settings)["rect"]))), "ok");
        ASSERT_EQ(host_.ask("frames 2"), "ok");
        const Json::Value setting = scene();
        const Json::Value* close =
            findNode(setting, "picture", "common/pause/wordsearch_paused_close.png");
        ASSERT_NE(close, nullptr) << "the settings scene did not open";
        ASSERT_EQ(host_.ask(tapAt(centreOf((*close)["rect"]))), "ok");
        ASSERT_EQ(host_.ask("frames 2"), "ok");
        ASSERT_NE(findNode(scene(), "class", "WordGameLobby"), nullptr);
    }

    // Quick play, the pause button, then the pause scene's "Lobby".
    void leaveAGameFromItsPause() {
        const Json::Value lobby = scene();
        const Json::Value* quickPlay =
            findNode(lobby, "picture", "common/lobby/wordsearch_quickplay.png");
        ASSERT_NE(quickPlay, nullptr) << "not on the lobby";
        ASSERT_EQ(host_.ask(tapAt(centreOf((*quickPlay)["rect"]))), "ok");
        ASSERT_EQ(host_.ask("frames 2"), "ok");
        const Json::Value play = scene();
        const Json::Value* pause =
            findNode(play, "picture", "common/play/wordsearch_play_pause.png");
        ASSERT_NE(pause, nullptr) << "quick play did not open the play scene";
        ASSERT_EQ(host_.ask(tapAt(centreOf((*pause)["rect"]))), "ok");
        ASSERT_EQ(host_.ask("frames 2"), "ok");
        const Json::Value paused = scene();
        const Json::Value* lobbyRow = e2etest::rowByCaption(paused, "Lobby");
        ASSERT_NE(lobbyRow, nullptr) << "the pause scene did not open";
        ASSERT_EQ(host_.ask(tapAt(centreOf((*lobbyRow)["rect"]))), "ok");
        ASSERT_EQ(host_.ask("frames 2"), "ok");
        ASSERT_NE(findNode(scene(), "class", "WordGameLobby"), nullptr);
    }

    void closeCardWithATap() {
        ASSERT_TRUE(cardShown());
        ASSERT_EQ(host_.ask("tap 360 640"), "ok");
        ASSERT_EQ(host_.ask("frames 1"), "ok");
        EXPECT_FALSE(cardShown());
    }

    void playAWholePuzzle() {
        const Json::Value lobby = scene();
        const Json::Value* quickPlay =
            findNode(lobby, "picture", "common/lobby/wordsearch_quickplay.png");
        ASSERT_NE(quickPlay, nullptr);
        ASSERT_EQ(host_.ask(tapAt(centreOf((*quickPlay)["rect"]))), "ok");
        ASSERT_EQ(host_.ask("frames 2"), "ok");
        const Json::Value root = scene();
        const Json::Value* play = findNode(root, "class", "WordGameScene");
        ASSERT_NE(play, nullptr) << "quick play did not open the play scene";
        const Grid grid = readGrid(*play);
        ASSERT_FALSE(grid.words.empty());
        for (const std::string& word : grid.words) {
            const std::string drag = dragFor(grid, word);
            ASSERT_FALSE(drag.empty()) << word;
            ASSERT_EQ(host_.ask(drag), "ok") << word;
        }
        ASSERT_EQ(host_.ask("wait 1.5"), "ok");  // the win's celebration, then the result
        ASSERT_NE(findNode(scene(), "class", "WordGameFinishedScene"), nullptr);
    }

    TempDir tempDir_;
    const std::string dir_ = tempDir_.path();
    e2etest::HostProcess host_;
    Calls allCalls_;
};

TEST_F(AdsFlowE2ETest, AdsAppearAtTheirPlacesAsTheHostAllows) {
    // The launch: one analytics event, then the first lobby entry's direct ad, which the
    // switched-off network has none of.
    EXPECT_EQ(hostCalls(), (Calls{kEnterGame, kDirect}));
    EXPECT_FALSE(cardShown());

    // Lobby entries inside the first 10 s: the lobby place does not even ask the host.
    reenterLobby();
    EXPECT_EQ(hostCalls(), Calls{});
    // A game left from its pause: the play scene's entry and the pause's "Lobby" each
    // cache an interstitial; the pause's own place waits for its first 120 s.
    leaveAGameFromItsPause();
    EXPECT_EQ(hostCalls(), (Calls{kCache, kCache}));
    // After the first tick it asks; with nothing loaded nothing shows.
    ASSERT_EQ(host_.ask("wait 10"), "ok");
    reenterLobby();
    EXPECT_EQ(hostCalls(), Calls{kIsReady});
    EXPECT_FALSE(cardShown());
    // With one loaded: one interstitial card over the lobby, which a tap closes.
    ASSERT_EQ(host_.ask("ads ready on"), "ok");
    reenterLobby();
    EXPECT_EQ(hostCalls(), (Calls{kIsReady, kInterstitial}));
    ASSERT_EQ(host_.ask("shot " + dir_ + "/lobby-ad.png"), "ok");
    closeCardWithATap();
    ASSERT_NE(findNode(scene(), "class", "WordGameLobby"), nullptr)
        << "the tap only closed the card";

    // The slot place waits 120 s for its first showing: play a game after that.
    ASSERT_EQ(host_.ask("wait 110"), "ok");
    hostCalls();
    playAWholePuzzle();
    const Calls atResult = hostCalls();
    EXPECT_EQ(std::count(atResult.begin(), atResult.end(), kCache), 1)
        << "on the play scene's entry";
    EXPECT_EQ(Calls(atResult.end() - 3, atResult.end()), (Calls{kRate, kIsReady, kInterstitial}));
    ASSERT_EQ(host_.ask("shot " + dir_ + "/result-ad.png"), "ok");
    closeCardWithATap();
    ASSERT_NE(findNode(scene(), "class", "WordGameFinishedScene"), nullptr);

    // To the background and back: an interstitial is cached, then the foreground ad shows.
    ASSERT_EQ(host_.ask("background"), "ok");
    EXPECT_EQ(hostCalls(), Calls{kCache});
    ASSERT_EQ(host_.ask("foreground"), "ok");
    EXPECT_EQ(hostCalls(), (Calls{kIsReady, kInterstitial}));
    ASSERT_EQ(host_.ask("frames 1"), "ok");
    EXPECT_TRUE(cardShown());

    EXPECT_EQ(std::count(allCalls_.begin(), allCalls_.end(), kEnterGame), 1);
    EXPECT_EQ(std::count(allCalls_.begin(), allCalls_.end(), kDirect), 1);
    EXPECT_TRUE(std::filesystem::exists(dir_ + "/lobby-ad.png"));
    EXPECT_TRUE(std::filesystem::exists(dir_ + "/result-ad.png"));
    EXPECT_EQ(host_.ask("quit"), "ok");
    EXPECT_EQ(host_.finish(), 0);
}

}  // namespace
