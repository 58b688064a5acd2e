// FreeType layout and rasterisation for labels. Advances are summed in 26.6 fixed point
// so long lines do not drift; glyph bitmaps are max-blended into the line bitmap so
// overlapping glyphs (kerned pairs) do not darken each other's edges.
#include "engine/render/TextRenderer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/platform/Log.h"
#include "engine/render/FontLookup.h"

namespace engine {

namespace {

const char* kTag = "TextRenderer";

// Owns the FreeType library and the faces opened through it, one per file name. A face has a
// single current size and a single glyph slot shared by its users, so code that takes one from
// here sets the size it needs before reading metrics or loading glyphs.
struct FreeTypeFaces {
    FT_Library library = nullptr;
    std::map<std::string, FT_Face> faces;

    ~FreeTypeFaces() { purge(); }

    void purge() {
        // Faces go before the library: FT_Done_FreeType destroys the faces it still holds, so
        // closing them afterwards would touch freed memory.
        for (auto& entry : faces) FT_Done_Face(entry.second);
        faces.clear();
        if (library) FT_Done_FreeType(library);
        library = nullptr;
    }

    // The library starts with the first request, and again with the first one after a purge. The
    // returned face stays owned by the map, so callers must not close it. A file that fails to
    // open is not remembered: the next request tries it, and logs, again.
    FT_Face face(const std::string& file) {
        if (!library && FT_Init_FreeType(&library) != 0) {
            ENGINE_LOGE(kTag, "FreeType does not initialise");
            library = nullptr;
            return nullptr;
        }
        auto found = faces.find(file);
        if (found != faces.end()) return found->second;
        FT_Face face = nullptr;
        if (file.empty() || FT_New_Face(library, file.c_str(), 0, &face) != 0) {
            ENGINE_LOGW(kTag, "cannot open font file \"%s\"", file.c_str());
            return nullptr;
        }
        faces[file] = face;
        return face;
    }
};

// Built on the first call and destroyed at process exit, which closes whatever faces are still
// open.
FreeTypeFaces& freeType() {
    static FreeTypeFaces instance;
    return instance;
}

// The lead byte gives the sequence length, and its remaining low bits start the code. Bytes C3 A9:
// C3 announces two bytes, C3 & 1F is 3, then (3 << 6) | 29 gives E9 (hexadecimal).
std::u32string decodeUtf8(const std::string& text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        int length = lead < 0x80           ? 1
                     : (lead >> 5) == 0x6  ? 2
                     : (lead >> 4) == 0xE  ? 3
                     : (lead >> 3) == 0x1E ? 4
                                           : 0;
        // A stray continuation byte has length 0, and a sequence cut off by the end of the text is
        // too long. Either way one byte is consumed, so the loop moves on and resumes at the next
        // possible lead byte.
        if (length == 0 || i + length > text.size()) {
            out.push_back(0xFFFD);  // malformed byte: show a replacement, keep going
            ++i;
            continue;
        }
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) code = (code << 6) | (text[i + k] & 0x3F);
        out.push_back(code);
        i += length;
    }
    return out;
}

struct Line {
    std::u32string text;
    FT_Pos width = 0;  // 26.6 pixels: the advances
    // The ink's reach past the advances: left of the pen's start (a negative left bearing)
    // and right of its end (a last glyph drawn past its advance), whole pixels in 26.6.
    FT_Pos leftOverhang = 0;
    FT_Pos rightOverhang = 0;

    // What the line takes in its box: its advances and its ink both.
    FT_Pos extent() const { return leftOverhang + width + rightOverhang; }
};

// The size in 26.6 pixels, never below one pixel: 12 points at 2 pixels per point are 24 pixels,
// so 1536. openSized computes the same value, which keeps fallback faces at the size of the
// style's own face.
FT_F26Dot6 charSize(const TextStyle& style) {
    return static_cast<FT_F26Dot6>(
        std::lround(std::max(1.0f, style.fontSize * style.pixelsPerPoint) * 64));
}

// Characters that need no glyph of their own: a face without them keeps them.
bool drawsNothing(char32_t code) {
    return code < 0x20 || code == 0x7F || code == 0x200B || code == 0xFEFF;
}

// Measures and breaks text for one face at one size. The caches below are keyed by character
// alone, which works because neither face nor style changes during a Layout's life. The style is
// held by reference and must outlive it, and the face must already be sized (openSized), since
// only fallback faces are sized in here.
class Layout {
public:
    Layout(FT_Face face, const TextStyle& style) : face_(face), style_(style) {}

