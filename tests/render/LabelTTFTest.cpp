// Labels measure themselves without GL, draw inside their box, align in it, render again
// only when their text changed, and place their glyphs before a frame draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "RenderFixture.h"
#include "engine/platform/desktop/FontconfigFontLookup.h"
#include "engine/render/FontLookup.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"

namespace rendertest {
namespace {

using engine::LabelTTF;
using engine::Size;
using engine::TextHAlignment;
using engine::TextVAlignment;
using engine::Vec2;

class LabelTTFTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        engine::FontconfigFontLookup::install();
    }
    void TearDown() override {
        engine::setFontLookup(nullptr);
        RenderFixture::TearDown();
    }
};

TEST_F(LabelTTFTest, ContentSizeIsTheMeasuredTextOrTheBox) {
    LabelTTF* one = LabelTTF::create("Best Time", "Helvetica", 24);
    LabelTTF* two = LabelTTF::create("Best Time\nBest Time", "Helvetica", 24);
    LabelTTF* bold = LabelTTF::create("Best Time", "Helvetica-Bold", 24);
    LabelTTF* boxed =
        LabelTTF::create("Best Time", "Helvetica", 24, Size(200, 50), TextHAlignment::Left);
    ASSERT_TRUE(one && two && bold && boxed);
    EXPECT_GT(one->getContentSize().width, 80);
    EXPECT_LT(one->getContentSize().width, 130);
    EXPECT_GE(one->getContentSize().height, 24);
    EXPECT_FLOAT_EQ(two->getContentSize().width, one->getContentSize().width);
    EXPECT_FLOAT_EQ(two->getContentSize().height, 2 * one->getContentSize().height);
    EXPECT_GT(bold->getContentSize().width, one->getContentSize().width);
    EXPECT_FLOAT_EQ(boxed->getContentSize().width, 200);
    EXPECT_FLOAT_EQ(boxed->getContentSize().height, 50);
}

TEST_F(LabelTTFTest, SettingTheTextResizesAtOnceAndPlacesGlyphsAtTheNextDraw) {
    LabelTTF* label = LabelTTF::create("", "Helvetica-Bold", 30);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize().width, 0);
    label->setString("WORD");
    EXPECT_GT(label->getContentSize().width, 0);
    EXPECT_EQ(label->getGlyphQuadCount(), 0u);  // nothing placed before a draw
    label->setPosition(Vec2(50, 40));
    const PixelBox word = litBox(renderFrame(label));
    EXPECT_EQ(label->getGlyphQuadCount(), 4u);
    label->setString("WORDS");
    EXPECT_EQ(label->getGlyphQuadCount(), 0u);  // the old placement is gone at once
    const PixelBox words = litBox(renderFrame(label));
    EXPECT_EQ(label->getGlyphQuadCount(), 5u);
    EXPECT_GT(words.x1 - words.x0, word.x1 - word.x0);
}

// The director knows no kind of node: a label's glyphs are placed before a frame draws
// by the draw preparation labels give the scene, visible labels only.
TEST_F(LabelTTFTest, TheScenesDrawPreparationPlacesTheGlyphsOfItsVisibleLabels) {
    engine::Scene* scene = engine::Scene::create();
    LabelTTF* shown = LabelTTF::create("CUBE", "Helvetica-Bold", 30);
    LabelTTF* hidden = LabelTTF::create("JAM", "Helvetica-Bold", 30);
    ASSERT_TRUE(scene && shown && hidden);
    hidden->setVisible(false);
    scene->addChild(shown);
    scene->addChild(hidden);
    EXPECT_EQ(shown->getGlyphQuadCount(), 0u);
    scene->prepareToDraw(renderer_);
    EXPECT_EQ(shown->getGlyphQuadCount(), 4u);
    EXPECT_EQ(hidden->getGlyphQuadCount(), 0u);
}

