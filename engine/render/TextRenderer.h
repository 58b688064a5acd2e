// Lays out and rasterises text with FreeType, with no GL involved, so labels know their
// size in logic tests too. Lines break at '\n' and, when a box width is given, before a
// word that would overflow it. The result is an alpha-only bitmap (one byte per pixel,
// top row first) covering the text box: the box when given, otherwise the measured text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

struct TextStyle {
    std::string fontFile;      // a resolved font file (see resolveFontFile)
    float fontSize = 12.0f;    // in points
    float boxWidth = 0.0f;     // 0: as wide as the longest line
    float boxHeight = 0.0f;    // 0: as high as the lines
    TextHAlignment hAlignment = TextHAlignment::Left;
    TextVAlignment vAlignment = TextVAlignment::Top;
    bool wrapToBox = true;        // break lines that overflow boxWidth
    float pixelsPerPoint = 1.0f;  // rasterise denser than points on high-density screens
};

struct RenderedText {
    float width = 0.0f;   // box size in points
    float height = 0.0f;
    int pixelsWide = 0;   // bitmap size
    int pixelsHigh = 0;
    std::vector<uint8_t> alpha;
};

class TextRenderer {
public:
    // Measures only (no bitmap). False when the font file cannot be opened.
    static bool measure(const std::string& utf8Text, const TextStyle& style, float* width,
                        float* height);
    // Measures and rasterises. False when the font file cannot be opened.
    static bool render(const std::string& utf8Text, const TextStyle& style, RenderedText* out);
    // Drops the cached FreeType faces (tests; releasing memory).
    static void purgeCachedFaces();
};

}  // namespace engine
