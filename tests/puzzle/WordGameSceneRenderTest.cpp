// What the play screen looks like, read back from a real off-screen GLES2 context: the
// letters are drawn, the selection line and the answer lines lie under them in their
// colours, a found word's label is covered by the highlight, and the grid shown from its
// texture is the grid drawn directly. Set PLAY_SCENE_SHOT to
// a file path to keep the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "RenderedPlaySceneFixture.h"
#include "engine/base/Director.h"
#include "engine/platform/desktop/EglOffscreenContext.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/CachedDrawingNode.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"
#include "puzzle/WordGameScene.h"

namespace playtest {
namespace {

struct Rgb {
    int r, g, b;
};

// Straight colour over an opaque background.
Rgb over(const engine::Color4F& top, Rgb under) {
    auto mix = [&](float c, int u) {
        return static_cast<int>(c * 255 * top.a + u * (1 - top.a) + 0.5f);
    };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b)};
}

::testing::AssertionResult near(Rgb actual, Rgb expected) {
    const int tolerance = 4;
    if (std::abs(actual.r - expected.r) <= tolerance &&
        std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "got (" << actual.r << "," << actual.g << "," << actual.b << ") expected ("
           << expected.r << "," << expected.g << "," << expected.b << ")";
}

const std::vector<std::string> kLetters = {
    "CATZZZZZZ", "DZZZZZZZZ", "OZZZZZZZZ", "GZZZZZZZZ", "ZZZZZZZZZ",
    "ZZZTACLZZ", "ZZZZZWZZZ", "ZZZZOZZZZ", "EMUZZZZZZ",
};
const Rgb kWhite{255, 255, 255};
const Rgb kBand{231, 231, 231};

class WordGameSceneRenderTest : public RenderedPlaySceneFixture {
protected:
    // Draws a frame and reads it back; keeps a copy when PLAY_SCENE_SHOT names a file.
    void capture() {
        frame();
        ASSERT_TRUE(engine::FrameCapture::readPixels(0, 0, static_cast<int>(kFrameWidth),
                                                     static_cast<int>(kFrameHeight), &picture));
        if (const char* path = std::getenv("PLAY_SCENE_SHOT")) picture.savePngFile(path);
    }
    // The pixel at GL point (x, y), origin bottom-left.
    Rgb at(const engine::Vec2& p) const {
        const int y = static_cast<int>(kFrameHeight) - 1 - static_cast<int>(p.y);
        const uint8_t* px = picture.pixel(static_cast<int>(p.x), y);
        return {px[0], px[1], px[2]};
    }
    // The darkest pixel (by its green channel) in a square around a point.
    int darkest(const engine::Vec2& centre, int half) const {
        int least = 255;
        for (int dy = -half; dy <= half; ++dy) {
            for (int dx = -half; dx <= half; ++dx) {
                least = std::min(least, at(centre + engine::Vec2(dx, dy)).g);
            }
        }
        return least;
    }
    engine::Image picture;
};

TEST_F(WordGameSceneRenderTest, LinesLieUnderTheLettersAndFoundWordsAreHighlighted) {
    ASSERT_NE(startScene(kLetters, {"CAT", "DOG", "OWL", "EMU"}), nullptr);
    dragLine(Grid(8, 0), Grid(8, 2));  // CAT: answer line colour 0
    advance(1);                        // its pulse over
    touchDown(Grid(7, 0));             // DOG still being dragged
    touchMove(Grid(6, 0));
    capture();

    const float half = scene->getGridRect().size.width / 9 / 2;  // half a cell
    // Every letter is drawn in black on its cell.
    for (const Grid cell : {Grid(8, 0), Grid(4, 4), Grid(0, 8), Grid(3, 3)}) {
        EXPECT_LT(darkest(scene->getPos(cell), 12), 60) << cell.row << "," << cell.col;
    }
    // Between two letters of CAT the answer line shows over the white grid.
    const engine::Vec2 betweenCandA = scene->getPos(Grid(8, 0)) + engine::Vec2(half, 0);
    EXPECT_TRUE(near(at(betweenCandA), over(WordGameScene::getLineColor(0), kWhite)));
    // ... and the letter on the line is still black: the line is beneath it.
    EXPECT_LT(darkest(scene->getPos(Grid(8, 1)), 12), 60);
    // The selection line of the drag in progress, between D and O.
    const engine::Vec2 betweenDandO = scene->getPos(Grid(7, 0)) + engine::Vec2(0, -half);
    EXPECT_TRUE(near(at(betweenDandO), over(engine::Color4F(0, 0, 1, 0.3f), kWhite)));
    // No line where nothing was selected.
    EXPECT_TRUE(near(at(scene->getPos(Grid(4, 4)) + engine::Vec2(half, 0)), kWhite));

    // The found word's label is covered by the highlight; the others are not.
    auto* cat = static_cast<engine::LabelTTF*>(scene->getChildByTag(1000));
    auto* dog = static_cast<engine::LabelTTF*>(scene->getChildByTag(1001));
    const engine::Vec2 inset(cat->getContentSize().width / 2 - 2,
                             cat->getContentSize().height / 2 - 2);
    // ... in the colour of the word's line.
    engine::Color4F highlight = WordGameScene::getLineColor(0);
    highlight.a = 0.6f;
    EXPECT_TRUE(near(at(cat->getPosition() - inset), over(highlight, kBand)));
    EXPECT_TRUE(near(at(dog->getPosition() - inset), kBand));
    EXPECT_LT(darkest(cat->getPosition(), 8), 60);  // the word is still readable on top
}

// Every letter's glyph is in the atlas once the scene is built: a drag along every row
// (which spells each letter in the selection band) renders none. No time passes and no
// selection is checked, so the clock and the found count stay as they were.
TEST_F(WordGameSceneRenderTest, GlyphsAreRenderedWhenTheSceneIsBuilt) {
    engine::GlyphAtlas::getInstance()->clear();
    ASSERT_NE(startScene(kLetters, {"CAT", "DOG", "OWL", "EMU"}), nullptr);
    const size_t built = engine::GlyphAtlas::getInstance()->getGlyphCount();
    EXPECT_GT(built, 0u);
    for (int row = 0; row < 9; ++row) {
        touchDown(Grid(row, 0));
        for (int col = 1; col < 9; ++col) {
            touchMove(Grid(row, col));
            frame(0);
        }
        touchCancel(Grid(row, 8));
        frame(0);
    }
    EXPECT_EQ(engine::GlyphAtlas::getInstance()->getGlyphCount(), built);
}

TEST_F(WordGameSceneRenderTest, APressedCellIsMarkedBeforeTheFingerMoves) {
    ASSERT_NE(startScene(kLetters, {"CAT", "DOG", "OWL", "EMU"}), nullptr);
    capture();
    const engine::Image before = picture;
    const Grid pressed(4, 4);
    touchDown(pressed);
    capture();

    // Within the grid only a disc of the line's radius around the cell changed.
    const engine::Rect grid = scene->getGridRect();
    const engine::Vec2 centre = scene->getPos(pressed);
    float left = grid.getMaxX(), right = grid.getMinX(), bottom = grid.getMaxY(),
          top = grid.getMinY();
    bool sampled = false;
    for (int y = static_cast<int>(grid.getMinY()); y < static_cast<int>(grid.getMaxY()); ++y) {
        for (int x = static_cast<int>(grid.getMinX()); x < static_cast<int>(grid.getMaxX()); ++x) {
            const int row = static_cast<int>(kFrameHeight) - 1 - y;
            if (std::equal(before.pixel(x, row), before.pixel(x, row) + 3, picture.pixel(x, row))) {
                continue;
            }
            left = std::min(left, x + 0.5f);
            right = std::max(right, x + 0.5f);
            bottom = std::min(bottom, y + 0.5f);
            top = std::max(top, y + 0.5f);
            // Where the grid was plain white, the mark shows in the selection colour.
            const uint8_t* was = before.pixel(x, row);
            const bool white = was[0] == 255 && was[1] == 255 && was[2] == 255;
            if (!sampled && white && centre.distance(engine::Vec2(x + 0.5f, y + 0.5f)) < 18) {
                EXPECT_TRUE(
                    near(at(engine::Vec2(x, y)), over(engine::Color4F(0, 0, 1, 0.3f), kWhite)));
                sampled = true;
            }
        }
    }
    EXPECT_TRUE(sampled);
    const float radius = WordGameScene::kLineRadius;
    EXPECT_NEAR(left, centre.x - radius, 1.5f);
    EXPECT_NEAR(right, centre.x + radius, 1.5f);
    EXPECT_NEAR(bottom, centre.y - radius, 1.5f);
    EXPECT_NEAR(top, centre.y + radius, 1.5f);
}

// How two pictures differ: empty when every channel of every pixel is within one step
// and fewer than one pixel in ten thousand differs at all, else the count of differing
// pixels and the largest difference of a channel. Drawn into a texture, a soft edge can
// come out a step apart from the same edge drawn onto the window surface, in a few
// pixels (both software rasterisers do it); a misplaced or missing line or letter
// changes hundreds of pixels by far more.
std::string differences(const engine::Image& a, const engine::Image& b) {
    if (a.width != b.width || a.height != b.height) return "pictures of different sizes";
    size_t pixels = 0;
    int largest = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        int worst = 0;
        for (size_t c = 0; c < 3; ++c) {
            worst = std::max(worst, std::abs(a.rgba[i + c] - b.rgba[i + c]));
        }
        pixels += worst > 0;
        largest = std::max(largest, worst);
    }
    if (largest <= 1 && pixels * 10000 < a.rgba.size() / 4) return "";
    return std::to_string(pixels) + " pixels differ, by up to " + std::to_string(largest);
}

