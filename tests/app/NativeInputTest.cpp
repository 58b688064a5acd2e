// Touches as the host's view sends them (surface pixels, origin top-left, one pointer's
// begin and end, several pointers' moves and cancels) arrive at the running scene in its
// world's points: scaled, flipped to the bottom-left origin, and offset past the side
// bands of a surface wider than the world. After a surface change the scene on screen
// keeps its world, fitted whole onto the new surface, and scenes made later get the new
// world.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/DesignSize.h"
#include "app/NativeEntry.h"
#include "engine/base/Director.h"
#include "engine/input/Touch.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace {

using engine::Vec2;

// What a layer heard: "began 3 (360,640)" and the like, in its scene's world points.
class RecordingLayer : public engine::Layer {
public:
    static RecordingLayer* create() {
        return engine::createAutoreleased<RecordingLayer>([](RecordingLayer& layer) {
            if (!layer.init()) return false;
            layer.setTouchEnabled(true);
            return true;
        });
    }
    bool touchBegan(engine::Touch* touch) override {
        note("began", touch);
        return true;
    }
    void touchMoved(engine::Touch* touch) override { note("moved", touch); }
    void touchEnded(engine::Touch* touch) override { note("ended", touch); }
    void touchCancelled(engine::Touch* touch) override { note("cancelled", touch); }

    std::vector<std::string> heard;

private:
    void note(const char* what, const engine::Touch* touch) {
        const Vec2 at = touch->getLocation();
        heard.push_back(std::string(what) + " " + std::to_string(touch->getID()) + " (" +
                        std::to_string(static_cast<int>(std::lround(at.x))) + "," +
                        std::to_string(static_cast<int>(std::lround(at.y))) + ")");
    }
};

class NativeInputTest : public testing::Test {
protected:
    void SetUp() override {
        director_->reset();
        director_->setOpenGLView(engine::GLView::getInstance());
    }
    void TearDown() override { director_->reset(); }

    // A fresh scene laid out for the surface's world, shown.
    RecordingLayer* showSceneOn(int width, int height) {
        nativeSurfaceChanged(width, height);
        return showScene();
    }
    RecordingLayer* showScene() {
        engine::Scene* scene = engine::Scene::create();
        RecordingLayer* layer = RecordingLayer::create();
        scene->addChild(layer);
        if (director_->getRunningScene()) {
            director_->replaceScene(scene);
        } else {
            director_->runWithScene(scene);
        }
        director_->mainLoop();
        return layer;
    }

    engine::Director* director_ = engine::Director::getInstance();
};

struct TouchCase {
    int width, height;  // the surface, pixels
    float x, y;         // the touch, surface pixels from the top left
    const char* heard;  // where the scene heard it, world points from the bottom left
};

TEST_F(NativeInputTest, APixelLandsOnItsWorldPoint) {
    // A 1280 x 720 surface shows a world of its own shape, 975 points tall (1733.3 wide),
    // at 720/975 of a pixel per point, edge to edge: there are no bands beside it.
    ASSERT_EQ(chooseDesignSize(1280, 720).height, 975.0f);
    const TouchCase cases[] = {
        {720, 1280, 0, 0, "began 1 (0,1280)"},        // top left corner
        {720, 1280, 360, 640, "began 1 (360,640)"},   // the middle
        {720, 1280, 720, 1280, "began 1 (720,0)"},    // bottom right corner
        {1440, 2560, 720, 0, "began 1 (360,1280)"},   // two pixels a point
        {360, 640, 90, 480, "began 1 (180,320)"},     // half a pixel a point
        {1280, 720, 640, 360, "began 1 (867,488)"},   // the world's middle
        {1280, 720, 0, 720, "began 1 (0,0)"},         // the world's bottom left
        {1280, 720, 1280, 0, "began 1 (1733,975)"},   // the world's top right
        {1280, 720, 100, 360, "began 1 (135,488)"},   // near the left edge
        {1600, 1600, 800, 800, "began 1 (488,488)"},  // square: 975 x 975
    };
    for (const TouchCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " +
                     std::to_string(c.x) + "," + std::to_string(c.y));
        RecordingLayer* layer = showSceneOn(c.width, c.height);
        nativeTouchBegin(1, c.x, c.y);
        nativeTouchEnd(1, c.x, c.y);
        ASSERT_EQ(layer->heard.size(), 2u);
        EXPECT_EQ(layer->heard[0], c.heard);
    }
}

TEST_F(NativeInputTest, SeveralPointersMoveAndCancelTogetherEachUnderItsOwnId) {
    RecordingLayer* layer = showSceneOn(720, 1280);
    nativeTouchBegin(0, 100, 100);
    nativeTouchBegin(5, 600, 1200);
    const int ids[] = {0, 5};
    const float xs[] = {110, 590};
    const float ys[] = {120, 1180};
    nativeTouchesMove(2, ids, xs, ys);
    nativeTouchEnd(0, 110, 120);
    const int left[] = {5};
    const float lx[] = {580};
    const float ly[] = {1160};
    nativeTouchesCancel(1, left, lx, ly);
    EXPECT_EQ(layer->heard,
              (std::vector<std::string>{"began 0 (100,1180)", "began 5 (600,80)",
                                        "moved 0 (110,1160)", "moved 5 (590,100)",
                                        "ended 0 (110,1160)", "cancelled 5 (580,120)"}));
}

TEST_F(NativeInputTest, PointersNotDownAndSecondBeginsAreIgnored) {
    RecordingLayer* layer = showSceneOn(720, 1280);
    const int ids[] = {9};
    const float xs[] = {10};
    const float ys[] = {10};
    nativeTouchesMove(1, ids, xs, ys);
    nativeTouchEnd(9, 10, 10);
    nativeTouchBegin(2, 10, 10);
    nativeTouchBegin(2, 20, 20);
    nativeTouchesMove(0, ids, xs, ys);
    EXPECT_EQ(layer->heard, (std::vector<std::string>{"began 2 (10,1270)"}));
}

TEST_F(NativeInputTest, AfterASurfaceChangeTheSceneOnScreenKeepsItsWorldFittedWhole) {
    RecordingLayer* portrait = showSceneOn(720, 1280);
    nativeSurfaceChanged(1280, 720);
    EXPECT_EQ(director_->getWinSize().height, 975.0f) << "the world follows the surface";
    EXPECT_EQ(director_->getRunningSceneWorldSize().height, 1280.0f);
    // The 720 x 1280 world now stands 720 pixels tall and 405 wide in the middle of the
    // surface: its corners are 437.5 pixels in from each side.
    nativeTouchBegin(1, 437.5f, 0);
    nativeTouchEnd(1, 842.5f, 720);
    EXPECT_EQ(portrait->heard, (std::vector<std::string>{"began 1 (0,1280)", "ended 1 (720,0)"}));

    RecordingLayer* landscape = showScene();
    EXPECT_EQ(director_->getRunningSceneWorldSize().height, 975.0f);
    nativeTouchBegin(1, 640, 360);
    EXPECT_EQ(landscape->heard, (std::vector<std::string>{"began 1 (867,488)"}));
}

}  // namespace
