// A hard puzzle that outlives its process, in the real headless host on one data
// directory: two words are found, the host is killed without warning (SIGKILL, as the
// system ends an app in the background), a new host offers "CONTINUE" in the lobby, and
// the puzzle comes back exactly as it was on screen but for the clock, which stands where
// it stood when the game went to the background; its other words are found, and the
// result is stored for that category.
#include <gtest/gtest.h>
#include <json/value.h>

#include <signal.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "HostProcess.h"
#include "SceneQueries.h"
#include "base/JsonText.h"
#include "engine/render/Image.h"
#include "support/TempDir.h"

namespace {

using namespace e2etest;

class ContinueE2ETest : public testing::Test {
protected:
    void startHost() {
        host_ = std::make_unique<HostProcess>();
        ASSERT_TRUE(host_->start(WORDSEARCH_HEADLESS_HOST, {"--stdin", "--data-dir", dir_.path()}));
    }
    Json::Value dump() {
        Json::Value root;
        EXPECT_TRUE(parseJsonText(host_->ask("dump"), root));
        return root["scene"];
    }
    void tapAt(const Point& point) {
        ASSERT_EQ(host_->ask(command("tap", point)), "ok");
        ASSERT_EQ(host_->ask("frames 1"), "ok");
    }
    void tap(const Json::Value* node) {
        ASSERT_NE(node, nullptr);
        tapAt(centreOf(*node));
    }
    // The lobby's difficulty stepped back from EASY to HARD with its left hot zone.
    void chooseHard() {
        const Json::Value lobby = dump();
        const Json::Value* easy = byText(lobby, "EASY");
        ASSERT_NE(easy, nullptr);
        const Point centre = centreOf(*easy);
        tapAt({centre.x - (*easy)["rect"][2].asDouble() / 2 - 50, centre.y});
        ASSERT_NE(byText(dump(), "HARD"), nullptr);
    }
    void dragOver(const Puzzle& puzzle, const std::string& word) {
        const std::string drag = dragFor(puzzle, word);
        ASSERT_FALSE(drag.empty()) << word;
        ASSERT_EQ(host_->ask(drag), "ok");
    }

    TempDir dir_;
    std::unique_ptr<HostProcess> host_;
};

// The clock in the play scene's title bar: the label reading mm:ss.
const Json::Value* clockLabel(const Json::Value& scene) {
    return e2etest::find(scene, [](const Json::Value& n) {
        const std::string text = n["text"].asString();
        return text.size() == 5 && text[2] == ':' && n["class"].asString() == "LabelTTF";
    });
}
Json::Value clockRect(const Json::Value& scene) {
    const Json::Value* clock = clockLabel(scene);
    return clock ? (*clock)["rect"] : Json::Value();
}
std::string clockText(const Json::Value& scene) {
    const Json::Value* clock = clockLabel(scene);
    return clock ? (*clock)["text"].asString() : "";
}

// Pixels that differ between two screenshots outside a rectangle of design points (the
// world is as wide as the surface here, so a point is a pixel; y counts from the bottom).
// A pixel counts when a channel differs by more than a few levels: glyph edges drawn by
// two processes differ by a level or two of coverage (their atlases were filled in another
// order, and the software rasteriser rounds them apart), while a mark, a line or a letter
// out of place differs by far more.
constexpr int kRoundingLevels = 8;

bool visiblyDifferent(const uint8_t* p, const uint8_t* q) {
    for (int c = 0; c < 3; ++c) {
        if (std::abs(int(p[c]) - int(q[c])) > kRoundingLevels) return true;
    }
    return false;
}

int differingPixelsOutside(const engine::Image& a, const engine::Image& b, const Json::Value& rect,
                           std::string& where) {
    const int left = rect[0].asInt() - 4, right = left + rect[2].asInt() + 8;
    const int top = a.height - (rect[1].asInt() + rect[3].asInt()) - 4;
    const int bottom = a.height - rect[1].asInt() + 4;
    int differing = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (x >= left && x < right && y >= top && y < bottom) continue;
            const uint8_t* p = a.pixel(x, y);
            const uint8_t* q = b.pixel(x, y);
            if (!visiblyDifferent(p, q)) continue;
            if (++differing <= 5) {
                where += " (" + std::to_string(x) + "," + std::to_string(y) + ": " +
                         std::to_string(p[0]) + "/" + std::to_string(q[0]) + " " +
                         std::to_string(p[1]) + "/" + std::to_string(q[1]) + " " +
                         std::to_string(p[2]) + "/" + std::to_string(q[2]) + ")";
            }
        }
    }
    return differing;
}

