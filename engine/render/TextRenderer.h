// Lays out and rasterises text with FreeType, with no GL involved, so labels know their
// size in logic tests too. Lines break at '\n' and, when a box width is given, before a
// word that would overflow it. The text box is the box when given, otherwise the measured
// text. The result is the placed glyphs, which labels draw from the glyph atlas, and
// single glyphs rendered on request. A character the style's face has no glyph for is
// taken from the first of the font lookup's fallback faces that has one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

struct TextStyle {
    std::string fontFile;    // a resolved font file (see resolveFontFile)
    float fontSize = 12.0f;  // in points
    float boxWidth = 0.0f;   // 0: as wide as the longest line
    float boxHeight = 0.0f;  // 0: as high as the lines
    TextHAlignment hAlignment = TextHAlignment::Left;
    TextVAlignment vAlignment = TextVAlignment::Top;
    bool wrapToBox = true;        // break lines that overflow boxWidth
    float pixelsPerPoint = 1.0f;  // rasterise denser than points on high-density screens
};

// One glyph of a layout: pen position and baseline in whole pixels from the box's
// top-left corner (y downward).
struct PlacedGlyph {
    uint32_t glyphIndex;
    int penX;
    int baselineY;
    // 0: the layout's font file; n: fallbackFiles[n - 1].
    uint32_t face = 0;
};

struct TextLayout {
    float width = 0.0f;  // box size in points
    float height = 0.0f;
    int pixelsWide = 0;  // box size in pixels
    int pixelsHigh = 0;
    std::string fontFile;
    std::vector<std::string> fallbackFiles;  // the faces of glyphs fontFile lacks
    long charSize = 0;                       // FreeType character size, 26.6 pixels
    std::vector<PlacedGlyph> glyphs;

    // The font file a glyph is drawn from.
    const std::string& fileOf(const PlacedGlyph& glyph) const {
        return glyph.face == 0 || glyph.face > fallbackFiles.size() ? fontFile
                                                                    : fallbackFiles[glyph.face - 1];
    }
};

// A rendered glyph: its coverage and its offset from the pen (left) and baseline (top,
// upward) as FreeType gives them.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    std::vector<uint8_t> alpha;
};

class TextRenderer {
public:
    // Measures only (no bitmap). False when the font file cannot be opened.
    static bool measure(const std::string& utf8Text, const TextStyle& style, float* width,
                        float* height);
    // Measures and places the glyphs. False when the font file cannot be opened.
    static bool layout(const std::string& utf8Text, const TextStyle& style, TextLayout* out);
    // Renders one glyph of a face at a character size (26.6 pixels, as in TextLayout).
    static bool rasteriseGlyph(const std::string& fontFile, long charSize26Dot6,
                               uint32_t glyphIndex, GlyphBitmap* out);
    // Drops the cached FreeType faces (tests; releasing memory).
    static void purgeCachedFaces();
};

}  // namespace engine
