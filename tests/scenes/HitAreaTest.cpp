// Every control of every scene on a phone-sized world takes touches over at least 96 x 96
// points (48 dp on a phone), whatever the size of its picture: menu items (the lobby's
// "CONTINUE" among them when a puzzle is kept), switches,
// tracked rows and band tiles. A tap just inside the corner of a control's touch area,
// outside a small picture, reaches that very control through the touch dispatcher.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MenuSceneFixture.h"
#include "app/KeptPuzzleStore.h"
#include "engine/base/Director.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/ControlSwitch.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "puzzle/WordGameScene.h"
#include "scenes/TrackedMenuScene.h"
#include "scenes/WordGameFinishedScene.h"
#include "scenes/WordGameLobby.h"
#include "scenes/WordGamePausedScene.h"
#include "scenes/WordGameSelectSubjectScene.h"
#include "scenes/WordGameSetting.h"
#include "storage/DBController.h"
#include "support/TempDir.h"
#include "widgets/ScreenFrame.h"

namespace scenestest {
namespace {

constexpr float kMinimum = screenframe::kMinimumTouchPoints;

struct Control {
    std::string what;
    engine::Rect touch;  // world points
    engine::Node* node;
};

// The item's or switch's touch area in world points.
engine::Rect worldTouchRect(engine::Node* node, const engine::Rect& local) {
    return node->getNodeToWorldTransform().applyToRect(local);
}

// The controls a player can reach: visible, and inside the clip region of any clipping
// node above them (a band tile scrolled out of view is not one).
void collectControls(engine::Node* node, std::vector<Control>& out,
                     const engine::Rect* clip = nullptr) {
    if (!node->isVisible()) return;
    engine::Rect ownClip;
    if (auto* clipping = dynamic_cast<engine::ClippingNode*>(node)) {
        ownClip = clipping->clipRectInWorld(clipping->getNodeToWorldTransform());
        clip = &ownClip;
    }
    auto reachable = [clip](const engine::Rect& area) {
        return !clip || clip->containsPoint(engine::Vec2(area.getMidX(), area.getMidY()));
    };
    if (auto* item = dynamic_cast<engine::MenuItem*>(node)) {
        const engine::Rect area = worldTouchRect(item, item->touchRect());
        if (item->isEnabled() && reachable(area))
            out.push_back({item->getDescription(), area, item});
    } else if (auto* control = dynamic_cast<engine::ControlSwitch*>(node)) {
        const engine::Rect area = worldTouchRect(control, control->touchRect());
        if (reachable(area)) out.push_back({"ControlSwitch", area, control});
    }
    for (engine::Node* child : node->getChildren()) collectControls(child, out, clip);
}

// The lobby with a puzzle to continue: the keeper over a database of its own holds an
// easy puzzle with one word found, so the lobby shows its "CONTINUE" row.
engine::Scene* lobbyWithKeptPuzzle() {
    static TempDir dir;
    static DBController database(dir / "data.db", "hit-area-device");
    static KeptPuzzleStore store(&database);
    KeptPuzzle puzzle;
    puzzle.rowsTopFirst.assign(9, "CATZZZZZZ");
    puzzle.words = {{"CAT", true, Grid(8, 0), Grid(8, 2)}, {"ZZZ", true, Grid(0, 3), Grid(0, 5)}};
    puzzle.found = {{0, Grid(8, 0), Grid(8, 2), {0.9f, 0.4f, 0.3f, 0.45f}}};
    store.keep(puzzle);
    PuzzleKeeper::install(&store);
    engine::Scene* lobby = WordGameLobby::scene();
    PuzzleKeeper::install(nullptr);
    return lobby;
}

struct SceneCase {
    const char* name;
    std::function<engine::Scene*()> make;
    size_t controls;  // menu items and switches at least
    size_t rows;      // tracked rows
};

class HitAreaTest : public MenuSceneFixture, public testing::WithParamInterface<SceneCase> {};

TEST_P(HitAreaTest, EveryControlTakesTouchesOverAThumbsWidth) {
    const SceneCase& c = GetParam();
    engine::Scene* scene = c.make();
    ASSERT_NE(scene, nullptr);
    runFirst(scene);
    std::vector<Control> controls;
    collectControls(scene, controls);
    ASSERT_GE(controls.size(), c.controls);
    for (const Control& control : controls) {
        SCOPED_TRACE(control.what + " at (" + std::to_string(control.touch.getMidX()) + ", " +
                     std::to_string(control.touch.getMidY()) + ")");
        EXPECT_GE(control.touch.size.width, kMinimum - 0.01f);
        EXPECT_GE(control.touch.size.height, kMinimum - 0.01f);
    }
    auto* tracker = running<TrackedMenuScene>();
    EXPECT_EQ(tracker ? tracker->getMenuItems().size() : 0u, c.rows);
    if (tracker) {
        for (const MenueItem& row : tracker->getMenuItems()) {
            EXPECT_GE(worldRect(row.node).size.height, kMinimum);
        }
    }
}

// The corners of each menu item's touch area, 3 points in, reach that item and no other
// (those off the world's edge cannot be touched; at least one corner always can).
TEST_P(HitAreaTest, ATapInsideTheTouchAreaReachesItsControl) {
    const SceneCase& c = GetParam();
    runFirst(c.make());
    std::vector<Control> controls;
    collectControls(engine::Director::getInstance()->getRunningScene(), controls);
    for (const Control& control : controls) {
        auto* item = dynamic_cast<engine::MenuItem*>(control.node);
        if (!item) continue;
        int reached = 0;
        // Counted instead of the scene change the item makes.
        item->setTarget(nullptr, nullptr);
        item->setCallback([&reached](engine::Ref*) { ++reached; });
        const engine::Rect& area = control.touch;
        const engine::Size win = engine::Director::getInstance()->getWinSize();
        int tapped = 0;
        for (const engine::Vec2 corner : {engine::Vec2(area.getMinX() + 3, area.getMinY() + 3),
                                          engine::Vec2(area.getMaxX() - 3, area.getMinY() + 3),
                                          engine::Vec2(area.getMinX() + 3, area.getMaxY() - 3),
                                          engine::Vec2(area.getMaxX() - 3, area.getMaxY() - 3)}) {
            if (corner.x < 0 || corner.y < 0 || corner.x > win.width || corner.y > win.height) {
                continue;
            }
            tap(corner);
            ++tapped;
        }
        EXPECT_GT(tapped, 0);
        EXPECT_EQ(reached, tapped)
            << control.what << " at (" << area.getMidX() << ", " << area.getMidY() << ")";
        item->setCallback(nullptr);
    }
    // A switch turns over from a tap at its touch area's edge, outside its mask.
    for (const Control& control : controls) {
        auto* toggle = dynamic_cast<engine::ControlSwitch*>(control.node);
        if (!toggle) continue;
        const bool before = toggle->isOn();
        tap(engine::Vec2(control.touch.getMidX(), control.touch.getMaxY() - 3));
        frame(1.0);
        EXPECT_NE(toggle->isOn(), before) << "switch at " << control.touch.getMidY();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, HitAreaTest,
    testing::Values(SceneCase{"Lobby", [] { return WordGameLobby::scene(); }, 8, 0},
                    SceneCase{"LobbyWithAPuzzleToContinue", &lobbyWithKeptPuzzle, 9, 0},
                    SceneCase{"Categories", [] { return WordGameSelectSubjectScene::scene(); }, 4,
                              0},
                    SceneCase{"Play", [] { return WordGameScene::scene(); }, 1, 0},
                    SceneCase{"Pause", [] { return WordGamePausedScene::scene(); }, 1, 4},
                    SceneCase{"Result", [] { return WordGameFinishedScene::scene(); }, 1, 4},
                    SceneCase{"Settings", [] { return WordGameSetting::scene(); }, 3, 4}),
    [](const testing::TestParamInfo<SceneCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace scenestest
