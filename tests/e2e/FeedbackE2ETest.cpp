// The answers to selections through the real headless host: a word found, a drag that
// spells nothing and a word dragged again each play their own sound and leave a mark
// above the grid that goes by itself; the last word is celebrated on the play screen
// before the result takes its place.
#include <gtest/gtest.h>
#include <json/value.h>

#include <string>

#include "HostProcess.h"
#include "SceneQueries.h"
#include "support/TempDir.h"

namespace {

using namespace e2etest;

constexpr int kFeedbackMarkTag = 7100;

class FeedbackE2ETest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host_.start(WORDSEARCH_HEADLESS_HOST, {"--stdin", "--data-dir", dir_.path()}));
        tapNode(host_, byPicture(dumpScene(host_), "common/lobby/wordsearch_quickplay.png"));
        const Json::Value scene = dumpScene(host_);
        const Json::Value* play = byClass(scene, "WordGameScene");
        ASSERT_NE(play, nullptr);
        puzzle_ = readPuzzle(*play);
        host_.ask("sounds");
    }
    int marks() {
        const Json::Value scene = dumpScene(host_);
        const Json::Value* play = byClass(scene, "WordGameScene");
        int count = 0;
        if (play) {
            for (const Json::Value& child : (*play)["children"]) {
                count += child["tag"].asInt() == kFeedbackMarkTag;
            }
        }
        return count;
    }
    // The drag, then the sound files it played.
    std::string dragAndListen(const std::string& drag) {
        EXPECT_EQ(host_.ask(drag), "ok");
        return host_.ask("sounds");
    }

    TempDir dir_;
    HostProcess host_;
    Puzzle puzzle_;
};

TEST_F(FeedbackE2ETest, EverySelectionIsAnsweredAndAWinIsCelebrated) {
    struct Case {
        const char* name;
        std::string drag;
        const char* sound;
    };
    std::pair<int, int> from, to;
    ASSERT_TRUE(findWord(puzzle_, puzzle_.words[0], from, to));
    const Point a = puzzle_.centres.at(from), b = puzzle_.centres.at(to);
    char back[160];
    std::snprintf(back, sizeof back, "drag %.2f %.2f %.2f %.2f 8", b.x, b.y, a.x, a.y);
    // Two cells of the top row beside each other: no word starts and ends there unless
    // it is two letters long, which no category has.
    const Point left = puzzle_.centres.at({0, puzzle_.side - 1});
    const Point right = puzzle_.centres.at({1, puzzle_.side - 1});
    char nothing[160];
    std::snprintf(nothing, sizeof nothing, "drag %.2f %.2f %.2f %.2f 4", left.x, left.y, right.x,
                  right.y);
    const Case cases[] = {
        {"a word", dragFor(puzzle_, puzzle_.words[0]), "audio_ogg/fx-win.ogg"},
        {"the same word again", back, "audio_ogg/fx-again.ogg"},
        {"nothing", nothing, "audio_ogg/fx-miss.ogg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string sounds = dragAndListen(c.drag);
        EXPECT_NE(sounds.find(c.sound), std::string::npos) << sounds;
        EXPECT_EQ(marks(), 1) << "its mark is on screen";
        ASSERT_EQ(host_.ask("wait 1"), "ok");
        EXPECT_EQ(marks(), 0) << "and gone a moment later";
    }

    for (size_t i = 1; i < puzzle_.words.size(); ++i) {
        ASSERT_EQ(host_.ask(dragFor(puzzle_, puzzle_.words[i])), "ok");
    }
    ASSERT_EQ(host_.ask("frames 2"), "ok");
    const Json::Value celebrating = dumpScene(host_);
    EXPECT_NE(byClass(celebrating, "WordGameScene"), nullptr) << "the win is celebrated first";
    ASSERT_EQ(host_.ask("wait 1.5"), "ok");
    EXPECT_NE(byClass(dumpScene(host_), "WordGameFinishedScene"), nullptr);
    EXPECT_EQ(host_.ask("quit"), "ok");
    EXPECT_EQ(host_.finish(), 0);
}

}  // namespace
