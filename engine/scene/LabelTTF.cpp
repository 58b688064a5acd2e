// Label layout (immediately, for the content size) and rasterisation (before the frame
// that first draws the text, else at draw).
#include "engine/scene/LabelTTF.h"

#include <algorithm>

#include "engine/platform/GLView.h"
#include "engine/platform/Log.h"
#include "engine/render/FontLookup.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneHost.h"

namespace engine {

namespace {
// Labels whose text has changed since its glyphs were last placed. While there is none
// (and the atlas and the density stay as they were) a frame skips the walk that places
// glyphs before drawing.
size_t gLabelsWithChangedText = 0;
}  // namespace

LabelTTF::LabelTTF() {
    static const bool prepared = (Scene::addDrawPreparation(&placeGlyphsBeforeDrawing), true);
    (void)prepared;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    ++gLabelsWithChangedText;  // quadsDirty_ starts true
}

LabelTTF::~LabelTTF() {
    if (quadsDirty_) --gLabelsWithChangedText;
}

void LabelTTF::setQuadsDirty(bool dirty) {
    if (dirty == quadsDirty_) return;
    quadsDirty_ = dirty;
    if (dirty) {
        ++gLabelsWithChangedText;
    } else {
        --gLabelsWithChangedText;
    }
}

LabelTTF* LabelTTF::create() {
    return create("", "Helvetica", 12.0f);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize) {
    return create(text, fontName, fontSize, Size(0, 0), TextHAlignment::Center,
                  TextVAlignment::Top);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextHAlignment hAlignment,
                           TextVAlignment vAlignment) {
    return createAutoreleased<LabelTTF>(&LabelTTF::initWithString, text, fontName, fontSize,
                                        dimensions, hAlignment, vAlignment);
}

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                              const Size& dimensions, TextHAlignment hAlignment,
                              TextVAlignment vAlignment) {
    if (!init()) return false;
    text_ = text;
    fontName_ = fontName;
    fontSize_ = fontSize;
    dimensions_ = dimensions;
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
    relayout();
    return true;
}

void LabelTTF::setString(const std::string& text) {
    if (assignIfChanged(text_, text)) relayout();
}

void LabelTTF::setFontName(const std::string& fontName) {
    if (assignIfChanged(fontName_, fontName)) relayout();
}

void LabelTTF::setFontSize(float fontSize) {
    if (assignIfChanged(fontSize_, fontSize)) relayout();
}

void LabelTTF::setDimensions(const Size& dimensions) {
    if (dimensions.equals(dimensions_)) return;
    dimensions_ = dimensions;
    relayout();
}

void LabelTTF::setHorizontalAlignment(TextHAlignment alignment) {
    if (!assignIfChanged(hAlignment_, alignment)) return;
    dropQuads();
    markContentDirty();
}

void LabelTTF::setVerticalAlignment(TextVAlignment alignment) {
    if (!assignIfChanged(vAlignment_, alignment)) return;
    dropQuads();
    markContentDirty();
}

TextStyle LabelTTF::style() const {
    TextStyle style;
    style.fontFile = fontFile_;
    style.fontSize = fontSize_;
    style.boxWidth = dimensions_.width;
    style.boxHeight = dimensions_.height;
    style.hAlignment = hAlignment_;
    style.vAlignment = vAlignment_;
    return style;
}

void LabelTTF::dropQuads() {
    setQuadsDirty(true);
    quads_.clear();
}

void LabelTTF::relayout() {
    dropQuads();
    // New text or font: drawn anew even when the box keeps its size.
    markContentDirty();
    fontFile_ = resolveFontFile(fontName_);
    float width = dimensions_.width, height = dimensions_.height;
    if (fontFile_.empty()) {
        ENGINE_LOGW("LabelTTF", "no font for \"%s\"; the label stays empty", fontName_.c_str());
    } else if (!TextRenderer::measure(text_, style(), &width, &height)) {
        width = dimensions_.width;
        height = dimensions_.height;
    } else {
        holdDenseGlyphs(width, height);
    }
    setContentSize(Size(width, height));
}

