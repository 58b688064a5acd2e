// Every screen on every kind of surface, phones (540 x 960 to 1440 x 3200, and the 9:16
// phone one pixel either side), a square, a folding phone, tablets, landscape windows and
// landscape phones at their densities, laid out by one rule: every node that draws lies
// inside the world, no band across the screen over a fifth of its height is left empty,
// nothing touches the world's edges, and the play screen's title bar has its items
// spread over most of its width. On the landscape phones every control takes touches
// over at least 48 dp and no text is under 12 sp; the test prints those figures, one
// line per screen. The layout has no step at 9:16: a world a point shorter or taller
// than the 9:16 phone's moves nothing by more than that point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "MenuSceneFixture.h"
#include "app/DesignSize.h"
#include "app/KeptPuzzleStore.h"
#include "engine/base/Director.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/ControlSwitch.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "puzzle/GameConfigs.h"
#include "puzzle/PlayLayout.h"
#include "puzzle/WordGameScene.h"
#include "scenes/WordGameFinishedScene.h"
#include "scenes/WordGameLobby.h"
#include "scenes/WordGamePausedScene.h"
#include "scenes/WordGameSelectSubjectScene.h"
#include "scenes/WordGameSetting.h"
#include "storage/DBController.h"
#include "support/TempDir.h"

