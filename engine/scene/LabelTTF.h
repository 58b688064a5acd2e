// A text label drawn from a TrueType face: text (UTF-8, '\n' breaks lines), font name
// (resolved through the installed FontLookup, or a font file path), point size, an
// optional box with horizontal and vertical alignment, tinted by the node's colour.
// The content size is the box when one is given, else the measured text; it is known
// as soon as the text is set (FreeType measuring, no GL). At the first draw after a
// change the glyphs are placed, at the screen's pixel density, as quads over the shared
// glyph atlas, so consecutive labels draw in one batch.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/Renderer.h"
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
    // Glyph quads of the current placement: 0 before the first draw after a change, and
    // for empty text.
    size_t getGlyphQuadCount() const { return quads_.size(); }

    // Renders the glyphs of `characters` in this label's font and size into the glyph
    // atlas at the view's density, so that text of them drawn later (by this label or
    // another of the same font and size) renders nothing while a frame is being drawn.
    void prepareGlyphs(const std::string& characters) const;

    // Places the glyphs of every visible label in the tree whose text, the atlas or the
    // density changed since it last placed them, in drawing order. It is the scene's draw
    // preparation for labels (added when the first label is made), so it runs before a
    // frame's first draw: a glyph written into an atlas page that the frame already drew
    // with would make the GL wait for those draws to finish.
    static void placeGlyphsBeforeDrawing(Node& root, const Renderer& renderer);
    // Places this label's glyphs unless they are placed for this density and atlas; true
    // when it placed them.
    bool placeGlyphsIfNeeded(float pixelsPerPoint);

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    void addDrawnRects(const AffineTransform& nodeToWorld, std::vector<Rect>& out) override;

    std::string getDescription() const override { return "LabelTTF"; }

protected:
    friend class RefFactory;
    LabelTTF();

private:
    void relayout();
    // Widens a box the text sizes to hold the text at the screen's density too.
    void holdDenseGlyphs(float& width, float& height) const;
    struct GlyphQuad {
        Texture2D* page;         // owned by the glyph atlas
        V2F_C4B_T2F corners[4];  // node-space positions and atlas coordinates
    };
    // Forgets the placed glyphs; the next draw places them again.
    void dropQuads();
    void setQuadsDirty(bool dirty);
    void placeGlyphs(float pixelsPerPoint);
    static float pixelsPerPointOf(const Renderer& renderer);
    void addGlyphQuad(Texture2D* page, float x0, float y0, float x1, float y1, float u0, float v0,
                      float u1, float v1);
    TextStyle style() const;

    std::string text_;
    std::string fontName_;
    std::string fontFile_;
    float fontSize_ = 12.0f;
    Size dimensions_;
    TextHAlignment hAlignment_ = TextHAlignment::Center;
    TextVAlignment vAlignment_ = TextVAlignment::Top;
    std::vector<GlyphQuad> quads_;
    bool quadsDirty_ = true;
    float placedPixelsPerPoint_ = 1.0f;
    unsigned placedAtlasEpoch_ = 0;
};

}  // namespace engine