// Hinted glyphs do not scale exactly with the size: at the screen's density a line may
// be wider, or its ink reach further, than at one pixel a point. A box the text sizes
// is made to hold the text at the density it is drawn at as well.
void LabelTTF::holdDenseGlyphs(float& width, float& height) const {
    // The view's scale is the density the scenes made now are drawn at (the renderer's
    // is the last frame's, and before the first frame there is none).
    const SceneHost* host = SceneHost::current();
    const GLView* view = host ? host->getOpenGLView() : nullptr;
    const float pixelsPerPoint =
        view ? std::max(1.0f, std::max(view->getScaleX(), view->getScaleY())) : 1.0f;
    if (pixelsPerPoint == 1.0f) return;
    TextStyle dense = style();
    dense.pixelsPerPoint = pixelsPerPoint;
    float denseWidth = 0, denseHeight = 0;
    if (!TextRenderer::measure(text_, dense, &denseWidth, &denseHeight)) return;
    if (dimensions_.width <= 0) width = std::max(width, denseWidth);
    if (dimensions_.height <= 0) height = std::max(height, denseHeight);
}

void LabelTTF::addGlyphQuad(Texture2D* page, float x0, float y0, float x1, float y1, float u0,
                            float v0, float u1, float v1) {
    GlyphQuad quad{page, {}};
    const float xs[2] = {x0, x1}, ys[2] = {y0, y1}, us[2] = {u0, u1}, vs[2] = {v0, v1};
    for (int i = 0; i < 4; ++i) {
        quad.corners[i] = V2F_C4B_T2F{xs[i % 2], ys[i / 2], 0, 0, 0, 0, us[i % 2], vs[i / 2]};
    }
    quads_.push_back(quad);
}

void LabelTTF::placeGlyphs(float pixelsPerPoint) {
    dropQuads();
    setQuadsDirty(false);
    placedPixelsPerPoint_ = pixelsPerPoint;
    GlyphAtlas* atlas = GlyphAtlas::getInstance();
    placedAtlasEpoch_ = atlas->getEpoch();
    if (fontFile_.empty() || text_.empty()) return;
    // Hinted glyphs do not scale exactly with the size, so the denser placement keeps the
    // box measured in points and wraps only where the point layout did.
    TextStyle dense = style();
    dense.pixelsPerPoint = pixelsPerPoint;
    dense.boxWidth = getContentSize().width;
    dense.boxHeight = getContentSize().height;
    dense.wrapToBox = dimensions_.width > 0;
    TextLayout layout;
    if (!TextRenderer::layout(text_, dense, &layout)) return;
    const float boxWidth = static_cast<float>(layout.pixelsWide);
    const float boxHeight = static_cast<float>(layout.pixelsHigh);
    const float page = static_cast<float>(GlyphAtlas::kPageSize);
    const float height = getContentSize().height;
    const bool clipsX = dimensions_.width > 0, clipsY = dimensions_.height > 0;
    for (const PlacedGlyph& placed : layout.glyphs) {
        const GlyphSlot* slot =
            atlas->glyph(layout.fileOf(placed), layout.charSize, placed.glyphIndex);
        if (!slot || !slot->page) continue;
        // The glyph's box in pixels from the label's top-left corner, clipped to a box the
        // label was given; a box the text sized holds its glyphs, and where rounding at a
        // density it was not measured at leaves a pixel out, the glyph is drawn whole
        // rather than cut.
        const float left = static_cast<float>(placed.penX + slot->left);
        const float top = static_cast<float>(placed.baselineY - slot->top);
        const float right = left + slot->width, bottom = top + slot->height;
        const float x0 = clipsX ? std::max(0.0f, left) : left;
        const float x1 = clipsX ? std::min(boxWidth, right) : right;
        const float y0 = clipsY ? std::max(0.0f, top) : top;
        const float y1 = clipsY ? std::min(boxHeight, bottom) : bottom;
        if (x1 <= x0 || y1 <= y0) continue;
        const float u0 = (slot->x + (x0 - left)) / page, u1 = (slot->x + (x1 - left)) / page;
        const float v0 = (slot->y + (y0 - top)) / page, v1 = (slot->y + (y1 - top)) / page;
        // Node space: points, y upward, so the glyph's lower edge (pixel row y1) is at the
        // smaller y and takes the larger texture row.
        addGlyphQuad(slot->page, x0 / pixelsPerPoint, height - y1 / pixelsPerPoint,
                     x1 / pixelsPerPoint, height - y0 / pixelsPerPoint, u0, v1, u1, v0);
    }
}

// Glyphs are placed at the screen's density so text stays sharp on high-resolution views.
float LabelTTF::pixelsPerPointOf(const Renderer& renderer) {
    return std::max(1.0f, std::max(renderer.getScaleX(), renderer.getScaleY()));
}

