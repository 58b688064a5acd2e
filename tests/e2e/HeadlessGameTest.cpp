// The real headless host running the real game, talked to over its standard input and
// output: it starts the game, answers commands, draws the first scene into a PNG and
// describes the scene tree.
#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/value.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>

#include "HostProcess.h"
#include "base/JsonText.h"
#include "engine/render/Image.h"
#include "support/TempDir.h"

namespace {

class HeadlessGameTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.empty());
        ASSERT_TRUE(
            host_.start(WORDSEARCH_HEADLESS_HOST, {"--stdin", "--data-dir", dir_ + "/data"}));
    }

    static Json::Value parse(const std::string& line) {
        Json::Value root;
        std::string errors;
        EXPECT_TRUE(parseJsonText(line, root, &errors)) << errors << ": " << line;
        return root;
    }

    static int countNodes(const Json::Value& node) {
        int count = 1;
        for (const Json::Value& child : node["children"]) count += countNodes(child);
        return count;
    }

    e2etest::HostProcess host_;
    TempDir tempDir_;
    const std::string dir_ = tempDir_.path();
};

TEST_F(HeadlessGameTest, StartsTheGameDrawsItAndDescribesIt) {
    EXPECT_EQ(host_.ask("frames 30"), "ok");
    const std::string shot = dir_ + "/start.png";
    EXPECT_EQ(host_.ask("shot " + shot), "ok");
    const std::string dumpLine = host_.ask("dump");
    ASSERT_FALSE(dumpLine.empty());
    EXPECT_EQ(host_.ask("sounds").rfind("{\"effects\":", 0), 0u);
    EXPECT_EQ(host_.ask("background"), "ok");
    EXPECT_EQ(host_.ask("wait 2"), "ok");
    EXPECT_EQ(host_.ask("foreground"), "ok");
    EXPECT_EQ(host_.ask("no such command").rfind("error:", 0), 0u);
    EXPECT_EQ(host_.ask("quit"), "ok");
    // A failed command makes the exit code 1.
    EXPECT_EQ(host_.finish(), 1);

    // The game made its database in the data directory it was given.
    EXPECT_EQ(access((dir_ + "/data/data.db").c_str(), F_OK), 0);

    const Json::Value dump = parse(dumpLine);
    ASSERT_TRUE(dump["scene"].isObject());
    const Json::Value& scene = dump["scene"];
    EXPECT_EQ(scene["class"].asString(), "Scene");
    EXPECT_DOUBLE_EQ(scene["rect"][2].asDouble(), 720.0);
    EXPECT_DOUBLE_EQ(scene["rect"][3].asDouble(), 1280.0);

    engine::Image picture;
    std::string error;
    ASSERT_TRUE(picture.loadPngFile(shot, &error)) << error;
    EXPECT_EQ(picture.width, 720);
    EXPECT_EQ(picture.height, 1280);
    EXPECT_GT(countNodes(scene), 1) << "the game's first scene is empty";
    // Not blank: the picture holds more than one colour.
    const uint8_t* first = picture.pixel(0, 0);
    bool varied = false;
    for (int y = 0; y < picture.height && !varied; y += 7) {
        for (int x = 0; x < picture.width && !varied; x += 7) {
            const uint8_t* p = picture.pixel(x, y);
            varied = p[0] != first[0] || p[1] != first[1] || p[2] != first[2];
        }
    }
    EXPECT_TRUE(varied) << "the first frame is one flat colour";
}

// The dump gives a control that takes touches beyond its picture the area it takes them
// over: the pause button's 44-point picture, a 96-point square around it.
TEST_F(HeadlessGameTest, TheDumpGivesTheTouchAreaOfAControlLargerThanItsPicture) {
    EXPECT_EQ(host_.ask("tap 360 84"), "ok");  // quick play
    EXPECT_EQ(host_.ask("frames 2"), "ok");
    const Json::Value dump = parse(host_.ask("dump"));
    const Json::Value* pause = nullptr;
    std::function<void(const Json::Value&)> find = [&](const Json::Value& node) {
        for (const Json::Value& child : node["children"]) {
            if (child["picture"].asString() == "common/play/wordsearch_play_pause.png" &&
                node.isMember("touch")) {
                pause = &node;
            }
            find(child);
        }
    };
    find(dump["scene"]);
    ASSERT_NE(pause, nullptr) << "no pause button with a touch area";
    EXPECT_DOUBLE_EQ((*pause)["rect"][2].asDouble(), 44.0);
    EXPECT_DOUBLE_EQ((*pause)["touch"][2].asDouble(), 96.0);
    EXPECT_DOUBLE_EQ((*pause)["touch"][3].asDouble(), 96.0);
    EXPECT_EQ(host_.ask("quit"), "ok");
    EXPECT_EQ(host_.finish(), 0);
}