TEST_F(LabelTTFTest, ConsecutiveLabelsShareOneDrawCall) {
    engine::Node* grid = engine::Node::create();
    for (int i = 0; i < 30; ++i) {
        const char letter[2] = {static_cast<char>('A' + i % 26), 0};
        LabelTTF* label = LabelTTF::create(letter, i % 2 ? "Helvetica" : "Helvetica-Bold", 14);
        label->setPosition(Vec2(8.0f + (i % 6) * 16, 10.0f + (i / 6) * 16));
        grid->addChild(label);
    }
    const engine::Image frame = renderFrame(grid);
    EXPECT_EQ(renderer_.getDrawCallsLastFrame(), 1u);
    const PixelBox ink = litBox(frame);  // every label drew: the ink spans the grid
    EXPECT_LT(ink.x0, 8);
    EXPECT_GT(ink.x1, 88);
    EXPECT_LT(ink.y0, 10);
    EXPECT_GT(ink.y1, 74);
}

TEST_F(LabelTTFTest, DrawnPixelsLieInsideTheLabelBox) {
    LabelTTF* label = LabelTTF::create("Hgjy", "Helvetica", 20);
    ASSERT_NE(label, nullptr);
    label->setPosition(Vec2(50, 40));
    const Size size = label->getContentSize();
    const engine::Image frame = renderFrame(label);
    const PixelBox ink = litBox(frame);
    ASSERT_FALSE(ink.empty());
    const float left = 50 - size.width / 2, bottom = 40 - size.height / 2;
    EXPECT_GE(ink.x0, static_cast<int>(left));
    EXPECT_LE(ink.x1, static_cast<int>(std::ceil(left + size.width)));
    EXPECT_GE(ink.y0, static_cast<int>(bottom));
    EXPECT_LE(ink.y1, static_cast<int>(std::ceil(bottom + size.height)));
    // The measured box is the text's, not a loose guess: the ink spans most of it.
    EXPECT_GT(ink.x1 - ink.x0, size.width * 0.8f);
    EXPECT_GT(ink.y1 - ink.y0, size.height * 0.6f);
}

TEST_F(LabelTTFTest, AlignmentPlacesTheTextInsideItsBox) {
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        bool inkLeft, inkRight, inkTop, inkBottom;  // which halves of the box hold ink
    } cases[] = {
        {TextHAlignment::Left, TextVAlignment::Top, true, false, true, false},
        {TextHAlignment::Right, TextVAlignment::Bottom, false, true, false, true},
        {TextHAlignment::Center, TextVAlignment::Center, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.h) << "/" << static_cast<int>(c.v));
        LabelTTF* label = LabelTTF::create("ab", "Helvetica", 16, Size(100, 80), c.h, c.v);
        ASSERT_NE(label, nullptr);
        label->setAnchorPoint(Vec2(0, 0));
        const PixelBox ink = litBox(renderFrame(label));
        ASSERT_FALSE(ink.empty());
        EXPECT_EQ(ink.x0 < 50, c.inkLeft);
        EXPECT_EQ(ink.x1 > 50, c.inkRight);
        EXPECT_EQ(ink.y1 > 40, c.inkTop);
        EXPECT_EQ(ink.y0 < 40, c.inkBottom);
    }
}

TEST_F(LabelTTFTest, ColourTintsTheGlyphs) {
    LabelTTF* label = LabelTTF::create("IIII", "Helvetica-Bold", 40);
    ASSERT_NE(label, nullptr);
    label->setColor(engine::Color3B(255, 0, 0));
    label->setPosition(Vec2(50, 40));
    const engine::Image frame = renderFrame(label);
    int red = 0, other = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Rgba p = pixelAt(frame, x, y);
            if (p.r > 200) ++red;
            if (p.g > 8 || p.b > 8) ++other;
        }
    }
    EXPECT_GT(red, 50);
    EXPECT_EQ(other, 0);
}

TEST_F(LabelTTFTest, FontFilePathWorksWithoutAnyLookup) {
    const std::string file = engine::getFontLookup()->findFontFile("Helvetica");
    ASSERT_FALSE(file.empty());
    engine::setFontLookup(nullptr);
    LabelTTF* byPath = LabelTTF::create("Path", file, 20);
    LabelTTF* byName = LabelTTF::create("Path", "Helvetica", 20);
    ASSERT_TRUE(byPath && byName);
    EXPECT_GT(byPath->getContentSize().width, 0);
    EXPECT_EQ(byPath->getFontFile(), file);
    // With no lookup a bare face name finds nothing: the label stays empty, it does not crash.
    EXPECT_EQ(byName->getContentSize().width, 0);
    EXPECT_TRUE(litBox(renderFrame(byName)).empty());
}

