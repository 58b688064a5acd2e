// Text layout without GL: line breaking, wrapping inside a box, odd input.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/platform/desktop/FontconfigFontLookup.h"
#include "engine/render/FontLookup.h"
#include "engine/render/TextRenderer.h"

namespace {

using engine::TextLayout;
using engine::TextRenderer;
using engine::TextStyle;

// Lays out and measures strings through TextRenderer and checks the numbers that come back:
// heights, glyph counts, pen positions and font faces. The fixture finds a font with fontconfig
// and measures a single "A", so later expectations scale with that face instead of relying on
// fixed metrics. Each test gets its own fixture and may change style_ freely. The ink test works
// without the fixture, feeding each measured width back in as the box for a second layout. The
// fallback test changes the global font lookup and clears it when done.
class TextRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        style_.fontFile = engine::FontconfigFontLookup().findFontFile("Helvetica");
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with an empty
        // font path or a line height of zero.
        ASSERT_FALSE(style_.fontFile.empty());
        style_.fontSize = 20;
        ASSERT_TRUE(TextRenderer::measure("A", style_, &oneLineWidth_, &lineHeight_));
    }
    // Distinct baselines in the layout: the number of lines that hold glyphs.
    static size_t linesWithGlyphs(const TextLayout& layout) {
        // Empty lines hold no glyphs and so add no baseline: "a\n\nb" would count 2 here although
        // its layout is three lines high.
        std::vector<int> baselines;
        for (const auto& glyph : layout.glyphs) {
            if (std::find(baselines.begin(), baselines.end(), glyph.baselineY) == baselines.end()) {
                baselines.push_back(glyph.baselineY);
            }
        }
        return baselines.size();
    }
    TextStyle style_;
    float oneLineWidth_ = 0, lineHeight_ = 0;
};

