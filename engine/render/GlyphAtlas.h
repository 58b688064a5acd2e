// Rendered glyphs packed into shared alpha-only texture pages, so every label drawn with
// the same page joins one batch (a screen of text in one draw call). A glyph is keyed by
// font file, character size and glyph index, rendered once at first use and kept for the
// process: the game uses a few faces at a few sizes, so the set stays small. Pages keep
// their pixels in memory and upload again by themselves after a lost context.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/RefPtr.h"

namespace engine {

class Texture2D;

struct GlyphSlot {
    Texture2D* page = nullptr;  // owned by the atlas; null for glyphs with no pixels (space)
    int x = 0, y = 0;           // in the page, texture pixels from its top-left corner
    int width = 0, height = 0;
    int left = 0, top = 0;  // offset from the pen and the baseline (upward)
};

class GlyphAtlas {
public:
    static constexpr int kPageSize = 1024;

    static GlyphAtlas* getInstance();

    // The glyph, rendering and packing it on first use. Null when FreeType cannot render
    // it or it is larger than a page. The slot stays valid until clear().
    const GlyphSlot* glyph(const std::string& fontFile, long charSize26Dot6, uint32_t glyphIndex);

    size_t getPageCount() const { return pages_.size(); }
    size_t getGlyphCount() const { return slots_.size(); }
    // Glyphs rendered while a frame was already drawing (each may stall the GL on the
    // draws queued before it); labels place theirs before the frame's first draw.
    size_t getGlyphsRenderedWhileDrawing() const { return renderedWhileDrawing_; }
    // Drops every glyph and page; labels notice through the epoch and lay out again.
    void clear();
    unsigned getEpoch() const { return epoch_; }

private:
    struct Shelf {
        int y, height, usedWidth;
    };
    struct Page {
        RefPtr<Texture2D> texture;
        std::vector<Shelf> shelves;
        int usedHeight;
    };

    GlyphAtlas() = default;
    bool place(int width, int height, Texture2D** page, int* x, int* y);
    bool placeOnPage(Page& page, int width, int height, int* x, int* y);

    std::map<std::tuple<std::string, long, uint32_t>, GlyphSlot> slots_;
    std::vector<Page> pages_;
    unsigned epoch_ = 1;
    size_t renderedWhileDrawing_ = 0;
};

}  // namespace engine
