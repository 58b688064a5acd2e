// A player's way through the game in the real headless host, found from its dumps as a
// script would find it: the lobby, quick play, the whole puzzle played from the letter
// labels, the result scene, "Play again" in the same category, the pause scene (its row
// darkening under the finger) and back to the lobby.
#include <gtest/gtest.h>
#include <json/value.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "HostProcess.h"
#include "base/JsonText.h"
#include "support/TempDir.h"

namespace {

struct Point {
    double x = 0, y = 0;
};

Point centreOf(const Json::Value& node) {
    const Json::Value& rect = node["rect"];
    return {rect[0].asDouble() + rect[2].asDouble() / 2,
            rect[1].asDouble() + rect[3].asDouble() / 2};
}

// The first node, depth first, for which the test holds.
template <class Test>
const Json::Value* find(const Json::Value& node, const Test& test) {
    if (node.isObject() && test(node)) return &node;
    for (const Json::Value& child : node["children"]) {
        if (const Json::Value* hit = find(child, test)) return hit;
    }
    return nullptr;
}

const Json::Value* byClass(const Json::Value& root, const std::string& name) {
    return find(root, [&](const Json::Value& n) { return n["class"].asString() == name; });
}
const Json::Value* byPicture(const Json::Value& root, const std::string& picture) {
    return find(root, [&](const Json::Value& n) { return n["picture"].asString() == picture; });
}
const Json::Value* rowByCaption(const Json::Value& root, const std::string& caption) {
    return find(root, [&](const Json::Value& n) {
        return n.isMember("row") && n["caption"].asString() == caption;
    });
}
// The text of the label that follows the one showing `before` among its siblings.
std::string textAfter(const Json::Value& layer, const std::string& before) {
    const Json::Value& children = layer["children"];
    for (Json::ArrayIndex i = 0; i + 1 < children.size(); ++i) {
        if (children[i]["text"].asString() == before) return children[i + 1]["text"].asString();
    }
    return "";
}

// The letter grid and the words of the play scene in a dump.
struct Puzzle {
    int side = 0;
    std::map<std::pair<int, int>, char> letters;   // (col, row)
    std::map<std::pair<int, int>, Point> centres;  // (col, row)
    std::vector<std::string> words;
};

Puzzle readPuzzle(const Json::Value& play) {
    Puzzle puzzle;
    std::map<int, std::string> words;
    std::vector<const Json::Value*> letters;
    for (const Json::Value& child : play["children"]) {
        if (child["class"].asString() != "LabelTTF") continue;
        const int tag = child["tag"].asInt();
        if (tag >= 1000) words[tag - 1000] = child["text"].asString();
        if (tag >= 0 && tag < 1000 && child["text"].asString().size() == 1)
            letters.push_back(&child);
    }
    for (const auto& entry : words) puzzle.words.push_back(entry.second);
    puzzle.side = static_cast<int>(std::lround(std::sqrt(double(letters.size()))));
    for (const Json::Value* letter : letters) {
        // A letter's tag is side * column + row.
        const int tag = (*letter)["tag"].asInt();
        const std::pair<int, int> cell(tag / puzzle.side, tag % puzzle.side);
        puzzle.letters[cell] = (*letter)["text"].asString()[0];
        puzzle.centres[cell] = centreOf(*letter);
    }
    return puzzle;
}

bool findWord(const Puzzle& puzzle, const std::string& word, std::pair<int, int>& from,
              std::pair<int, int>& to) {
    const int steps[8][2] = {{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
    const int n = static_cast<int>(word.size());
    for (const auto& entry : puzzle.letters) {
        for (const auto& step : steps) {
            int i = 0;
            while (i < n) {
                auto it = puzzle.letters.find(
                    {entry.first.first + i * step[0], entry.first.second + i * step[1]});
                if (it == puzzle.letters.end() || it->second != word[i]) break;
                ++i;
            }
            if (i == n) {
                from = entry.first;
                to = {from.first + (n - 1) * step[0], from.second + (n - 1) * step[1]};
                return true;
            }
        }
    }
    return false;
}

std::string command(const char* name, const Point& p) {
    char line[96];
    std::snprintf(line, sizeof line, "%s %.2f %.2f", name, p.x, p.y);
    return line;
}

class GameJourneyTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.empty());
        ASSERT_TRUE(host_.start(WORDSEARCH_HEADLESS_HOST, {"--stdin", "--data-dir", dir_}));
    }
    Json::Value dump() {
        Json::Value root;
        std::string errors;
        EXPECT_TRUE(parseJsonText(host_.ask("dump"), root, &errors)) << errors;
        return root["scene"];
    }
    void tap(const Json::Value* node) {
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(host_.ask(command("tap", centreOf(*node))), "ok");
        EXPECT_EQ(host_.ask("frames 1"), "ok");
    }
    void playWholePuzzle(const Json::Value& play) {
        const Puzzle puzzle = readPuzzle(play);
        ASSERT_GE(puzzle.side, 9);
        ASSERT_FALSE(puzzle.words.empty());
        for (const std::string& word : puzzle.words) {
            SCOPED_TRACE(word);
            std::pair<int, int> from, to;
            ASSERT_TRUE(findWord(puzzle, word, from, to));
            const Point a = puzzle.centres.at(from), b = puzzle.centres.at(to);
            char line[160];
            std::snprintf(line, sizeof line, "drag %.2f %.2f %.2f %.2f %d", a.x, a.y, b.x, b.y,
                          static_cast<int>(word.size()) * 3);
            ASSERT_EQ(host_.ask(line), "ok");
        }
        EXPECT_EQ(host_.ask("frames 1"), "ok");
    }