TEST_F(ContinueE2ETest, AKilledHardPuzzleComesBackAsItWasAndCanBeFinished) {
    startHost();
    EXPECT_EQ(byText(dump(), "CONTINUE"), nullptr) << "nothing to continue on a first launch";
    chooseHard();
    tap(byPicture(dump(), "common/lobby/wordsearch_quickplay.png"));
    const Json::Value playScene = dump();
    const Json::Value* play = byClass(playScene, "WordGameScene");
    ASSERT_NE(play, nullptr);
    const Puzzle puzzle = readPuzzle(*play);
    ASSERT_EQ(puzzle.side, 13);
    ASSERT_GE(puzzle.words.size(), 3u);
    dragOver(puzzle, puzzle.words[0]);
    dragOver(puzzle, puzzle.words[1]);
    ASSERT_EQ(host_->ask("wait 2.5"), "ok");
    const std::string before = dir_ / "before.png";
    ASSERT_EQ(host_->ask("shot " + before), "ok");
    const Json::Value beforeScene = dump();
    ASSERT_NE(byText(beforeScene, "2 / " + std::to_string(puzzle.words.size())), nullptr);
    const std::string clock = clockText(beforeScene);
    ASSERT_NE(clock, "00:00");
    // Going to the background keeps the clock as it stands; then the system ends the app.
    ASSERT_EQ(host_->ask("background"), "ok");
    host_->kill(SIGKILL);

    startHost();
    Json::Value lobby = dump();
    ASSERT_NE(byClass(lobby, "WordGameLobby"), nullptr) << "the launch still opens on the lobby";
    ASSERT_NE(byText(lobby, "START GAME"), nullptr);
    tap(byText(lobby, "CONTINUE"));
    const Json::Value afterScene = dump();
    ASSERT_NE(byClass(afterScene, "WordGameScene"), nullptr);
    const std::string after = dir_ / "after.png";
    ASSERT_EQ(host_->ask("shot " + after), "ok");

    engine::Image a, b;
    ASSERT_TRUE(a.loadPngFile(before));
    ASSERT_TRUE(b.loadPngFile(after));
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    ASSERT_EQ(clockRect(beforeScene), clockRect(afterScene));
    // A mark, a line or a letter out of place is hundreds of visibly different pixels.
    std::string where;
    EXPECT_LE(differingPixelsOutside(a, b, clockRect(beforeScene), where), 24)
        << "the continued puzzle does not look as it did, at" << where;

    EXPECT_EQ(clockText(afterScene), clock) << "the clock stands where it stood";
    const Puzzle continued = readPuzzle(*byClass(afterScene, "WordGameScene"));
    EXPECT_EQ(continued.letters, puzzle.letters);
    for (size_t i = 2; i < continued.words.size(); ++i) dragOver(continued, continued.words[i]);
    ASSERT_EQ(host_->ask("wait 1.5"), "ok");  // the win's celebration, then the result
    const Json::Value result = dump();
    ASSERT_NE(byClass(result, "WordGameFinishedScene"), nullptr);
    EXPECT_NE(byText(result, "YOU WIN!"), nullptr);
    const std::string category =
        textAfter(*byClass(result, "WordGameFinishedScene"), "You Played:");
    EXPECT_EQ(host_->ask("quit"), "ok");
    EXPECT_EQ(host_->finish(), 0);

    // The finished puzzle is no longer offered, and its category has its stars for hard.
    startHost();
    lobby = dump();
    EXPECT_EQ(byText(lobby, "CONTINUE"), nullptr);
    chooseHard();
    tap(byText(dump(), "START GAME"));
    const Json::Value band = dump();
    const Json::Value* tile = e2etest::find(band, [&](const Json::Value& n) {
        for (const Json::Value& part : n["children"]) {
            if (part["text"].asString() == category) return true;
        }
        return false;
    });
    ASSERT_NE(tile, nullptr) << category;
    const Json::Value* stars =
        e2etest::find(*tile, [](const Json::Value& n) { return n.isMember("stars"); });
    ASSERT_NE(stars, nullptr);
    EXPECT_GT((*stars)["stars"].asDouble(), 0.0);
}

}  // namespace
