// The headless host's widget demonstration, talked to over standard input and output: the
// pages turn under a drag and through their scroll menus, the page dots follow, the
// sparkle animates, the anti-aliased line grows by a segment per press, and the line page
// is drawn for real.
#include <gtest/gtest.h>
#include <json/value.h>

#include <functional>
#include <string>
#include <vector>

#include "HostProcess.h"
#include "base/JsonText.h"
#include "engine/render/Image.h"
#include "support/TempDir.h"

namespace {

class WidgetDemoTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.empty());
        ASSERT_TRUE(host_.start(WORDSEARCH_HEADLESS_HOST,
                                {"--stdin", "--demo", "--data-dir", dir_ + "/data"}));
        ASSERT_EQ(host_.ask("frames 2"), "ok");
    }

    // Every node of the running scene whose class is `name`, in drawing order.
    std::vector<Json::Value> nodesOf(const std::string& name) {
        Json::Value dump;
        std::string errors;
        const std::string line = host_.ask("dump");
        EXPECT_TRUE(parseJsonText(line, dump, &errors)) << errors;
        std::vector<Json::Value> found;
        std::function<void(const Json::Value&)> walk = [&](const Json::Value& node) {
            if (node["class"].asString() == name) found.push_back(node);
            for (const Json::Value& child : node["children"]) walk(child);
        };
        walk(dump["scene"]);
        return found;
    }
    int currentPage() {
        const std::vector<Json::Value> pages = nodesOf("PagedScrollLayer");
        return pages.size() == 1 ? pages[0]["page"].asInt() : -1;
    }
    int lineVertices() {
        const std::vector<Json::Value> lines = nodesOf("AntiAliasingDrawNode");
        return lines.size() == 1 ? lines[0]["vertices"].asInt() : -1;
    }
    std::vector<double> sparkleFrames() {
        std::vector<double> frames;
        for (const Json::Value& sprite : nodesOf("Sprite")) {
            if (sprite.isMember("frameX")) frames.push_back(sprite["frameX"].asDouble());
        }
        return frames;
    }

    e2etest::HostProcess host_;
    TempDir tempDir_;
    const std::string dir_ = tempDir_.path();
};

TEST_F(WidgetDemoTest, ShowsThreePagesWithScrollMenusASparkleAndALine) {
    EXPECT_EQ(currentPage(), 0);
    EXPECT_EQ(nodesOf("ScrollMenu").size(), 5u);
    EXPECT_EQ(lineVertices(), 18 + 2 * 12);
    const std::vector<double> before = sparkleFrames();
    ASSERT_EQ(before.size(), 2u);  // in name order and shuffled
    EXPECT_EQ(before[0], 0);
    EXPECT_EQ(host_.ask("frames 20"), "ok");  // a third of a second: the next frame
    EXPECT_EQ(sparkleFrames()[0], 64);
    EXPECT_EQ(host_.ask("quit"), "ok");
    EXPECT_EQ(host_.finish(), 0);
}

TEST_F(WidgetDemoTest, PagesTurnByDragAndByTheirMenusAndTheLineGrows) {
    EXPECT_EQ(host_.ask("drag 600 640 200 640 10"), "ok");
    EXPECT_EQ(host_.ask("frames 30"), "ok");
    EXPECT_EQ(currentPage(), 1);
    // A short drag returns to the page; the dots follow the layer.
    EXPECT_EQ(host_.ask("drag 400 640 300 640 10"), "ok");
    EXPECT_EQ(host_.ask("frames 30"), "ok");
    EXPECT_EQ(currentPage(), 1);
    const std::vector<Json::Value> dots = nodesOf("LayerColor");
    ASSERT_GE(dots.size(), 3u);
    EXPECT_EQ(dots[dots.size() - 2]["opacity"].asInt(), 255);
    EXPECT_EQ(dots.back()["opacity"].asInt(), 90);

    EXPECT_EQ(host_.ask("tap 360 256"), "ok");  // "Next page"
    EXPECT_EQ(host_.ask("frames 30"), "ok");
    EXPECT_EQ(currentPage(), 2);
    EXPECT_EQ(host_.ask("tap 360 384"), "ok");  // "Add a segment"
    EXPECT_EQ(host_.ask("tap 360 384"), "ok");
    EXPECT_EQ(lineVertices(), 18 + 4 * 12);

    const std::string shot = dir_ + "/line.png";
    EXPECT_EQ(host_.ask("shot " + shot), "ok");
    engine::Image picture;
    std::string error;
    ASSERT_TRUE(picture.loadPngFile(shot, &error)) << error;
    // The line's first segment starts at (120, 576) in world points: orange over the
    // green page there (the picture's rows run top down).
    const uint8_t* onLine = picture.pixel(125, 1280 - 590);
    EXPECT_GT(onLine[0], 200);
    EXPECT_LT(onLine[2], 120);
    const uint8_t* page = picture.pixel(600, 1280 - 590);
    EXPECT_LT(page[0], 100);
    EXPECT_GT(page[1], 120);

    EXPECT_EQ(host_.ask("tap 360 256"), "ok");  // "First page"
    EXPECT_EQ(host_.ask("frames 30"), "ok");
    EXPECT_EQ(currentPage(), 0);
    EXPECT_EQ(host_.ask("quit"), "ok");
    EXPECT_EQ(host_.finish(), 0);
}

}  // namespace