    // The face a character is drawn from: 0 for the style's, n for fallback n - 1, the
    // first that has a glyph for it; 0 when none has (its missing-glyph box then shows).
    uint32_t faceOf(char32_t code) {
        const auto known = faceOfCode_.find(code);
        if (known != faceOfCode_.end()) return known->second;
        uint32_t chosen = 0;
        if (!drawsNothing(code) && FT_Get_Char_Index(face_, code) == 0) {
            const std::vector<std::string>& files = fallbackFontFiles();
            for (std::size_t i = 0; i < files.size(); ++i) {
                FT_Face fallback = fallbackFace(i);
                if (fallback && FT_Get_Char_Index(fallback, code) != 0) {
                    chosen = static_cast<uint32_t>(i + 1);
                    break;
                }
            }
        }
        // The answer 0 is cached too, so a character that no face has searches the fallback list
        // only once per Layout.
        return faceOfCode_[code] = chosen;
    }

    // An index above 0 comes from faceOf, which returns one only after that fallback has opened,
    // so the result is not null for it.
    FT_Face faceAt(uint32_t index) { return index == 0 ? face_ : fallbackFace(index - 1); }
    FT_UInt glyphOf(char32_t code) { return FT_Get_Char_Index(faceAt(faceOf(code)), code); }

    // The step from the previous character's pen to the one after this character, kerning
    // included. previous is 0 at the start of a line. Callers also pass 0 to get the bare advance
    // and find the kerning by subtraction.
    FT_Pos advance(char32_t previous, char32_t code) {
        FT_Pos kerning = 0;
        const uint32_t faceIndex = faceOf(code);
        FT_Face face = faceAt(faceIndex);
        // Pairs are kerned only within one face.
        if (previous && faceOf(previous) == faceIndex && FT_HAS_KERNING(face)) {
            // Starts at zero so that a failed kerning lookup simply adds nothing.
            FT_Vector delta{0, 0};
            FT_Get_Kerning(face, FT_Get_Char_Index(face, previous), FT_Get_Char_Index(face, code),
                           FT_KERNING_DEFAULT, &delta);
            kerning = delta.x;
        }
        return metrics(code).advance + kerning;
    }

    // Where the line's ink reaches beyond its advances, walking the pen as placeGlyphs does.
    void measureInk(Line* line) {
        FT_Pos pen = 0, inkLeft = 0, inkRight = 0;
        char32_t previous = 0;
        for (char32_t code : line->text) {
            const FT_Pos step = advance(previous, code);
            // The step is split because its parts fall on different sides of the glyph: kerning
            // shifts the pen before the glyph is placed, the advance moves it afterwards.
            const FT_Pos kerning = step - advance(0, code);
            pen += kerning;
            const Metrics& glyph = metrics(code);
            // Glyphs without ink, such as a space, move the pen but must not widen the ink's
            // reach.
            if (glyph.inkWidth > 0) {
                inkLeft = std::min(inkLeft, pen + glyph.bearing);
                inkRight = std::max(inkRight, pen + glyph.bearing + glyph.inkWidth);
            }
            pen += step - kerning;
            previous = code;
        }
        // Whole pixels, rounded outward: glyphs are drawn at whole-pixel pens.
        line->leftOverhang = inkLeft < 0 ? ((-inkLeft + 63) & ~63) : 0;
        // Adding 63 and clearing the low six bits rounds up to a whole pixel: an overhang of 40/64
        // becomes 64, one pixel.
        line->rightOverhang = inkRight > pen ? ((inkRight - pen + 63) & ~63) : 0;
    }

    // Sums advances and kerning only. Line breaking relies on this width, so ink overhang does not
    // influence where a line breaks.
    FT_Pos measure(const std::u32string& text) {
        FT_Pos width = 0;
        char32_t previous = 0;
        for (char32_t code : text) {
            width += advance(previous, code);
            previous = code;
        }
        return width;
    }