namespace scenestest {
namespace {

struct Surface {
    int width;
    int height;
    int dotsPerInch;  // 0: not given
};

std::string nameOf(const Surface& s) {
    std::string name = std::to_string(s.width) + "x" + std::to_string(s.height);
    if (s.dotsPerInch > 0) name += "at" + std::to_string(s.dotsPerInch) + "dpi";
    return name;
}

// The largest share of the height a band with nothing in it may take.
constexpr float kMostEmptyShare = 0.2f;
// The least space between what a screen shows and the world's edges, in points.
constexpr float kEdgeMargin = 4.0f;
// The least spread of the title bar's items, as a share of its width.
constexpr float kLeastTitleSpread = 0.8f;

// The lobby with a puzzle to continue, from a keeper over a database of its own.
engine::Scene* lobbyWithKeptPuzzle() {
    static TempDir dir;
    static DBController database(dir / "data.db", "surface-layout-device");
    static KeptPuzzleStore store(&database);
    KeptPuzzle puzzle;
    puzzle.rowsTopFirst.assign(9, "CATZZZZZZ");
    puzzle.words = {{"CAT", true, Grid(8, 0), Grid(8, 2)}, {"ZZZ", true, Grid(0, 3), Grid(0, 5)}};
    store.keep(puzzle);
    PuzzleKeeper::install(&store);
    engine::Scene* lobby = WordGameLobby::scene();
    PuzzleKeeper::install(nullptr);
    return lobby;
}

// A puzzle of a difficulty: the hard one has the most words under or beside the grid,
// the easy one the fewest (the most height to share out).
engine::Scene* puzzleOf(int difficulty) {
    GameConfigs::getInstance()->setCurrentGameModeIndex(difficulty);
    engine::Scene* play = WordGameScene::scene();
    GameConfigs::getInstance()->setCurrentGameModeIndex(GameConfigs::kGameModeEasy);
    return play;
}

engine::Scene* hardPuzzle() {
    return puzzleOf(GameConfigs::kGameModeHard);
}

struct Screen {
    const char* name;
    std::function<engine::Scene*()> make;
};

const std::vector<Screen>& screens() {
    static const std::vector<Screen> all = {
        {"lobby", [] { return WordGameLobby::scene(); }},
        {"lobby-continue", &lobbyWithKeptPuzzle},
        {"categories", [] { return WordGameSelectSubjectScene::scene(); }},
        {"play", &hardPuzzle},
        {"play-easy", [] { return puzzleOf(GameConfigs::kGameModeEasy); }},
        {"pause", [] { return WordGamePausedScene::scene(); }},
        {"result", [] { return WordGameFinishedScene::scene(); }},
        {"settings", [] { return WordGameSetting::scene(); }},
    };
    return all;
}

engine::Rect worldBox(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->getNodeToWorldTransform().applyToRect(engine::Rect(0, 0, size.width, size.height));
}

bool isBlank(const std::string& text) {
    return text.find_first_not_of(' ') == std::string::npos;
}

// What a screen shows, apart from its backgrounds: texts, pictures, controls, and a
// scrolling band's clip region (its tiles are shown only there).
struct Shown {
    std::string what;
    engine::Rect box;
    bool clearOfEdges = true;  // a band of tiles spans the width, as its rows do
};

void collectShown(const engine::Node* node, std::vector<Shown>& out) {
    if (!node->isVisible()) return;
    if (auto* clip = dynamic_cast<const engine::ClippingNode*>(node)) {
        out.push_back({"the band", clip->clipRectInWorld(clip->getNodeToWorldTransform()), false});
        return;
    }
    const engine::Rect box = worldBox(node);
    if (auto* label = dynamic_cast<const engine::LabelTTF*>(node)) {
        if (!isBlank(label->getString())) out.push_back({"\"" + label->getString() + "\"", box});
    } else if (dynamic_cast<const engine::Sprite*>(node)) {
        if (box.size.width > 0) out.push_back({"a picture", box});
    } else if (dynamic_cast<const engine::MenuItem*>(node) ||
               dynamic_cast<const engine::ControlSwitch*>(node)) {
        out.push_back({node->getDescription(), box});
    }
    for (const engine::Node* child : node->getChildren()) collectShown(child, out);
}

// The tallest band across the world, from the bottom to the top, that nothing shown
// reaches into; its bottom edge comes back in `at`.
float tallestEmptyBand(std::vector<Shown> shown, float height, float& at) {
    std::sort(shown.begin(), shown.end(),
              [](const Shown& a, const Shown& b) { return a.box.getMinY() < b.box.getMinY(); });
    float reached = 0;
    float tallest = 0;
    at = 0;
    for (const Shown& s : shown) {
        if (s.box.getMinY() - reached > tallest) {
            tallest = s.box.getMinY() - reached;
            at = reached;
        }
        reached = std::max(reached, s.box.getMaxY());
    }
    if (height - reached > tallest) {
        tallest = height - reached;
        at = reached;
    }
    return tallest;
}

// Every node that draws (texts, pictures, colour layers, menu items) inside the world;
// a clip's content only by its clip region.
void expectInsideWorld(const engine::Node* node, const engine::Rect& world) {
    if (!node->isVisible()) return;
    constexpr float kSlack = 0.5f;
    auto inside = [&](const engine::Rect& r) {
        return r.getMinX() >= world.getMinX() - kSlack && r.getMaxX() <= world.getMaxX() + kSlack &&
               r.getMinY() >= world.getMinY() - kSlack && r.getMaxY() <= world.getMaxY() + kSlack;
    };
    if (auto* clip = dynamic_cast<const engine::ClippingNode*>(node)) {
        EXPECT_TRUE(inside(clip->clipRectInWorld(clip->getNodeToWorldTransform())))
            << "a clip region leaves the world";
        return;
    }
    const bool draws = dynamic_cast<const engine::Sprite*>(node) ||
                       dynamic_cast<const engine::LabelTTF*>(node) ||
                       dynamic_cast<const engine::LayerColor*>(node) ||
                       dynamic_cast<const engine::MenuItem*>(node);
    if (draws) {
        const engine::Rect box = worldBox(node);
        EXPECT_TRUE(inside(box)) << node->getDescription() << " at (" << box.origin.x << ", "
                                 << box.origin.y << ") size " << box.size.width << " x "
                                 << box.size.height << " leaves the world";
    }
    for (const engine::Node* child : node->getChildren()) expectInsideWorld(child, world);
}

class SurfaceLayoutFixture : public MenuSceneFixture {
protected:
    void useSurface(const Surface& surface) {
        view.setFrameSize(static_cast<float>(surface.width), static_cast<float>(surface.height));
        const engine::Size design =
            chooseDesignSize(static_cast<float>(surface.width), static_cast<float>(surface.height),
                             surface.dotsPerInch);
        view.setDesignResolutionSize(design.width, design.height,
                                     engine::ResolutionPolicy::ShowAll);
    }
    engine::Scene* show(const Screen& screen) {
        engine::Scene* scene = screen.make();
        EXPECT_NE(scene, nullptr);
        if (!scene) return nullptr;
        engine::Director* director = engine::Director::getInstance();
        if (director->getRunningScene()) {
            director->replaceScene(scene);
            frame(0);
        } else {
            runFirst(scene);
        }
        return scene;
    }
};

class SurfaceLayoutTest : public SurfaceLayoutFixture, public testing::WithParamInterface<Surface> {
protected:
    void SetUp() override {
        SurfaceLayoutFixture::SetUp();
        useSurface(GetParam());
    }
};

TEST_P(SurfaceLayoutTest, EveryScreenIsWholeComposedAndClearOfTheEdges) {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const engine::Rect world(0, 0, win.width, win.height);
    for (const Screen& screen : screens()) {
        SCOPED_TRACE(screen.name);
        engine::Scene* scene = show(screen);
        ASSERT_NE(scene, nullptr);
        expectInsideWorld(scene, world);

        std::vector<Shown> shown;
        collectShown(scene, shown);
        ASSERT_FALSE(shown.empty());
        float at = 0;
        const float empty = tallestEmptyBand(shown, win.height, at);
        EXPECT_LE(empty, win.height * kMostEmptyShare)
            << "nothing shown from y " << at << " to " << at + empty << " of " << win.height;
        for (const Shown& s : shown) {
            if (!s.clearOfEdges) continue;
            EXPECT_TRUE(s.box.getMinX() >= kEdgeMargin && s.box.getMinY() >= kEdgeMargin &&
                        s.box.getMaxX() <= win.width - kEdgeMargin &&
                        s.box.getMaxY() <= win.height - kEdgeMargin)
                << s.what << " at (" << s.box.origin.x << ", " << s.box.origin.y << ") size "
                << s.box.size.width << " x " << s.box.size.height << " touches an edge";
        }
    }
}

// The title bar's pause button, clock, best time, difficulty and words found spread over
// the bar, as wide as the world; the grid clear of every edge but where it spans the
// width of a standing world.
TEST_P(SurfaceLayoutTest, ThePlayTitleBarSpansTheWorldAndTheGridKeepsAMargin) {
    show(Screen{"play", &hardPuzzle});
    auto* play = running<WordGameScene>();
    ASSERT_NE(play, nullptr);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const engine::Node* bar = nullptr;
    for (const engine::Node* child : play->getChildren()) {
        const engine::Rect box = worldBox(child);
        if (dynamic_cast<const engine::LayerColor*>(child) && !child->getChildren().empty() &&
            box.getMaxY() >= win.height - 0.5f) {
            bar = child;
        }
    }
    ASSERT_NE(bar, nullptr) << "no title bar";
    EXPECT_NEAR(worldBox(bar).size.width, win.width, 0.5f);
    std::vector<Shown> items;
    for (const engine::Node* child : bar->getChildren()) collectShown(child, items);
    ASSERT_GE(items.size(), 5u);
    float left = win.width, right = 0;
    for (const Shown& item : items) {
        left = std::min(left, item.box.getMinX());
        right = std::max(right, item.box.getMaxX());
    }
    EXPECT_GE(right - left, kLeastTitleSpread * win.width)
        << "the items span " << left << " to " << right << " of " << win.width;

    const engine::Rect grid = play->getGridRect();
    const float titleBottom = win.height - PlayLayout::kTitleBarHeight;
    EXPECT_GE(grid.getMinY(), PlayLayout::kEdgeMargin - 0.5f) << "the grid's bottom edge";
    EXPECT_LE(grid.getMaxY(), titleBottom) << "the grid's top edge";
    if (grid.size.width < win.width) {
        EXPECT_GE(grid.getMinX(), PlayLayout::kEdgeMargin - 0.5f);
        EXPECT_LE(grid.getMaxX(), win.width - PlayLayout::kEdgeMargin + 0.5f);
    }
}

const Surface kSurfaces[] = {
    {720, 1280, 0},  {720, 1279, 0},  {720, 1281, 0},   {540, 960, 0},     {800, 1280, 0},
    {1080, 2400, 0}, {1440, 3200, 0}, {1600, 1600, 0},  {1812, 2176, 0},   {2048, 1536, 0},
    {2560, 1600, 0}, {1280, 720, 0},  {1280, 720, 320}, {1920, 1080, 480}, {2400, 1080, 420},
};

INSTANTIATE_TEST_SUITE_P(Surfaces, SurfaceLayoutTest, testing::ValuesIn(kSurfaces),
                         [](const testing::TestParamInfo<Surface>& info) {
                             return nameOf(info.param);
                         });

// ---- Landscape phones at full size ------------------------------------------------------

struct Smallest {
    float size = 1e9f;
    std::string what;
    void take(float value, const std::string& name) {
        if (value < size) {
            size = value;
            what = name;
        }
    }
};

void measure(const engine::Node* node, float dpPerPoint, Smallest& touch, Smallest& text) {
    if (!node->isVisible()) return;
    const engine::AffineTransform toWorld = node->getNodeToWorldTransform();
    if (auto* item = dynamic_cast<const engine::MenuItem*>(node)) {
        const engine::Rect area = toWorld.applyToRect(item->touchRect());
        if (item->isEnabled()) {
            touch.take(std::min(area.size.width, area.size.height) * dpPerPoint,
                       item->getDescription());
        }
    } else if (auto* toggle = dynamic_cast<const engine::ControlSwitch*>(node)) {
        const engine::Rect area = toWorld.applyToRect(toggle->touchRect());
        touch.take(std::min(area.size.width, area.size.height) * dpPerPoint, "ControlSwitch");
    } else if (auto* label = dynamic_cast<const engine::LabelTTF*>(node)) {
        if (!isBlank(label->getString())) {
            // The label's own size in points, times the scale the world gives it.
            const float scale = toWorld.applyToRect(engine::Rect(0, 0, 0, 1)).size.height;
            text.take(label->getFontSize() * scale * dpPerPoint, "\"" + label->getString() + "\"");
        }
    }
    for (const engine::Node* child : node->getChildren()) measure(child, dpPerPoint, touch, text);
}

class LandscapePhoneTest : public SurfaceLayoutFixture,
                           public testing::WithParamInterface<Surface> {
protected:
    void SetUp() override {
        SurfaceLayoutFixture::SetUp();
        useSurface(GetParam());
    }
};

TEST_P(LandscapePhoneTest, TouchAreasAreAThumbsWidthAndTextIsReadable) {
    const Surface surface = GetParam();
    // Points to dp: the view's pixels per point over the device's pixels per dp.
    const float dpPerPoint = view.getScaleX() / (surface.dotsPerInch / 160.0f);
    for (const Screen& screen : screens()) {
        SCOPED_TRACE(screen.name);
        engine::Scene* scene = show(screen);
        ASSERT_NE(scene, nullptr);
        Smallest touch, text;
        measure(scene, dpPerPoint, touch, text);
        // Tracked rows take touches over their whole strip.
        if (auto* tracker = running<TrackedMenuScene>()) {
            for (const MenueItem& row : tracker->getMenuItems()) {
                const engine::Rect box = worldBox(row.node);
                touch.take(std::min(box.size.width, box.size.height) * dpPerPoint, "a row");
            }
        }
        std::printf("%-20s %-15s smallest touch area %5.1f dp (%s), smallest text %5.1f sp (%s)\n",
                    nameOf(surface).c_str(), screen.name, touch.size, touch.what.c_str(), text.size,
                    text.what.c_str());
        EXPECT_GE(touch.size, 48.0f - 0.05f) << touch.what;
        EXPECT_GE(text.size, 12.0f - 0.05f) << text.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Phones, LandscapePhoneTest,
                         testing::Values(Surface{1280, 720, 320}, Surface{1920, 1080, 480},
                                         Surface{2400, 1080, 420}),
                         [](const testing::TestParamInfo<Surface>& info) {
                             return nameOf(info.param);
                         });

// ---- No step at 9:16 ---------------------------------------------------------------------

// Where each screen's texts stand in a world of a given height (720 wide).
std::vector<std::pair<std::string, float>> textPlaces(const Screen& screen) {
    std::vector<std::pair<std::string, float>> places;
    engine::Scene* scene = screen.make();
    if (!scene) return places;
    std::vector<Shown> shown;
    collectShown(scene, shown);
    for (const Shown& s : shown) {
        if (s.what.front() == '"') places.emplace_back(s.what, s.box.getMidY());
    }
    return places;
}

class NoStepTest : public SurfaceLayoutFixture {};

TEST_F(NoStepTest, APointOfHeightMovesNothingByMoreThanAPoint) {
    for (const Screen& screen : screens()) {
        if (std::string(screen.name).rfind("play", 0) == 0) continue;  // a new puzzle each time
        SCOPED_TRACE(screen.name);
        std::vector<std::vector<std::pair<std::string, float>>> at;
        for (const int height : {1279, 1280, 1281}) {
            useSurface(Surface{720, height, 0});
            at.push_back(textPlaces(screen));
        }
        ASSERT_EQ(at[0].size(), at[1].size());
        ASSERT_EQ(at[1].size(), at[2].size());
        for (size_t i = 0; i < at[1].size(); ++i) {
            EXPECT_NEAR(at[0][i].second, at[1][i].second, 1.01f) << at[1][i].first;
            EXPECT_NEAR(at[2][i].second, at[1][i].second, 1.01f) << at[1][i].first;
        }
    }
    // The play screen: its grid and title bar.
    std::vector<float> gridTops;
    for (const int height : {1279, 1280, 1281}) {
        useSurface(Surface{720, height, 0});
        const PlayLayout layout =
            PlayLayout::forWorld(engine::Director::getInstance()->getWinSize(), 12);
        gridTops.push_back(layout.grid.getMaxY());
    }
    EXPECT_NEAR(gridTops[0], gridTops[1], 1.01f);
    EXPECT_NEAR(gridTops[2], gridTops[1], 1.01f);
}

}  // namespace
}  // namespace scenestest