// The grid (background, letters, found words' lines) is drawn into its texture when it
// changes and shown from it otherwise; each frame is the one drawing it directly gives
// (but for a step in a few soft-edge pixels): at the start, after a word is found, under a drag in progress (whose
// line lies above the grid) and for a continued puzzle.
TEST_F(WordGameSceneRenderTest, TheGridFromItsTextureIsTheGridDrawnDirectly) {
    ASSERT_NE(startScene(kLetters, {"CAT", "DOG", "OWL", "EMU"}), nullptr);
    // From its texture whatever its cost (the game waits for the found words' lines).
    scene->getGridNode()->setDrawCallsWorthATexture(0);
    // The frame as the game draws it against the same frame with the grid drawn directly;
    // then the texture is drawn again, as it was.
    auto expectSameAsDirect = [&](const char* when) {
        SCOPED_TRACE(when);
        frame(0);
        EXPECT_TRUE(scene->getGridNode()->drewFromCache());
        engine::Image cached;
        ASSERT_TRUE(engine::FrameCapture::readPixels(0, 0, static_cast<int>(kFrameWidth),
                                                     static_cast<int>(kFrameHeight), &cached));
        scene->getGridNode()->setCachingEnabled(false);
        capture();
        EXPECT_FALSE(scene->getGridNode()->drewFromCache());
        scene->getGridNode()->setCachingEnabled(true);
        frame(0);
        EXPECT_EQ(differences(cached, picture), "");
    };
    expectSameAsDirect("at the start");
    engine::CachedDrawingNode* grid = scene->getGridNode();
    unsigned redraws = grid->getRedrawCount();

    dragLine(Grid(8, 0), Grid(8, 2));  // CAT
    advance(1);                        // its pulse, which lies above the grid, over
    EXPECT_EQ(grid->getRedrawCount(), redraws + 1) << "the found word's line is drawn in";
    expectSameAsDirect("after a word is found");

    redraws = grid->getRedrawCount();
    touchDown(Grid(7, 0));  // DOG being dragged
    for (int row : {6, 5}) {
        frame(0);
        touchMove(Grid(row, 0));
    }
    frame(0);
    EXPECT_EQ(grid->getRedrawCount(), redraws) << "a drag leaves the grid's texture as it is";
    expectSameAsDirect("while a drag is in progress");
    touchCancel(Grid(5, 0));

    engine::Scene* root = WordGameScene::sceneFromKept(scene->keptPuzzle());
    ASSERT_NE(root, nullptr);
    engine::Director::getInstance()->replaceScene(root);
    frame(0);
    scene = static_cast<WordGameScene*>(root->getChildren().front());
    ASSERT_EQ(scene->getFoundCount(), 1);
    scene->getGridNode()->setDrawCallsWorthATexture(0);
    expectSameAsDirect("for the continued puzzle");
}

}  // namespace
}  // namespace playtest
