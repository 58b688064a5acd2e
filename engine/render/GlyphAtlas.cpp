// Shelf packing of glyphs into atlas pages.
#include "engine/render/GlyphAtlas.h"

#include "engine/platform/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {
// Empty pixels around each glyph, so linear filtering never picks up a neighbour. Each
// glyph is followed by them on its right and below, and a page keeps them along its left
// and top edges too: a glyph there would otherwise be sampled against its own edge pixels
// (the pages clamp to their edge), and a label drawn between pixels would show a darker
// outer column depending on where in the atlas its glyphs happened to land.
constexpr int kPadding = 1;
}  // namespace

GlyphAtlas* GlyphAtlas::getInstance() {
    static GlyphAtlas* instance = new GlyphAtlas();
    return instance;
}

const GlyphSlot* GlyphAtlas::glyph(const std::string& fontFile, long charSize,
                                   uint32_t glyphIndex) {
    const auto key = std::make_tuple(fontFile, charSize, glyphIndex);
    auto found = slots_.find(key);
    if (found != slots_.end()) return &found->second;

    GlyphBitmap bitmap;
    if (!TextRenderer::rasteriseGlyph(fontFile, charSize, glyphIndex, &bitmap)) return nullptr;
    const Renderer* drawing = Renderer::current();
    if (drawing && drawing->hasStartedDrawing()) ++renderedWhileDrawing_;
    GlyphSlot slot;
    slot.width = bitmap.width;
    slot.height = bitmap.height;
    slot.left = bitmap.left;
    slot.top = bitmap.top;
    if (bitmap.width > 0 && bitmap.height > 0) {
        if (!place(bitmap.width, bitmap.height, &slot.page, &slot.x, &slot.y)) {
            ENGINE_LOGW("GlyphAtlas", "glyph %u of %s at %ld/64 px does not fit a page", glyphIndex,
                        fontFile.c_str(), charSize);
            return nullptr;
        }
        slot.page->updateRegion(slot.x, slot.y, bitmap.width, bitmap.height, bitmap.alpha.data());
    }
    return &slots_.emplace(key, slot).first->second;
}

bool GlyphAtlas::placeOnPage(Page& page, int width, int height, int* x, int* y) {
    const int paddedWidth = width + kPadding;
    const int paddedHeight = height + kPadding;
    // The lowest shelf that is tall enough without wasting more than a third of itself.
    for (Shelf& shelf : page.shelves) {
        if (shelf.height >= paddedHeight && shelf.height * 2 <= paddedHeight * 3 &&
            shelf.usedWidth + paddedWidth <= kPageSize) {
            *x = shelf.usedWidth;
            *y = shelf.y;
            shelf.usedWidth += paddedWidth;
            return true;
        }
    }
    if (page.usedHeight + paddedHeight > kPageSize || kPadding + paddedWidth > kPageSize) {
        return false;
    }
    page.shelves.push_back(Shelf{page.usedHeight, paddedHeight, kPadding + paddedWidth});
    *x = kPadding;
    *y = page.usedHeight;
    page.usedHeight += paddedHeight;
    return true;
}

bool GlyphAtlas::place(int width, int height, Texture2D** texture, int* x, int* y) {
    if (width + 2 * kPadding > kPageSize || height + 2 * kPadding > kPageSize) return false;
    for (Page& page : pages_) {
        if (placeOnPage(page, width, height, x, y)) {
            *texture = page.texture.get();
            return true;
        }
    }
    const std::vector<uint8_t> blank(static_cast<size_t>(kPageSize) * kPageSize, 0);
    Texture2D* fresh = createAutoreleased<Texture2D>(
        &Texture2D::initWithData, blank.data(), Texture2D::PixelFormat::A8, kPageSize, kPageSize);
    if (!fresh) return false;
    pages_.push_back(Page{fresh, {}, kPadding});
    if (!placeOnPage(pages_.back(), width, height, x, y)) return false;
    *texture = fresh;
    return true;
}

void GlyphAtlas::clear() {
    pages_.clear();
    slots_.clear();
    ++epoch_;
}

}  // namespace engine