    TempDir tempDir_;
    const std::string dir_ = tempDir_.path();
    e2etest::HostProcess host_;
};

TEST_F(GameJourneyTest, LobbyQuickPlayResultPlayAgainPauseLobby) {
    Json::Value scene = dump();
    ASSERT_NE(byClass(scene, "WordGameLobby"), nullptr) << "the game opens on the lobby";
    tap(byPicture(scene, "common/lobby/wordsearch_quickplay.png"));

    scene = dump();
    const Json::Value* play = byClass(scene, "WordGameScene");
    ASSERT_NE(play, nullptr) << "quick play opens a puzzle";
    playWholePuzzle(*play);

    scene = dump();
    const Json::Value* result = byClass(scene, "WordGameFinishedScene");
    ASSERT_NE(result, nullptr) << "the result takes the finished game's place";
    EXPECT_NE(find(*result, [](const Json::Value& n) { return n["text"] == "YOU WIN!"; }), nullptr);
    const std::string category = textAfter(*result, "You Played:");
    EXPECT_FALSE(category.empty());
    tap(rowByCaption(scene, "Play again"));

    scene = dump();
    ASSERT_NE(byClass(scene, "WordGameScene"), nullptr) << "\"Play again\" opens a new puzzle";
    tap(byPicture(scene, "common/play/wordsearch_play_pause.png"));

    scene = dump();
    const Json::Value* pause = byClass(scene, "WordGamePausedScene");
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(textAfter(*pause, "Playing Category:"), category) << "the same category again";
    const Json::Value* lobbyRow = rowByCaption(scene, "Lobby");
    ASSERT_NE(lobbyRow, nullptr);
    EXPECT_FALSE((*lobbyRow)["pressed"].asBool());
    const Point lobby = centreOf(*lobbyRow);
    EXPECT_EQ(host_.ask(command("down", lobby)), "ok");
    scene = dump();
    const Json::Value* pressed = rowByCaption(scene, "Lobby");
    ASSERT_NE(pressed, nullptr);
    EXPECT_TRUE((*pressed)["pressed"].asBool()) << "the row darkens under the finger";
    Json::Value dark(Json::arrayValue);
    for (int channel = 0; channel < 3; ++channel) dark.append(40);
    EXPECT_EQ((*pressed)["color"], dark);
    EXPECT_EQ(host_.ask(command("up", lobby)), "ok");
    EXPECT_EQ(host_.ask("frames 1"), "ok");

    scene = dump();
    EXPECT_NE(byClass(scene, "WordGameLobby"), nullptr) << "\"Lobby\" leads back to the lobby";
    EXPECT_EQ(byClass(scene, "WordGameScene"), nullptr);
    EXPECT_EQ(host_.ask("quit"), "ok");
    EXPECT_EQ(host_.finish(), 0);
}

}  // namespace