    // Splits at newlines first, then wraps each paragraph by itself. A newline at the end of the
    // text therefore adds an empty last line.
    std::vector<Line> lines(const std::u32string& text) {
        std::vector<Line> out;
        size_t start = 0;
        while (true) {
            const size_t end = text.find(U'\n', start);
            const std::u32string paragraph = text.substr(
                start, end == std::u32string::npos ? std::u32string::npos : end - start);
            wrap(paragraph, &out);
            if (end == std::u32string::npos) break;
            start = end + 1;
        }
        return out;
    }

private:
    // Greedy filling: words join the current line while the whole candidate, measured afresh so
    // that kerning across the space counts, stays within the limit. With a limit of 100 and words
    // of 60 and 50 around a space of 10, the candidate is 120 wide, so the first word is emitted
    // and the second starts a new line. The space at a break is dropped.
    void wrap(const std::u32string& paragraph, std::vector<Line>* out) {
        const FT_Pos limit =
            static_cast<FT_Pos>(std::floor(style_.boxWidth * style_.pixelsPerPoint * 64));
        if (style_.boxWidth <= 0 || !style_.wrapToBox || measure(paragraph) <= limit) {
            out->push_back({paragraph, measure(paragraph)});
            return;
        }
        std::u32string current;
        size_t i = 0;
        while (i < paragraph.size()) {
            size_t wordEnd = paragraph.find(U' ', i);
            if (wordEnd == std::u32string::npos) wordEnd = paragraph.size();
            const std::u32string word = paragraph.substr(i, wordEnd - i);
            const std::u32string candidate = current.empty() ? word : current + U' ' + word;
            if (measure(candidate) <= limit) {
                current = candidate;
            } else if (!current.empty()) {
                out->push_back({current, measure(current)});
                current.clear();
                // i stays on the same word while current is now empty, so the next pass either
                // accepts the word or splits it. That is why the loop cannot stall.
                continue;  // retry the word on a fresh line
            } else {
                // The tail left in current is an open line, which the following words may still
                // join.
                breakLongWord(word, limit, out, &current);
            }
            i = wordEnd + 1;
        }
        if (!current.empty() || out->empty()) out->push_back({current, measure(current)});
    }

    // A word wider than the box is split between characters; the tail stays in *rest.
    void breakLongWord(const std::u32string& word, FT_Pos limit, std::vector<Line>* out,
                       std::u32string* rest) {
        std::u32string piece;
        for (char32_t code : word) {
            std::u32string longer = piece + code;
            // The check for an empty piece lets a character wider than the box through, so every
            // line holds at least one character.
            if (!piece.empty() && measure(longer) > limit) {
                out->push_back({piece, measure(piece)});
                piece = std::u32string(1, code);
            } else {
                piece = longer;
            }
        }
        *rest = piece;
    }

    // A glyph's advance and ink (left bearing and width), in 26.6 pixels at the face's size.
    struct Metrics {
        FT_Pos advance = 0;
        FT_Pos bearing = 0;
        FT_Pos inkWidth = 0;
    };

    // Fallback face i at the style's size, opened on first need; null when it cannot be.
    FT_Face fallbackFace(std::size_t i) {
        const std::vector<std::string>& files = fallbackFontFiles();
        if (i >= files.size()) return nullptr;
        // Slots are sized on first use. A slot stays null when its file cannot be opened or sized,
        // and is then tried again on the next call. The faces belong to freeType(), so nothing is
        // released here.
        if (fallbacks_.size() < files.size()) fallbacks_.resize(files.size(), nullptr);
        if (!fallbacks_[i]) {
            FT_Face face = freeType().face(files[i]);
            if (face && FT_Set_Char_Size(face, 0, charSize(style_), 72, 72) == 0) {
                fallbacks_[i] = face;
            }
        }
        return fallbacks_[i];
    }

    // The returned reference stays valid while more characters are cached, because std::map does
    // not move its elements.
    const Metrics& metrics(char32_t code) {
        auto cached = metrics_.find(code);
        if (cached != metrics_.end()) return cached->second;
        Metrics value;
        FT_Face face = faceAt(faceOf(code));
        // Another layout may have sized a shared fallback face differently since.
        if (face != face_) FT_Set_Char_Size(face, 0, charSize(style_), 72, 72);
        // The values are copied out because the next load on this face overwrites its glyph slot.
        // If the glyph does not load, the zeros are cached and the character takes no room.
        if (FT_Load_Glyph(face, FT_Get_Char_Index(face, code), FT_LOAD_DEFAULT) == 0) {
            const FT_GlyphSlot glyph = face->glyph;
            value.advance = glyph->advance.x;
            value.bearing = glyph->metrics.horiBearingX;
            value.inkWidth = glyph->metrics.width;
        }
        return metrics_[code] = value;
    }

