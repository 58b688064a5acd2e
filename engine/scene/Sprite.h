// A node showing a rectangle of a texture at its content size (the rectangle's size),
// tinted by the node's colour and faded by its opacity, optionally mirrored. The texture
// is uploaded at first draw, so sprites can be built and measured without GL.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class SpriteFrame;
class Texture2D;

class Sprite : public Node {
public:
    // An empty sprite (no texture, draws nothing until given one).
    static Sprite* create();
    // The whole picture, or a rectangle of it (texture pixels, origin top-left). Null
    // when the picture is missing or cannot be decoded.
    static Sprite* create(const std::string& fileName);
    static Sprite* create(const std::string& fileName, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // A frame of the sprite-frame cache (or a picture of that name); null when neither.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);

    ~Sprite() override;

    bool initWithTexture(Texture2D* texture, const Rect& rect);
    bool initWithSpriteFrame(SpriteFrame* frame);
    bool initWithFile(const std::string& fileName);

    // Shows the frame's texture and rectangle; the content size becomes the frame's size.
    void setSpriteFrame(SpriteFrame* frame);
    void setDisplayFrame(SpriteFrame* frame) { setSpriteFrame(frame); }
    // A frame describing what the sprite shows now (made on demand, owned by the sprite).
    SpriteFrame* getSpriteFrame();
    SpriteFrame* displayFrame() { return getSpriteFrame(); }

    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_.get(); }
    // The picture file shown (full path): the frame's own picture when the sprite was made
    // from one picture of an atlas, else its texture's path ("" for a made texture).
    const std::string& getPicturePath() const;
    // The shown rectangle in texture pixels; the content size becomes its size in points.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return rect_; }

    void setFlipX(bool flipped);
    void setFlippedX(bool flipped) { setFlipX(flipped); }
    bool isFlipX() const { return flipX_; }
    bool isFlippedX() const { return flipX_; }
    void setFlipY(bool flipped);
    void setFlippedY(bool flipped) { setFlipY(flipped); }
    bool isFlipY() const { return flipY_; }
    bool isFlippedY() const { return flipY_; }

    void setBlendFunc(BlendFunc blend) {
        blend_ = blend;
        markContentDirty();
    }
    BlendFunc getBlendFunc() const { return blend_; }

    // The texture coordinate at a point of the sprite given as fractions of its content
    // size (0,0 bottom-left, 1,1 top-right), with mirroring applied.
    void textureCoordAt(float fractionX, float fractionY, float* u, float* v) const;
    // Premultiplied vertex colour from the node's colour and opacity.
    void vertexColor(uint8_t out[4]) const;
    // The sprite's quad in world points: its content size, colour and shown texture rectangle.
    void buildQuad(const AffineTransform& nodeToWorld, V2F_C4B_T2F quad[4]) const;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    void addDrawnRects(const AffineTransform& nodeToWorld, std::vector<Rect>& out) override;

    std::string getDescription() const override { return "Sprite"; }

protected:
    friend class RefFactory;
    Sprite();

private:
    RefPtr<Texture2D> texture_;
    std::string framePicturePath_;  // of the atlas frame shown, until the texture changes
    RefPtr<SpriteFrame> frame_;     // cached answer of getSpriteFrame()
    Rect rect_;
    bool flipX_ = false;
    bool flipY_ = false;
    BlendFunc blend_ = kBlendPremultiplied;
};

}  // namespace engine
