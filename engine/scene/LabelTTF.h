// A text label drawn from a TrueType face: text (UTF-8, '\n' breaks lines), font name
// (resolved through the installed FontLookup, or a font file path), point size, an
// optional box with horizontal and vertical alignment, tinted by the node's colour.
// The content size is the box when one is given, else the measured text; it is known
// as soon as the text is set (FreeType measuring, no GL). The text is rasterised into
// a texture lazily, at the first draw after a change.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture2D;

class LabelTTF : public Node {
public:
    static LabelTTF* create();
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize);
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment,
                            TextVAlignment vAlignment = TextVAlignment::Top);
    ~LabelTTF() override;

    bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                        const Size& dimensions = Size(0, 0),
                        TextHAlignment hAlignment = TextHAlignment::Center,
                        TextVAlignment vAlignment = TextVAlignment::Top);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return fontName_; }
    void setFontSize(float fontSize);
    float getFontSize() const { return fontSize_; }
    // (0, 0) means no box: the label is as large as its text.
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getHorizontalAlignment() const { return hAlignment_; }
    void setVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getVerticalAlignment() const { return vAlignment_; }

    // The font file the name resolved to ("" when it did not resolve).
    const std::string& getFontFile() const { return fontFile_; }
    // The texture of the current rendering: null before the first draw after a change,
    // and for empty text.
    Texture2D* getTexture() const { return texture_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    std::string getDescription() const override { return "LabelTTF"; }

protected:
    LabelTTF();

private:
    void relayout();
    // Forgets the rendering; the next draw makes a new one.
    void dropTexture();
    bool renderTexture(float pixelsPerPoint);
    TextStyle style() const;

    std::string text_;
    std::string fontName_;
    std::string fontFile_;
    float fontSize_ = 12.0f;
    Size dimensions_;
    TextHAlignment hAlignment_ = TextHAlignment::Center;
    TextVAlignment vAlignment_ = TextVAlignment::Top;
    Texture2D* texture_ = nullptr;
    bool textureDirty_ = true;
    float renderedPixelsPerPoint_ = 1.0f;
};

}  // namespace engine