TEST_F(TextRendererTest, LinesBreakAtNewlinesAndEmptyLinesCount) {
    // The lines field is the expected height in line heights, not the number of lines with glyphs.
    // "a\n" is two lines high with one glyph, as the newline opens a line but yields no glyph.
    struct Case {
        const char* text;
        float lines;
        size_t glyphs;
    } cases[] = {
        {"", 0, 0}, {"ab", 1, 2}, {"a\nb", 2, 2}, {"a\n\nb", 3, 2}, {"a\n", 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextLayout layout;
        ASSERT_TRUE(TextRenderer::layout(c.text, style_, &layout));
        EXPECT_FLOAT_EQ(layout.height, c.lines * lineHeight_);
        EXPECT_EQ(layout.glyphs.size(), c.glyphs);
    }
}

TEST_F(TextRendererTest, WrapsWordsAndBreaksWordsWiderThanTheBox) {
    style_.boxWidth = 60;
    TextLayout words, longWord;
    ASSERT_TRUE(TextRenderer::layout("one two three four", style_, &words));
    ASSERT_TRUE(TextRenderer::layout("abcdefghijklmnopqrstuvwxyz", style_, &longWord));
    // The exact breaks depend on the font found, so only a minimum is asked for.
    EXPECT_GE(linesWithGlyphs(words), 3u);
    EXPECT_GE(linesWithGlyphs(longWord), 3u);
    EXPECT_EQ(longWord.glyphs.size(), 26u);  // nothing is lost at the breaks
    // This bounds where each glyph starts, not where its ink ends.
    for (const auto& glyph : longWord.glyphs) EXPECT_LT(glyph.penX, 60);
}

// The faces a phone falls back to and the ones Debian ships, where installed: a label's
// box measured at a density holds every glyph's ink placed at that density, its last
// letter's overhang and a first letter reaching left of the pen included.
TEST(TextBoxInk, TheMeasuredBoxHoldsEveryGlyphWithEveryFaceAtEveryDensity) {
    const char* const faces[] = {
        "/usr/share/fonts/truetype/roboto/hinted/Roboto-Light.ttf",
        "/usr/share/fonts/truetype/roboto/hinted/Roboto-Regular.ttf",
        "/usr/share/fonts/truetype/roboto/hinted/Roboto-LightItalic.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-ExtraLight.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Italic.ttf",
        "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
        "/usr/share/fonts/truetype/liberation2/LiberationSans-Italic.ttf",
        "/usr/share/fonts/truetype/liberation2/LiberationSerif-Italic.ttf",
    };
    const char* const words[] = {"Resume",      "Restart", "Lobby", "Setting",
                                 "WORD SEARCH", "fjord",   "jiffy"};
    // Fractional densities bring rounding into play: 36 points at 2.1333 is about 76.8 pixels.
    const float densities[] = {1.0f, 1.5f, 2.0f, 2.1333f, 3.0f, 4.0f};
    int facesFound = 0;
    for (const char* face : faces) {
        // An uninstalled face is skipped; the count at the end keeps the test from passing with
        // hardly any face tried.
        if (access(face, R_OK) != 0) continue;
        ++facesFound;
        for (float density : densities) {
            for (const char* word : words) {
                SCOPED_TRACE(std::string(face) + " at " + std::to_string(density) + ": " + word);
                TextStyle style;
                style.fontFile = face;
                style.fontSize = 36;
                style.pixelsPerPoint = density;
                float width = 0, height = 0;
                ASSERT_TRUE(TextRenderer::measure(word, style, &width, &height));
                // The measured width becomes the box, so a measurement that is too small shows up
                // as ink outside it.
                style.boxWidth = width;
                style.hAlignment = engine::TextHAlignment::Center;
                TextLayout layout;
                ASSERT_TRUE(TextRenderer::layout(word, style, &layout));
                for (const engine::PlacedGlyph& placed : layout.glyphs) {
                    engine::GlyphBitmap glyph;
                    ASSERT_TRUE(TextRenderer::rasteriseGlyph(layout.fontFile, layout.charSize,
                                                             placed.glyphIndex, &glyph));
                    // The space in "WORD SEARCH" has no ink to check.
                    if (glyph.width == 0) continue;
                    // left is the offset from the pen to the ink and may be negative: a pen at 2
                    // with left -2 puts the ink at 0, which just fits.
                    EXPECT_GE(placed.penX + glyph.left, 0);
                    EXPECT_LE(placed.penX + glyph.left + glyph.width, layout.pixelsWide);
                }
            }
        }
    }
    EXPECT_GE(facesFound, 3) << "the setup installs Liberation, DejaVu and Roboto";
}

TEST_F(TextRendererTest, MalformedUtf8StillLaysOut) {
    float width = 0, height = 0;
    // 0xff never occurs in UTF-8, and 0xc3 opens a two-byte sequence that the string ends without
    // completing.
    EXPECT_TRUE(TextRenderer::measure("a\xff\xc3", style_, &width, &height));
    EXPECT_GT(width, oneLineWidth_);
    EXPECT_FLOAT_EQ(height, lineHeight_);
}

TEST_F(TextRendererTest, MissingFontFileIsAnError) {
    style_.fontFile = "/nonexistent/font.ttf";
    float width = -1;
    EXPECT_FALSE(TextRenderer::measure("a", style_, &width, nullptr));
    TextLayout layout;
    EXPECT_FALSE(TextRenderer::layout("a", style_, &layout));
}

// A character the label's face has no glyph for (Armenian, which the game's sans face
// lacks) is taken from the first fallback face that has one; the face's own characters
// stay its own. Without fallbacks it would be the face's missing-glyph box (index 0).
TEST_F(TextRendererTest, ACharacterTheFaceLacksComesFromAFallbackFace) {
    // Five bytes but three characters, so glyphs 0, 1 and 2 below match them in order.
    const std::string text = "A\xD4\xB1\xD0\x96";  // A, Armenian capital ayb, Cyrillic zhe
    // With no lookup there are no fallbacks, which gives the baseline for the second layout.
    engine::setFontLookup(nullptr);
    TextLayout alone;
    ASSERT_TRUE(TextRenderer::layout(text, style_, &alone));
    ASSERT_EQ(alone.glyphs.size(), 3u);
    EXPECT_EQ(alone.glyphs[1].glyphIndex, 0u) << "the face has no such glyph";

    engine::FontconfigFontLookup::install();
    TextLayout layout;
    ASSERT_TRUE(TextRenderer::layout(text, style_, &layout));
    ASSERT_EQ(layout.glyphs.size(), 3u);
    EXPECT_EQ(layout.glyphs[0].face, 0u);
    EXPECT_EQ(layout.glyphs[2].face, 0u) << "Cyrillic is the face's own";
    EXPECT_EQ(layout.glyphs[2].glyphIndex, alone.glyphs[2].glyphIndex);
    ASSERT_GT(layout.glyphs[1].face, 0u);
    EXPECT_NE(layout.glyphs[1].glyphIndex, 0u);
    EXPECT_NE(layout.fileOf(layout.glyphs[1]), style_.fontFile);
    EXPECT_GT(layout.glyphs[2].penX, alone.glyphs[2].penX - 1)
        << "the fallback glyph's advance moves the pen on";
    engine::GlyphBitmap bitmap;
    // Glyph indices mean something only within their own font, so the file must come from fileOf
    // for this glyph.
    ASSERT_TRUE(TextRenderer::rasteriseGlyph(layout.fileOf(layout.glyphs[1]), layout.charSize,
                                             layout.glyphs[1].glyphIndex, &bitmap));
    EXPECT_GT(
        std::count_if(bitmap.alpha.begin(), bitmap.alpha.end(), [](uint8_t a) { return a > 128; }),
        10)
        << "the fallback glyph has ink";
    // The lookup outlives the fixture, so it is cleared for the tests that run afterwards.
    engine::setFontLookup(nullptr);
}

}  // namespace