    FT_Face face_;
    const TextStyle& style_;
    std::map<char32_t, Metrics> metrics_;
    std::map<char32_t, uint32_t> faceOfCode_;
    std::vector<FT_Face> fallbacks_;
};

// The result of layOut and the input of placeGlyphs. Line metrics are in 26.6 pixels, while the
// box itself is in points.
struct Box {
    std::vector<Line> lines;
    FT_Pos lineHeight = 0;  // 26.6
    FT_Pos ascender = 0;
    float width = 0;  // points
    float height = 0;
};

// The face is shared and keeps the last size set on it, so the caller must use it before anyone
// sizes it again. Null means that the file did not open or has no such size.
FT_Face openSized(const TextStyle& style) {
    FT_Face face = freeType().face(style.fontFile);
    if (!face) return nullptr;
    const float pixels = std::max(1.0f, style.fontSize * style.pixelsPerPoint);
    // At 72 dots per inch a point is a pixel, so the size passed is directly the pixel size.
    if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(pixels * 64)), 72, 72) != 0) {
        ENGINE_LOGW(kTag, "font \"%s\" has no size %.1f", style.fontFile.c_str(), pixels);
        return nullptr;
    }
    return face;
}

bool layOut(const std::string& utf8Text, const TextStyle& style, FT_Face face, Box* box) {
    Layout layout(face, style);
    const std::u32string text = decodeUtf8(utf8Text);
    // Line height and ascender come from the style's face alone; characters taken from fallback
    // faces do not change the line spacing.
    box->lineHeight = face->size->metrics.height;
    box->ascender = face->size->metrics.ascender;
    // Empty text gives no lines, so its measured size is zero unless the style fixes the box.
    if (!text.empty()) box->lines = layout.lines(text);
    FT_Pos widest = 0;
    for (Line& line : box->lines) {
        layout.measureInk(&line);
        widest = std::max(widest, line.extent());
    }
    const float ppp = style.pixelsPerPoint;
    // Rounded up to whole pixels before going back to points: 1000 in 26.6 is 15.625 pixels, so
    // 16, which is 8 points at 2 pixels per point.
    const float textWidth = std::ceil(widest / 64.0f) / ppp;
    const float textHeight =
        std::ceil(box->lineHeight * static_cast<float>(box->lines.size()) / 64.0f) / ppp;
    // A positive box size in the style wins over the measured one, even when the text is larger.
    box->width = style.boxWidth > 0 ? style.boxWidth : textWidth;
    box->height = style.boxHeight > 0 ? style.boxHeight : textHeight;
    return true;
}

// Walks the laid-out glyphs: each glyph index with its pen position and baseline in
// whole pixels from the box's top-left corner.
template <class Visit>
void placeGlyphs(FT_Face face, const TextStyle& style, const Box& box, Visit visit) {
    const float ppp = style.pixelsPerPoint;
    const FT_Pos boxWidth = static_cast<FT_Pos>(std::lround(box.width * ppp * 64));
    const FT_Pos boxHeight = static_cast<FT_Pos>(std::lround(box.height * ppp * 64));
    const FT_Pos textHeight = box.lineHeight * static_cast<FT_Pos>(box.lines.size());
    FT_Pos top = 0;
    // Text taller than the box gives a negative top and starts above it. A box of 100 pixels with
    // 40 of text, centred, starts at 30.
    if (style.vAlignment == TextVAlignment::Center) top = (boxHeight - textHeight) / 2;
    if (style.vAlignment == TextVAlignment::Bottom) top = boxHeight - textHeight;
    // A new Layout with the same face and style makes the same face choices and advances as the
    // one that broke the lines, so the pens agree with the measured extents.
    Layout layout(face, style);
    for (size_t i = 0; i < box.lines.size(); ++i) {
        const Line& line = box.lines[i];
        // The line's advances and ink are aligned together, so the box holds the ink.
        FT_Pos pen = line.leftOverhang;
        // The pen already stands past the left overhang. Right-aligned in 100 pixels, a line with
        // 1 pixel of left overhang and 50 of advances has an extent of 51, so its pen starts at 1
        // + 49 = 50 and its ink may begin at 49.
        if (style.hAlignment == TextHAlignment::Center) pen += (boxWidth - line.extent()) / 2;
        if (style.hAlignment == TextHAlignment::Right) pen += boxWidth - line.extent();
        const FT_Pos baseline = top + static_cast<FT_Pos>(i) * box.lineHeight + box.ascender;
        char32_t previous = 0;
        for (char32_t code : line.text) {
            const FT_Pos step = layout.advance(previous, code);
            const FT_Pos kerning = step - layout.advance(0, code);
            pen += kerning;
            // Only the position handed out is cut to whole pixels. The pen keeps its fraction, so
            // the cut does not add up along the line.
            visit(layout.faceOf(code), layout.glyphOf(code), static_cast<int>(pen >> 6),
                  static_cast<int>(baseline >> 6));
            pen += step - kerning;
            previous = code;
        }
    }
}

}  // namespace