TEST_F(LabelTTFTest, RendersGlyphsAtTheViewDensity) {
    LabelTTF* label = LabelTTF::create("Dense", "Helvetica", 12);
    ASSERT_NE(label, nullptr);
    label->setPosition(Vec2(25, 20));
    const float width = label->getContentSize().width;
    renderFrame(label, Size(100, 80));
    const size_t glyphsAtOnePixelPerPoint = engine::GlyphAtlas::getInstance()->getGlyphCount();
    // A 50 x 40 point world on the 100 x 80 pixel frame: two pixels per point, so the
    // glyphs are rendered again at twice the size ("D", "e", "n", "s").
    const engine::Image frame = renderFrame(label, Size(50, 40));
    EXPECT_EQ(engine::GlyphAtlas::getInstance()->getGlyphCount(), glyphsAtOnePixelPerPoint + 4);
    EXPECT_FLOAT_EQ(label->getContentSize().width, width);  // layout is in points still
    const PixelBox ink = litBox(frame);
    EXPECT_GE(ink.x0, static_cast<int>(2 * (25 - width / 2)));
    EXPECT_LE(ink.x1, static_cast<int>(std::ceil(2 * (25 + width / 2))));
    EXPECT_GT(ink.x1 - ink.x0, 2 * width * 0.8f);
}

// The largest difference in any channel of any pixel between two frames of one size.
int largestChannelDifference(const engine::Image& a, const engine::Image& b) {
    int largest = 0;
    for (size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); ++i) {
        largest = std::max(largest, std::abs(int(a.rgba[i]) - int(b.rgba[i])));
    }
    return largest;
}

// A label between pixels samples its glyphs' edges together with the empty texels beside
// them; the picture must not depend on where in the atlas the glyphs were packed, so two
// processes that met the same glyphs in another order draw the same label alike. A glyph
// sampled against its own clamped edge is tens of levels darker at its outer column; the
// software rasterisers' filtering rounds a level or two apart at other texture positions.
TEST_F(LabelTTFTest, ALabelBetweenPixelsLooksTheSameWhereverItsGlyphLandedInTheAtlas) {
    const auto drawBetweenPixels = [this] {
        LabelTTF* label = LabelTTF::create("M", "Helvetica-Bold", 24);
        label->setAnchorPoint(Vec2(0, 0));
        label->setPosition(Vec2(10.5f, 10.5f));
        return renderFrame(label);
    };
    engine::GlyphAtlas* atlas = engine::GlyphAtlas::getInstance();
    atlas->clear();
    const engine::Image atPageCorner = drawBetweenPixels();  // "M" first on a fresh page
    atlas->clear();
    // A short glyph opens the first shelf, "W" the next one, and "M" then lands beside "W",
    // away from the page's edges.
    renderFrame(LabelTTF::create("-W", "Helvetica-Bold", 24));
    const engine::Image insidePage = drawBetweenPixels();
    ASSERT_FALSE(litBox(atPageCorner).empty());
    ASSERT_EQ(atPageCorner.rgba.size(), insidePage.rgba.size());
    EXPECT_LE(largestChannelDifference(atPageCorner, insidePage), 4)
        << "the label's edge columns or rows changed with its glyph's place in the atlas";
}

TEST_F(LabelTTFTest, WordsWrapInsideANarrowBox) {
    LabelTTF* wide = LabelTTF::create("one two three", "Helvetica", 16);
    LabelTTF* narrow =
        LabelTTF::create("one two three", "Helvetica", 16, Size(50, 0), TextHAlignment::Left);
    ASSERT_TRUE(wide && narrow);
    EXPECT_FLOAT_EQ(narrow->getContentSize().width, 50);
    EXPECT_GE(narrow->getContentSize().height, 2 * wide->getContentSize().height);
    narrow->setAnchorPoint(Vec2(0, 0));
    EXPECT_LE(litBox(renderFrame(narrow)).x1, 50);
}

}  // namespace
}  // namespace rendertest
