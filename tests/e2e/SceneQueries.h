// Reading the headless host's scene dumps as a script would: nodes by class, picture or
// caption, a tracked row's neighbours, and the play scene's letter grid and words, with
// where each word lies in it.
#pragma once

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
#include "support/PlayDump.h"

namespace e2etest {

struct Point {
    double x = 0, y = 0;
};

inline Point centreOf(const Json::Value& node) {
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

inline const Json::Value* byClass(const Json::Value& root, const std::string& name) {
    return find(root, [&](const Json::Value& n) { return n["class"].asString() == name; });
}
inline const Json::Value* byText(const Json::Value& root, const std::string& text) {
    return find(root, [&](const Json::Value& n) { return n["text"].asString() == text; });
}
inline const Json::Value* byPicture(const Json::Value& root, const std::string& picture) {
    return find(root, [&](const Json::Value& n) { return n["picture"].asString() == picture; });
}
inline const Json::Value* rowByCaption(const Json::Value& root, const std::string& caption) {
    return find(root, [&](const Json::Value& n) {
        return n.isMember("row") && n["caption"].asString() == caption;
    });
}
// The text of the label that follows the one showing `before` among its siblings.
inline std::string textAfter(const Json::Value& layer, const std::string& before) {
    const Json::Value& children = layer["children"];
    for (Json::ArrayIndex i = 0; i + 1 < children.size(); ++i) {
        if (children[i]["text"].asString() == before) return children[i + 1]["text"].asString();
    }
    return "";
}

using playdump::playChildren;

// The letter grid and the words of the play scene in a dump.
struct Puzzle {
    int side = 0;
    std::map<std::pair<int, int>, char> letters;   // (col, row)
    std::map<std::pair<int, int>, Point> centres;  // (col, row)
    std::vector<std::string> words;
};

inline Puzzle readPuzzle(const Json::Value& play) {
    Puzzle puzzle;
    std::map<int, std::string> words;
    std::vector<const Json::Value*> letters;
    for (const Json::Value* node : playChildren(play)) {
        const Json::Value& child = *node;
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

inline bool findWord(const Puzzle& puzzle, const std::string& word, std::pair<int, int>& from,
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

inline std::string command(const char* name, const Point& p) {
    char line[96];
    std::snprintf(line, sizeof line, "%s %.2f %.2f", name, p.x, p.y);
    return line;
}

// The drag command that selects the word in the puzzle; "" when it is not in the grid.
inline std::string dragFor(const Puzzle& puzzle, const std::string& word) {
    std::pair<int, int> from, to;
    if (!findWord(puzzle, word, from, to)) return "";
    const Point a = puzzle.centres.at(from), b = puzzle.centres.at(to);
    char line[160];
    std::snprintf(line, sizeof line, "drag %.2f %.2f %.2f %.2f %d", a.x, a.y, b.x, b.y,
                  static_cast<int>(word.size()) * 3);
    return line;
}

// The host's scene tree, from its dump.
inline Json::Value dumpScene(HostProcess& host) {
    Json::Value root;
    std::string errors;
    EXPECT_TRUE(parseJsonText(host.ask("dump"), root, &errors)) << errors;
    return root["scene"];
}

// A tap on the node's centre and the frame that handles it.
inline void tapNode(HostProcess& host, const Json::Value* node) {
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(host.ask(command("tap", centreOf(*node))), "ok");
    EXPECT_EQ(host.ask("frames 1"), "ok");
}

}  // namespace e2etest
