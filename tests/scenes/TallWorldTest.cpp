// The menu scenes on a tall phone (1080 x 2400, a world 720 x 1600): each scene's main
// block (from its title to its last row or "START GAME") stands in the middle of the
// space it has, not hung from the top as it is laid out on the reference phone.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "MenuSceneFixture.h"
#include "app/DesignSize.h"
#include "engine/base/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "scenes/TrackedMenuScene.h"
#include "scenes/WordGameFinishedScene.h"
#include "scenes/WordGameLobby.h"
#include "scenes/WordGamePausedScene.h"
#include "scenes/WordGameSetting.h"

namespace scenestest {
namespace {

struct BlockCase {
    const char* name;
    std::function<engine::Scene*()> make;
    const char* title;     // the block's top text
    const char* lastText;  // its bottom text, or null for the last tracked row
    float spaceBottom;     // the lobby's block stands above its quick-play band
};

// The first visible label whose text holds `text`.
const engine::LabelTTF* labelWithText(const engine::Node* node, const std::string& text) {
    if (auto* label = dynamic_cast<const engine::LabelTTF*>(node)) {
        if (label->isVisible() && label->getString().find(text) != std::string::npos) return label;
    }
    for (const engine::Node* child : node->getChildren()) {
        if (const engine::LabelTTF* hit = labelWithText(child, text)) return hit;
    }
    return nullptr;
}

class TallWorldTest : public MenuSceneFixture, public testing::WithParamInterface<BlockCase> {
protected:
    void SetUp() override {
        MenuSceneFixture::SetUp();
        view.setFrameSize(1080, 2400);
        const engine::Size design = chooseDesignSize(1080, 2400);
        view.setDesignResolutionSize(design.width, design.height,
                                     engine::ResolutionPolicy::ShowAll);
    }
};

TEST_P(TallWorldTest, TheBlockStandsInTheMiddleOfItsSpace) {
    const BlockCase& c = GetParam();
    runFirst(c.make());
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    ASSERT_EQ(win.height, 1600.0f);
    const engine::LabelTTF* title = labelWithText(scene, c.title);
    ASSERT_NE(title, nullptr);
    const float top = worldRect(title).getMaxY();
    float bottom = 0;
    if (c.lastText) {
        const engine::LabelTTF* last = labelWithText(scene, c.lastText);
        ASSERT_NE(last, nullptr);
        // Words on a button: the button's face is their parent.
        const engine::Node* face = last->getParent();
        bottom = worldRect(dynamic_cast<const engine::Layer*>(face) ? last : face).getMinY();
    } else {
        auto* tracker = running<TrackedMenuScene>();
        ASSERT_NE(tracker, nullptr);
        bottom = worldRect(tracker->getMenuItems().back().node).getMinY();
    }
    const float above = win.height - top;
    const float below = bottom - c.spaceBottom;
    EXPECT_NEAR(above, below, 2.0f) << "above " << above << ", below " << below;
}

INSTANTIATE_TEST_SUITE_P(
    MenuScenes, TallWorldTest,
    testing::Values(
        // The lobby's block ends with the daily puzzle's line ("2027-01-04 · done · streak 1").
        BlockCase{"Lobby", [] { return WordGameLobby::scene(); }, "WORD SEARCH", "streak",
                  WordGameLobby::kBandHeight},
        BlockCase{"Pause", [] { return WordGamePausedScene::scene(); }, "GAME PAUSED", nullptr, 0},
        BlockCase{"Result", [] { return WordGameFinishedScene::scene(); }, "YOU WIN!", nullptr, 0},
        BlockCase{"Settings", [] { return WordGameSetting::scene(); }, "Settings", nullptr, 0}),
    [](const testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace scenestest
