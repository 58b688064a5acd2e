// The hard play screen on a table of real surface sizes (phones, tablets, a folding
// phone, a square window, landscape windows): with the design size the game chooses,
// every node that draws lies inside the world the surface shows, the world keeps its
// aspect and sits centred inside the surface, and the drawn frame shows the whole world
// between plain side bands. Touches from the host land in the centred world. Set
// SURFACE_FIT_SHOTS to a directory to keep one picture per surface.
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
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "play/RenderedPlaySceneFixture.h"
#include "puzzle/GameConfigs.h"
#include "puzzle/WordGameScene.h"

namespace {

struct Surface {
    int width;
    int height;
    // Whether the world is fitted by height between side bands (else it fills the surface).
    bool sideBands;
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

class SurfaceFitTest : public playtest::RenderedPlaySceneFixture,
                       public ::testing::WithParamInterface<Surface> {
protected:
    void SetUp() override {
        // The context is made at the surface's size, not the fixture's default.
        PlaySceneFixture::SetUp();
        const Surface surface = GetParam();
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

TEST_P(SurfaceFitTest, TheWholePlayScreenIsShownCentredAndUndistorted) {
    const Surface surface = GetParam();
    ASSERT_NE(startGeneratedScene(), nullptr);
    ASSERT_EQ(scene->getQuestions().size(), 12u);
    engine::Director* director = engine::Director::getInstance();
    const engine::Size win = director->getWinSize();
    EXPECT_EQ(win.width, kWorldWidth);
    EXPECT_GE(win.height, tallestScreenHeight());

    // The world keeps its aspect and lies inside the surface, centred.
    const engine::Rect& viewport = view.getViewPortRect();
    EXPECT_FLOAT_EQ(view.getScaleX(), view.getScaleY());
    EXPECT_GE(viewport.getMinX(), -0.01f);
    EXPECT_GE(viewport.getMinY(), -0.01f);
    EXPECT_LE(viewport.getMaxX(), surface.width + 0.01f);
    EXPECT_LE(viewport.getMaxY(), surface.height + 0.01f);
    EXPECT_NEAR(viewport.getMinX(), surface.width - viewport.getMaxX(), 0.01f);
    EXPECT_EQ(viewport.getMinX() >= 1.0f, surface.sideBands) << "left band " << viewport.getMinX();

    expectInsideWorld(director->getRunningScene(), engine::Rect(0, 0, win.width, win.height));

    ASSERT_TRUE(engine::FrameCapture::readPixels(0, 0, surface.width, surface.height, &picture));
    if (const char* dir = std::getenv("SURFACE_FIT_SHOTS")) {
        picture.savePngFile(std::string(dir) + "/surface-" + std::to_string(surface.width) + "x" +
                            std::to_string(surface.height) + ".png");
    }
    // Title bar at the top corners of the world, the word list's band at its bottom
    // corners, and the plain clear colour in the bands beside it.
    const engine::Color4B title =
        WordGameScene::getTitleColor(GameConfigs::getInstance()->getCurrentSubjectId());
    const Rgb titleRgb{title.r, title.g, title.b};
    const Rgb band{231, 231, 231};
    const int left = static_cast<int>(viewport.getMinX() + 1.5f);
    const int right = static_cast<int>(viewport.getMaxX() - 1.5f);
    const int top = surface.height - 2;
    EXPECT_TRUE(near(pixel(left, top), titleRgb));
    EXPECT_TRUE(near(pixel(right, top), titleRgb));
    EXPECT_TRUE(near(pixel(left, 1), band));
    EXPECT_TRUE(near(pixel(right, 1), band));
    if (surface.sideBands) {
        EXPECT_TRUE(near(pixel(0, surface.height / 2), Rgb{0, 0, 0}));
        EXPECT_TRUE(near(pixel(surface.width - 1, surface.height / 2), Rgb{0, 0, 0}));
    }
}

INSTANTIATE_TEST_SUITE_P(PhonesTabletsAndWindows, SurfaceFitTest,
                         ::testing::Values(Surface{720, 1280, false}, Surface{1080, 2400, false},
                                           Surface{576, 1024, false}, Surface{1536, 2048, true},
                                           Surface{1812, 2176, true}, Surface{1600, 1600, true},
                                           Surface{2048, 1536, true}, Surface{1280, 720, true},
                                           Surface{320, 480, false}),
                         [](const ::testing::TestParamInfo<Surface>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

// A landscape window: a press in the side band reaches the play screen outside its world
// and starts nothing; a press on a cell of the centred world selects that very cell.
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

TEST_F(LandscapeTouchTest, TouchesMapIntoTheCentredWorld) {
    ASSERT_NE(startScene({"CATZZZZZZ", "DZZZZZZZZ", "OZZZZZZZZ", "GZZZZZZZZ", "ZZZZZZZZZ",
                          "ZZZZZZZZZ", "ZZZZZZZZZ", "ZZZZZZZZZ", "ZZZZZZZZZ"},
                         {"CAT", "DOG"}),
              nullptr);
    const engine::Rect& viewport = view.getViewPortRect();
    ASSERT_GT(viewport.origin.x, 300.0f);  // wide bands on both sides

    // The left band, level with the bottom row of the grid: no cell.
    const Grid bottomLeft(0, 0);
    press(engine::Vec2(100, surfacePixel(scene->getPos(bottomLeft)).y));
    EXPECT_EQ(scene->getStartGrid(), Grid());
    // Just past the world's right edge, level with the bottom-right cell: no cell either.
    const Grid bottomRight(0, scene->getColumns() - 1);
    press(engine::Vec2(viewport.getMaxX() + 4, surfacePixel(scene->getPos(bottomRight)).y));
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