// Frames in which nothing changed are not drawn; a screenshot still shows the screen as
// it is: the same picture while idle, the selection line as soon as the finger moves.
TEST_F(HeadlessGameTest, ShotsAfterIdleFramesShowTheCurrentScreen) {
    auto shoot = [&](const std::string& name) {
        const std::string path = dir_ + "/" + name + ".png";
        EXPECT_EQ(host_.ask("shot " + path), "ok");
        engine::Image picture;
        std::string error;
        EXPECT_TRUE(picture.loadPngFile(path, &error)) << error;
        return picture.rgba;
    };
    // Quick play, in the lobby's band: a puzzle of a random category.
    EXPECT_EQ(host_.ask("tap 360 84"), "ok");
    EXPECT_EQ(host_.ask("frames 2"), "ok");
    const auto first = shoot("first");
    EXPECT_EQ(host_.ask("frames 20"), "ok");
    EXPECT_EQ(shoot("idle"), first);
    // Along the bottom row of the easy grid, which spans y 367..1087 in a 720 x 1280 world.
    EXPECT_EQ(host_.ask("down 30 400"), "ok");
    EXPECT_EQ(host_.ask("move 400 400"), "ok");
    const auto dragging = shoot("dragging");
    EXPECT_NE(dragging, first) << "the selection line is missing from the shot";
    EXPECT_EQ(host_.ask("frames 20"), "ok");
    EXPECT_EQ(shoot("held"), dragging);
    EXPECT_EQ(host_.ask("up 400 400"), "ok");
    EXPECT_EQ(host_.ask("quit"), "ok");
    EXPECT_EQ(host_.finish(), 0);
}

// The back key through the game's entry point: left to the host in the lobby, the pause
// in play, and the game again from the pause.
TEST_F(HeadlessGameTest, TheBackKeyGoesThroughTheGamesEntryPoint) {
    const auto shows = [&](const char* layer) {
        return host_.ask("dump").find(std::string("\"class\":\"") + layer + "\"") !=
               std::string::npos;
    };
    EXPECT_EQ(host_.ask("back"), "not taken");
    EXPECT_TRUE(shows("WordGameLobby"));
    EXPECT_EQ(host_.ask("tap 360 84"), "ok");  // quick play
    EXPECT_EQ(host_.ask("frames 2"), "ok");
    ASSERT_TRUE(shows("WordGameScene"));
    EXPECT_EQ(host_.ask("back"), "taken");
    EXPECT_TRUE(shows("WordGamePausedScene"));
    EXPECT_EQ(host_.ask("back"), "taken");
    EXPECT_TRUE(shows("WordGameScene"));
    EXPECT_FALSE(shows("WordGamePausedScene"));
    EXPECT_EQ(host_.ask("back extra").rfind("error:", 0), 0u);
    EXPECT_EQ(host_.ask("quit"), "ok");
    EXPECT_EQ(host_.finish(), 1);
}

TEST_F(HeadlessGameTest, RefusesBadOptions) {
    e2etest::HostProcess bad;
    ASSERT_TRUE(bad.start(WORDSEARCH_HEADLESS_HOST, {"--size", "12"}));
    EXPECT_EQ(bad.finish(), 2);
    EXPECT_EQ(host_.ask("quit"), "ok");
    EXPECT_EQ(host_.finish(), 0);
}

// Whether the dump shows a sprite of the picture.
bool showsPicture(const Json::Value& node, const std::string& picture) {
    if (node["picture"].asString() == picture) return true;
    for (const Json::Value& child : node["children"]) {
        if (showsPicture(child, picture)) return true;
    }
    return false;
}

// An assets folder named relative to the working directory the host was started in
// holds the lobby's pictures as an absolute one does.
TEST(HeadlessGameAssets, ARelativeAssetsFolderIsResolvedAgainstTheWorkingDirectory) {
    const std::string assets = WORDSEARCH_ASSETS_DIR;
    const std::string parent = assets.substr(0, assets.find_last_of('/'));
    const std::string name = assets.substr(parent.size() + 1);
    TempDir data;
    for (const std::string& relative : {name, "./" + name}) {
        char previous[4096];
        ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
        ASSERT_EQ(chdir(parent.c_str()), 0);
        e2etest::HostProcess host;
        const bool started = host.start(
            WORDSEARCH_HEADLESS_HOST, {"--stdin", "--data-dir", data.path(), "--assets", relative});
        ASSERT_EQ(chdir(previous), 0);
        ASSERT_TRUE(started);
        Json::Value dump;
        std::string errors;
        ASSERT_TRUE(parseJsonText(host.ask("dump"), dump, &errors)) << errors;
        EXPECT_TRUE(showsPicture(dump["scene"], "common/lobby/wordsearch_lobby_arrow.png"))
            << relative;
        EXPECT_EQ(host.ask("quit"), "ok");
        EXPECT_EQ(host.finish(), 0);
    }
}

}  // namespace
