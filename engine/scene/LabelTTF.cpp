// Label layout (immediately, for the content size) and rasterisation (lazily, at draw).
#include "engine/scene/LabelTTF.h"

#include <algorithm>

#include "engine/platform/Log.h"
#include "engine/render/FontLookup.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/Texture2D.h"

namespace engine {

LabelTTF::LabelTTF() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

LabelTTF::~LabelTTF() {
    if (texture_) texture_->release();
}

LabelTTF* LabelTTF::create() { return create("", "Helvetica", 12.0f); }

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize) {
    return create(text, fontName, fontSize, Size(0, 0), TextHAlignment::Center,
                  TextVAlignment::Top);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextHAlignment hAlignment,
                           TextVAlignment vAlignment) {
    LabelTTF* label = new LabelTTF();
    if (!label->initWithString(text, fontName, fontSize, dimensions, hAlignment, vAlignment)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName,
                              float fontSize, const Size& dimensions, TextHAlignment hAlignment,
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
    if (text == text_) return;
    text_ = text;
    relayout();
}

void LabelTTF::setFontName(const std::string& fontName) {
    if (fontName == fontName_) return;
    fontName_ = fontName;
    relayout();
}

void LabelTTF::setFontSize(float fontSize) {
    if (fontSize == fontSize_) return;
    fontSize_ = fontSize;
    relayout();
}

void LabelTTF::setDimensions(const Size& dimensions) {
    if (dimensions.equals(dimensions_)) return;
    dimensions_ = dimensions;
    relayout();
}

void LabelTTF::setHorizontalAlignment(TextHAlignment alignment) {
    if (alignment == hAlignment_) return;
    hAlignment_ = alignment;
    dropTexture();
}

void LabelTTF::setVerticalAlignment(TextVAlignment alignment) {
    if (alignment == vAlignment_) return;
    vAlignment_ = alignment;
    dropTexture();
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

void LabelTTF::dropTexture() {
    textureDirty_ = true;
    if (texture_) {
        texture_->release();
        texture_ = nullptr;
    }
}

void LabelTTF::relayout() {
    dropTexture();
    fontFile_ = resolveFontFile(fontName_);
    float width = dimensions_.width, height = dimensions_.height;
    if (fontFile_.empty()) {
        ENGINE_LOGW("LabelTTF", "no font for \"%s\"; the label stays empty", fontName_.c_str());
    } else if (!TextRenderer::measure(text_, style(), &width, &height)) {
        width = dimensions_.width;
        height = dimensions_.height;
    }
    setContentSize(Size(width, height));
}

bool LabelTTF::renderTexture(float pixelsPerPoint) {
    dropTexture();
    textureDirty_ = false;
    renderedPixelsPerPoint_ = pixelsPerPoint;
    if (fontFile_.empty() || text_.empty()) return false;
    // Hinted glyphs do not scale exactly with the size, so the denser rendering keeps the
    // box measured in points and wraps only where the point layout did.
    TextStyle dense = style();
    dense.pixelsPerPoint = pixelsPerPoint;
    dense.boxWidth = getContentSize().width;
    dense.boxHeight = getContentSize().height;
    dense.wrapToBox = dimensions_.width > 0;
    RenderedText rendered;
    if (!TextRenderer::render(text_, dense, &rendered) || rendered.pixelsWide <= 0 ||
        rendered.pixelsHigh <= 0) {
        return false;
    }
    texture_ = new Texture2D();
    texture_->initWithData(rendered.alpha.data(), Texture2D::PixelFormat::A8, rendered.pixelsWide,
                           rendered.pixelsHigh);
    return true;
}

void LabelTTF::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    // Rasterise at the screen's density so text stays sharp on high-resolution views.
    const float pixelsPerPoint = std::max(1.0f, std::max(renderer.getScaleX(), renderer.getScaleY()));
    if (textureDirty_ || pixelsPerPoint != renderedPixelsPerPoint_) renderTexture(pixelsPerPoint);
    if (!texture_) return;
    const Size size = getContentSize();
    uint8_t color[4];
    premultipliedColor(getDisplayedColor(), getDisplayedOpacity(), color);
    V2F_C4B_T2F quad[4];
    const float corners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        V2F_C4B_T2F& vertex = quad[i];
        transformPoint(nodeToWorld, corners[i][0] * size.width, corners[i][1] * size.height,
                       &vertex.x, &vertex.y);
        vertex.r = color[0];
        vertex.g = color[1];
        vertex.b = color[2];
        vertex.a = color[3];
        vertex.u = corners[i][0];
        vertex.v = 1.0f - corners[i][1];  // bitmap rows run top-down
    }
    renderer.drawQuads(texture_,
                       ShaderCache::getInstance()->getProgram(kShaderPositionTextureA8Color), quad,
                       1);
}

}  // namespace engine
