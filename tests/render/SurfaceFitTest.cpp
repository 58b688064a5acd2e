// The hard play screen on a table of real surface sizes (phones, a tall phone, tablets,
// folding phones, a square window, landscape windows): with the design size the game
// chooses, the world keeps its aspect and covers the whole surface, every node that
// draws lies inside it, its edges show the scene's own colours (no black band), the
// reference phone keeps its layout, a tall phone centres the grid and words under the
// title bar, and a landscape surface puts the words beside a grid taller than the fitted
// layout's. Touches from the host land on the cells they cover. Set SURFACE_FIT_SHOTS to
// a directory to keep one picture per surface.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

#include "app/DesignSize.h"
#include "engine/base/Director.h"
#include "engine/platform/desktop/EglOffscreenContext.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "puzzle/GameConfigs.h"
#include "puzzle/PlayLayout.h"
#include "puzzle/RenderedPlaySceneFixture.h"
#include "puzzle/WordGameScene.h"
#include "scenes/AsyncSlotLoadingScene.h"
#include "scenes/WordGameFinishedScene.h"
#include "scenes/WordGameLobby.h"
#include "scenes/WordGamePausedScene.h"
#include "scenes/WordGameSelectSubjectScene.h"
#include "scenes/WordGameSetting.h"

namespace {

struct Surface {
    int width;
    int height;
};

std::ostream& operator<<(std::ostream& out, const Surface& s) {
    return out << s.width << "x" << s.height;
}

struct Rgb {
    int r, g, b;
};

::testing::AssertionResult near(Rgb actual, Rgb expected) {
    if (std::abs(actual.r - expected.r) <= 4 && std::abs(actual.g - expected.g) <= 4 &&
        std::abs(actual.b - expected.b) <= 4) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "got (" << actual.r << "," << actual.g << "," << actual.b << ") expected ("
           << expected.r << "," << expected.g << "," << expected.b << ")";
}

// Nodes that put pixels on the screen themselves; menus, layers and scenes only hold
// them (a menu's content size is the whole window wherever it is placed).
bool drawsItself(engine::Node* node) {
    return dynamic_cast<engine::Sprite*>(node) || dynamic_cast<engine::LabelTTF*>(node) ||
           dynamic_cast<engine::LayerColor*>(node) || dynamic_cast<engine::MenuItem*>(node);
}

class SurfaceFixture : public playtest::RenderedPlaySceneFixture {
protected:
    // The context is made at the surface's size, not the fixture's default.
    void useSurface(const Surface& surface) {
        PlaySceneFixture::SetUp();
        view.setFrameSize(surface.width, surface.height);
        const engine::Size design = chooseDesignSize(surface.width, surface.height);
        view.setDesignResolutionSize(design.width, design.height,
                                     engine::ResolutionPolicy::ShowAll);

        openContext(surface.width, surface.height);
        if (HasFatalFailure()) return;

        // The tallest screen: a hard puzzle, every word of the widest category asked.
        GameConfigs* configs = GameConfigs::getInstance();
        configs->loadSubjectsConfig();
        configs->addGameMode();
        configs->addGameMode();
        ASSERT_EQ(configs->getCurrentGameModeIndex(), GameConfigs::kGameModeHard);
    }
    // Every node that draws, with its world rectangle, inside the world's rectangle.
    void expectInsideWorld(engine::Node* node, const engine::Rect& world) {
        if (!node->isVisible()) return;
        // What a clip holds is drawn only inside its clip region, which must be inside.
        if (auto* clip = dynamic_cast<engine::ClippingNode*>(node)) {
            const engine::Rect region = clip->clipRectInWorld(clip->getNodeToWorldTransform());
            EXPECT_TRUE(world.containsPoint(region.origin) &&
                        world.containsPoint(engine::Vec2(region.getMaxX(), region.getMaxY())))
                << "a clip region leaves the world";
            return;
        }
        if (drawsItself(node)) {
            const engine::Size size = node->getContentSize();
            const engine::Rect rect = node->getNodeToWorldTransform().applyToRect(
                engine::Rect(0, 0, size.width, size.height));
            constexpr float kSlack = 0.5f;
            EXPECT_TRUE(rect.getMinX() >= world.getMinX() - kSlack &&
                        rect.getMaxX() <= world.getMaxX() + kSlack &&
                        rect.getMinY() >= world.getMinY() - kSlack &&
                        rect.getMaxY() <= world.getMaxY() + kSlack)
                << node->getDescription() << " at (" << rect.origin.x << ", " << rect.origin.y
                << ") size " << rect.size.width << " x " << rect.size.height << " leaves the world "
                << world.size.width << " x " << world.size.height;
        }
        for (engine::Node* child : node->getChildren()) expectInsideWorld(child, world);
    }