// Either output pointer may be null. On failure neither value is written.
bool TextRenderer::measure(const std::string& utf8Text, const TextStyle& style, float* width,
                           float* height) {
    FT_Face face = openSized(style);
    Box box;
    if (!face || !layOut(utf8Text, style, face, &box)) return false;
    if (width) *width = box.width;
    if (height) *height = box.height;
    return true;
}

bool TextRenderer::layout(const std::string& utf8Text, const TextStyle& style, TextLayout* out) {
    FT_Face face = openSized(style);
    Box box;
    if (!out || !face || !layOut(utf8Text, style, face, &box)) return false;
    out->width = box.width;
    out->height = box.height;
    // Rounded up, so that a fractional last pixel column or row of the box is still covered.
    out->pixelsWide = static_cast<int>(std::ceil(box.width * style.pixelsPerPoint));
    out->pixelsHigh = static_cast<int>(std::ceil(box.height * style.pixelsPerPoint));
    out->fontFile = style.fontFile;
    out->fallbackFiles.clear();
    // The 26.6 size of this layout, the unit in which rasteriseGlyph takes its size.
    out->charSize = charSize(style);
    out->glyphs.clear();
    uint32_t facesUsed = 0;
    placeGlyphs(face, style, box,
                [out, &facesUsed](uint32_t faceIndex, uint32_t glyph, int penX, int baselineY) {
                    out->glyphs.push_back(PlacedGlyph{glyph, penX, baselineY, faceIndex});
                    facesUsed = std::max(facesUsed, faceIndex);
                });
    // Face index n means fallbackFiles[n - 1], so the list is copied up to the highest index used,
    // including fallbacks that no glyph needed. Glyphs from faces 0 and 2 keep the first two
    // files.
    if (facesUsed > 0) {
        const std::vector<std::string>& files = fallbackFontFiles();
        out->fallbackFiles.assign(files.begin(), files.begin() + facesUsed);
    }
    return true;
}

bool TextRenderer::rasteriseGlyph(const std::string& fontFile, long charSize26Dot6,
                                  uint32_t glyphIndex, GlyphBitmap* out) {
    FT_Face face = freeType().face(fontFile);
    // The size is set on every call because a layout may have left the shared face at another one.
    // The glyph index is meaningful only for this same font file.
    if (!out || !face || FT_Set_Char_Size(face, 0, charSize26Dot6, 72, 72) != 0 ||
        FT_Load_Glyph(face, glyphIndex, FT_LOAD_RENDER) != 0) {
        return false;
    }
    const FT_GlyphSlot glyph = face->glyph;
    const FT_Bitmap& bitmap = glyph->bitmap;
    out->width = static_cast<int>(bitmap.width);
    out->height = static_cast<int>(bitmap.rows);
    // Offsets from the pen position on the baseline: left to the bitmap's first column, top up to
    // its first row.
    out->left = glyph->bitmap_left;
    out->top = glyph->bitmap_top;
    // A glyph without ink, such as a space, leaves this empty and still counts as success.
    out->alpha.resize(static_cast<size_t>(out->width) * out->height);
    for (int row = 0; row < out->height; ++row) {
        // The source rows lie pitch bytes apart, which may exceed the width because of padding.
        // Copying row by row packs them tightly.
        const unsigned char* source = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
        std::copy(source, source + out->width,
                  out->alpha.begin() + static_cast<long>(row) * out->width);
    }
    return true;
}

// Any FT_Face obtained earlier is invalid after this. A TextLayout stays usable, as it records
// file names and glyph indices, and the next request opens the files again.
void TextRenderer::purgeCachedFaces() {
    freeType().purge();
}

}  // namespace engine