void LabelTTF::prepareGlyphs(const std::string& characters) const {
    const SceneHost* host = SceneHost::current();
    const Renderer* renderer = host ? host->getRenderer() : nullptr;
    if (fontFile_.empty() || characters.empty() || !renderer) return;
    TextStyle dense = style();
    dense.pixelsPerPoint = pixelsPerPointOf(*renderer);
    dense.boxWidth = 0;
    dense.boxHeight = 0;
    TextLayout layout;
    if (!TextRenderer::layout(characters, dense, &layout)) return;
    GlyphAtlas* atlas = GlyphAtlas::getInstance();
    for (const PlacedGlyph& placed : layout.glyphs) {
        atlas->glyph(layout.fileOf(placed), layout.charSize, placed.glyphIndex);
    }
}

bool LabelTTF::placeGlyphsIfNeeded(float pixelsPerPoint) {
    if (!quadsDirty_ && pixelsPerPoint == placedPixelsPerPoint_ &&
        placedAtlasEpoch_ == GlyphAtlas::getInstance()->getEpoch()) {
        return false;
    }
    placeGlyphs(pixelsPerPoint);
    return true;
}

namespace {

// Visits the tree as drawing does (hidden nodes skipped, children below zero first), so
// glyphs enter the atlas in the order drawing would have rendered them.
void placeGlyphsInTree(Node& node, float pixelsPerPoint) {
    if (!node.isVisible()) return;
    const std::vector<Node*>& children = node.getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        placeGlyphsInTree(*children[i], pixelsPerPoint);
    }
    if (auto* label = dynamic_cast<LabelTTF*>(&node)) label->placeGlyphsIfNeeded(pixelsPerPoint);
    for (; i < children.size(); ++i) placeGlyphsInTree(*children[i], pixelsPerPoint);
}

}  // namespace

void LabelTTF::placeGlyphsBeforeDrawing(Node& root, const Renderer& renderer) {
    static float lastPixelsPerPoint = 0;
    static unsigned lastAtlasEpoch = 0;
    const float pixelsPerPoint = pixelsPerPointOf(renderer);
    const unsigned epoch = GlyphAtlas::getInstance()->getEpoch();
    if (gLabelsWithChangedText == 0 && pixelsPerPoint == lastPixelsPerPoint &&
        epoch == lastAtlasEpoch) {
        return;
    }
    lastPixelsPerPoint = pixelsPerPoint;
    lastAtlasEpoch = epoch;
    placeGlyphsInTree(root, pixelsPerPoint);
}

void LabelTTF::addDrawnRects(const AffineTransform& nodeToWorld, std::vector<Rect>& out) {
    const SceneHost* host = SceneHost::current();
    const Renderer* renderer = host ? host->getRenderer() : nullptr;
    placeGlyphsIfNeeded(renderer ? pixelsPerPointOf(*renderer) : 1.0f);
    if (quads_.empty()) return;
    // The glyphs' quads, which may reach past the box (a face's overhang).
    float x0 = quads_.front().corners[0].x, x1 = x0;
    float y0 = quads_.front().corners[0].y, y1 = y0;
    for (const GlyphQuad& quad : quads_) {
        for (const V2F_C4B_T2F& corner : quad.corners) {
            x0 = std::min(x0, corner.x);
            x1 = std::max(x1, corner.x);
            y0 = std::min(y0, corner.y);
            y1 = std::max(y1, corner.y);
        }
    }
    out.push_back(nodeToWorld.applyToRect(Rect(x0, y0, x1 - x0, y1 - y0)));
}

void LabelTTF::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    placeGlyphsIfNeeded(pixelsPerPointOf(renderer));
    if (quads_.empty()) return;
    uint8_t color[4];
    premultipliedColor(getDisplayedColor(), getDisplayedOpacity(), color);
    GLProgram* program = ShaderCache::getInstance()->getProgram(kShaderPositionTextureA8Color);
    // Quads of one page go to the renderer together; a label rarely spans two pages.
    std::vector<V2F_C4B_T2F> run;
    run.reserve(quads_.size() * 4);
    Texture2D* runPage = quads_.front().page;
    auto submit = [&] {
        if (!run.empty()) renderer.drawQuads(runPage, program, run.data(), run.size() / 4);
        run.clear();
    };
    for (const GlyphQuad& quad : quads_) {
        if (quad.page != runPage) {
            submit();
            runPage = quad.page;
        }
        for (const V2F_C4B_T2F& corner : quad.corners) {
            V2F_C4B_T2F vertex = corner;
            transformPoint(nodeToWorld, corner.x, corner.y, &vertex.x, &vertex.y);
            vertex.r = color[0];
            vertex.g = color[1];
            vertex.b = color[2];
            vertex.a = color[3];
            run.push_back(vertex);
        }
    }
    submit();
}

}  // namespace engine