    Rgb pixel(int x, int yUp) const {
        const uint8_t* p = picture.pixel(x, picture.height - 1 - yUp);
        return {p[0], p[1], p[2]};
    }

    engine::Image picture;
};

class SurfaceFitTest : public SurfaceFixture, public ::testing::WithParamInterface<Surface> {
protected:
    void SetUp() override { useSurface(GetParam()); }
};

class MenusOnSurfaceTest : public SurfaceFitTest {};

class SurfaceFitTallPhoneTest : public SurfaceFixture {
protected:
    void SetUp() override { useSurface(Surface{1080, 2400}); }
};

// The grid's side in surface pixels in the layout every surface had before the world
// took the surface's shape: a 720-point grid in a 720-point-wide world fitted whole.
float fittedGridPixels(const Surface& surface) {
    const float fitted =
        std::min(surface.width / kWorldWidth, surface.height / tallestScreenHeight());
    return PlayLayout::kStandingGridSide * fitted;
}

TEST_P(SurfaceFitTest, ThePlayScreenFillsTheSurfaceWithItsOwnColours) {
    const Surface surface = GetParam();
    ASSERT_NE(startGeneratedScene(), nullptr);
    ASSERT_EQ(scene->getQuestions().size(), 12u);
    engine::Director* director = engine::Director::getInstance();
    const engine::Size win = director->getWinSize();
    EXPECT_GE(win.width, kWorldWidth);
    EXPECT_GE(win.height, tallestScreenHeight());

    // The world keeps its aspect and covers the whole surface: no bands beside it.
    const engine::Rect& viewport = view.getViewPortRect();
    EXPECT_FLOAT_EQ(view.getScaleX(), view.getScaleY());
    EXPECT_NEAR(viewport.getMinX(), 0, 0.5f);
    EXPECT_NEAR(viewport.getMinY(), 0, 0.5f);
    EXPECT_NEAR(viewport.getMaxX(), surface.width, 0.5f);
    EXPECT_NEAR(viewport.getMaxY(), surface.height, 0.5f);

    expectInsideWorld(director->getRunningScene(), engine::Rect(0, 0, win.width, win.height));

    ASSERT_TRUE(engine::FrameCapture::readPixels(0, 0, surface.width, surface.height, &picture));
    if (const char* dir = std::getenv("SURFACE_FIT_SHOTS")) {
        picture.savePngFile(std::string(dir) + "/surface-" + std::to_string(surface.width) + "x" +
                            std::to_string(surface.height) + ".png");
    }
    // The title bar across the top, the band colour down both sides and along the bottom:
    // the scene's own colours to every edge, nowhere black.
    const engine::Color4B title =
        WordGameScene::getTitleColor(GameConfigs::getInstance()->getCurrentSubjectId());
    const Rgb titleRgb{title.r, title.g, title.b};
    const Rgb band{231, 231, 231};
    const int right = surface.width - 2;
    const int top = surface.height - 2;
    EXPECT_TRUE(near(pixel(1, top), titleRgb));
    EXPECT_TRUE(near(pixel(right, top), titleRgb));
    EXPECT_TRUE(near(pixel(1, 1), band));
    EXPECT_TRUE(near(pixel(right, 1), band));
    // Level with the grid the edges are the grid's white where it spans the world, else
    // the band colour beside it.
    const engine::Rect grid = scene->getGridRect();
    const int gridMiddle = static_cast<int>(grid.getMidY() * view.getScaleY() + viewport.getMinY());
    const Rgb besideGrid = grid.getMinX() > 1.0f ? band : Rgb{255, 255, 255};
    EXPECT_TRUE(near(pixel(0, gridMiddle), besideGrid)) << "left edge";
    EXPECT_TRUE(near(pixel(surface.width - 1, gridMiddle), besideGrid)) << "right edge";

    // On the reference phone the layout is the standing one as it always was; lying, the
    // grid is taller than the fitted layout made it.
    const float gridPixels = scene->getGridRect().size.height * view.getScaleY();
    if (surface.width == 720 && surface.height == 1280) {
        EXPECT_EQ(scene->getGridRect().size, engine::Size(720, 720));
        EXPECT_EQ(scene->getGridRect().origin.x, 0);
    }
    if (surface.width > surface.height) {
        EXPECT_GT(gridPixels, fittedGridPixels(surface) * 1.1f);
    } else {
        EXPECT_GE(gridPixels, fittedGridPixels(surface) - 0.5f);
    }
}

// A tall phone: the grid and its word list share out the height under the title bar,
// not hung from the top: as much space above the band as under the last row of words.
TEST_F(SurfaceFitTallPhoneTest, GridAndWordsAreCentredUnderTheTitleBar) {
    ASSERT_NE(startGeneratedScene(), nullptr);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    float lastRow = win.height;
    for (size_t i = 0; i < scene->getQuestions().size(); ++i) {
        engine::Node* label = scene->getChildByTag(WordGameScene::kQuestionTagBase + int(i));
        ASSERT_NE(label, nullptr);
        lastRow = std::min(lastRow, label->getPositionY());
    }
    // From the title bar down to the selection band, and from a whole row pitch under the
    // last row of words (the list's own margin) to the bottom.
    const float pitch = scene->getChildByTag(WordGameScene::kQuestionTagBase)->getPositionY() -
                        scene->getChildByTag(WordGameScene::kQuestionTagBase + 3)->getPositionY();
    EXPECT_GT(pitch, PlayLayout::kQuestionRowPitch) << "the rows spread in a tall world";
    const float above = win.height - PlayLayout::kTitleBarHeight -
                        (scene->getGridRect().getMaxY() + PlayLayout::kSelectionBandHeight);
    const float below = lastRow - pitch;
    EXPECT_GT(above, 100.0f);
    EXPECT_NEAR(above, below, 1.0f);
}

// The other scenes stay whole on every surface and take it edge to edge in their own
// colours: nothing drawn leaves the world, and no edge of the picture is black.
TEST_P(MenusOnSurfaceTest, EveryOtherSceneIsWholeAndFillsTheSurface) {
    const Surface surface = GetParam();
    struct Screen {
        const char* name;
        engine::Scene* (*make)();
        bool whole;  // the loading picture's plain top and bottom may be cut on a phone
    };
    const Screen screens[] = {
        {"lobby", [] { return WordGameLobby::scene(); }, true},
        {"categories", [] { return WordGameSelectSubjectScene::scene(); }, true},
        {"pause", [] { return WordGamePausedScene::scene(); }, true},
        {"result", [] { return WordGameFinishedScene::scene(); }, true},
        {"settings", [] { return WordGameSetting::scene(); }, true},
        {"loading", [] { return AsyncSlotLoadingScene::scene(); }, false},
    };
    engine::Director* director = engine::Director::getInstance();
    bool first = true;
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        engine::Scene* scene = screen.make();
        ASSERT_NE(scene, nullptr);
        if (first) {
            director->runWithScene(scene);
        } else {
            director->replaceScene(scene);
        }
        first = false;
        frame(0);
        frame(0);
        const engine::Size win = director->getWinSize();
        if (screen.whole) {
            expectInsideWorld(director->getRunningScene(),
                              engine::Rect(0, 0, win.width, win.height));
        }
        ASSERT_TRUE(
            engine::FrameCapture::readPixels(0, 0, surface.width, surface.height, &picture));
        if (const char* dir = std::getenv("SURFACE_FIT_SHOTS")) {
            picture.savePngFile(std::string(dir) + "/" + screen.name + "-" +
                                std::to_string(surface.width) + "x" +
                                std::to_string(surface.height) + ".png");
        }
        for (int step = 1; step < 8; ++step) {
            const int y = surface.height * step / 8;
            for (const int x : {0, surface.width - 1}) {
                const Rgb edge = pixel(x, y);
                EXPECT_GT(edge.r + edge.g + edge.b, 60) << "black at (" << x << ", " << y << ")";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SixSurfaces, MenusOnSurfaceTest,
                         ::testing::Values(Surface{720, 1280}, Surface{1080, 2400},
                                           Surface{1600, 1600}, Surface{1812, 2176},
                                           Surface{2048, 1536}, Surface{1280, 720}),
                         [](const ::testing::TestParamInfo<Surface>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

INSTANTIATE_TEST_SUITE_P(
    PhonesTabletsAndWindows, SurfaceFitTest,
    ::testing::Values(Surface{720, 1280}, Surface{1080, 2400}, Surface{1600, 1600},
                      Surface{1812, 2176}, Surface{2048, 1536}, Surface{1280, 720},
                      Surface{576, 1024}, Surface{1536, 2048}, Surface{320, 480}),
    [](const ::testing::TestParamInfo<Surface>& info) {
        return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
    });

// A landscape window: the grid stands beside its word list, as tall as the height under
// the title bar allows; a press beside it starts nothing, a press on a cell selects that
// very cell, and a drag across cells finds a word.
class LandscapeTouchTest : public playtest::PlaySceneFixture {
protected:
    static constexpr float kWidth = 1280;
    static constexpr float kHeight = 720;

    void SetUp() override {
        PlaySceneFixture::SetUp();
        view.setFrameSize(kWidth, kHeight);
        const engine::Size design = chooseDesignSize(kWidth, kHeight);
        view.setDesignResolutionSize(design.width, design.height,
                                     engine::ResolutionPolicy::ShowAll);
    }
    // The surface pixel (origin top-left) a host reports for a world point.
    engine::Vec2 surfacePixel(const engine::Vec2& point) const {
        const engine::Rect& viewport = view.getViewPortRect();
        return engine::Vec2(viewport.origin.x + point.x * view.getScaleX(),
                            kHeight - (viewport.origin.y + point.y * view.getScaleY()));
    }
    void press(const engine::Vec2& pixel) {
        view.handleTouchBegin(3, pixel.x, pixel.y);
        view.handleTouchEnd(3, pixel.x, pixel.y);
        frame();
    }
};

TEST_F(LandscapeTouchTest, TheGridStandsBesideItsWordsAndTakesTouchesOnItsCells) {
    ASSERT_NE(startScene({"CATZZZZZZ", "DZZZZZZZZ", "OZZZZZZZZ", "GZZZZZZZZ", "ZZZZZZZZZ",
                          "ZZZZZZZZZ", "ZZZZZZZZZ", "ZZZZZZZZZ", "ZZZZZZZZZ"},
                         {"CAT", "DOG"}),
              nullptr);
    const engine::Rect grid = scene->getGridRect();
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    EXPECT_FLOAT_EQ(grid.size.height,
                    win.height - PlayLayout::kTitleBarHeight - PlayLayout::kSelectionBandHeight);
    for (int i = 0; i < 2; ++i) {
        engine::Node* word = scene->getChildByTag(WordGameScene::kQuestionTagBase + i);
        ASSERT_NE(word, nullptr);
        EXPECT_GT(word->getBoundingBox().getMinX(), grid.getMaxX()) << "beside the grid";
        EXPECT_LT(word->getBoundingBox().getMaxX(), win.width);
    }

    // Left of the grid, level with its bottom row: no cell.
    const Grid bottomLeft(0, 0);
    press(
        engine::Vec2(surfacePixel(grid.origin).x - 20, surfacePixel(scene->getPos(bottomLeft)).y));
    EXPECT_EQ(scene->getStartGrid(), Grid());
    // Just past the grid's right edge, level with the bottom-right cell: no cell either.
    const Grid bottomRight(0, scene->getColumns() - 1);
    press(engine::Vec2(surfacePixel(engine::Vec2(grid.getMaxX(), 0)).x + 4,
                       surfacePixel(scene->getPos(bottomRight)).y));
    EXPECT_EQ(scene->getStartGrid(), Grid());

    // On the cells themselves the very cell is selected.
    for (const Grid cell : {bottomLeft, bottomRight, Grid(8, 4), Grid(8, 0)}) {
        press(surfacePixel(scene->getPos(cell)));
        EXPECT_EQ(scene->getStartGrid(), cell) << cell.row << "," << cell.col;
    }
    // A drag across the top row in surface pixels finds CAT.
    const engine::Vec2 from = surfacePixel(scene->getPos(Grid(8, 0)));
    const engine::Vec2 to = surfacePixel(scene->getPos(Grid(8, 2)));
    view.handleTouchBegin(4, from.x, from.y);
    view.handleTouchMove(4, (from.x + to.x) / 2, from.y);
    view.handleTouchMove(4, to.x, to.y);
    view.handleTouchEnd(4, to.x, to.y);
    EXPECT_EQ(scene->getFoundCount(), 1);
}

}  // namespace
