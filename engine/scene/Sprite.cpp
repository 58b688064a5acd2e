// Sprite construction and its one-quad drawing.
#include "engine/scene/Sprite.h"

#include "engine/render/ShaderCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace engine {

// Shows a pixel rectangle of a texture as one quad. The factories end in initWithTexture, which
// sets the texture and then the rectangle, and the rectangle in turn sets the content size in
// points. Drawing builds the quad from that content size and maps each corner back into the
// rectangle through textureCoordAt, where flipping is applied. A separate picture path remembers
// which file a frame came from when its texture is shared.
Sprite::Sprite() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Sprite::~Sprite() = default;

Sprite* Sprite::create() {
    return createAutoreleased<Sprite>();
}

Sprite* Sprite::create(const std::string& fileName) {
    return createAutoreleased<Sprite>(&Sprite::initWithFile, fileName);
}

Sprite* Sprite::create(const std::string& fileName, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance()->addImage(fileName);
    if (!texture) return nullptr;
    return createWithTexture(texture, rect);
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    if (!texture) return nullptr;
    return createWithTexture(texture, Rect(0, 0, static_cast<float>(texture->getPixelsWide()),
                                           static_cast<float>(texture->getPixelsHigh())));
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createAutoreleased<Sprite>(&Sprite::initWithTexture, texture, rect);
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return createAutoreleased<Sprite>(&Sprite::initWithSpriteFrame, frame);
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName));
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    if (!texture || !init()) return false;
    setTexture(texture);
    setTextureRect(rect);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !initWithTexture(frame->getTexture(), frame->getRect())) return false;
    // Must follow initWithTexture, since setTexture clears the path when the texture changes.
    framePicturePath_ = frame->getPicturePath();
    return true;
}

const std::string& Sprite::getPicturePath() const {
    // A frame's own path wins, because the path of a shared texture would not name the single
    // picture shown.
    if (!framePicturePath_.empty()) return framePicturePath_;
    // The function returns a reference, so the empty result needs a string that outlives the call.
    static const std::string none;
    return texture_ ? texture_->getPath() : none;
}

bool Sprite::initWithFile(const std::string& fileName) {
    Texture2D* texture = TextureCache::getInstance()->addImage(fileName);
    if (!texture) return false;
    return initWithTexture(texture, Rect(0, 0, static_cast<float>(texture->getPixelsWide()),
                                         static_cast<float>(texture->getPixelsHigh())));
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    setTexture(frame->getTexture());
    setTextureRect(frame->getRect());
    // Set last: setTexture clears the path for a new texture but returns early for the same one,
    // so this assignment replaces the old path in both cases.
    framePicturePath_ = frame->getPicturePath();
}

SpriteFrame* Sprite::getSpriteFrame() {
    if (!texture_) return nullptr;
    // The kept frame is reused only while it still matches the texture and rectangle, so changing
    // either makes the next call build a new one.
    const bool current =
        frame_ && frame_->getTexture() == texture_ && frame_->getRect().equals(rect_);
    if (!current) {
        frame_ = SpriteFrame::createWithTexture(texture_.get(), rect_);
        if (frame_) frame_->setPicturePath(framePicturePath_);
    }
    return frame_.get();
}

void Sprite::setTexture(Texture2D* texture) {
    if (!assignIfChanged(texture_, texture)) return;
    framePicturePath_.clear();
    markContentDirty();
}

void Sprite::setTextureRect(const Rect& rect) {
    // Compared before rect_ is overwritten, so setting an equal rectangle does not mark the
    // content dirty here.
    if (!rect.equals(rect_)) markContentDirty();
    rect_ = rect;
    // The rectangle is in texture pixels and the content size in points: 200 pixels at 2 pixels
    // per point make a width of 100.
    setContentSize(rect.size / picturePixelsPerPoint());
}

void Sprite::setFlipX(bool flipped) {
    if (assignIfChanged(flipX_, flipped)) markContentDirty();
}

void Sprite::setFlipY(bool flipped) {
    if (assignIfChanged(flipY_, flipped)) markContentDirty();
}

void Sprite::textureCoordAt(float fractionX, float fractionY, float* u, float* v) const {
    // Without a texture the divisor is 1, which avoids dividing by zero.
    const float width = texture_ ? static_cast<float>(texture_->getPixelsWide()) : 1.0f;
    const float height = texture_ ? static_cast<float>(texture_->getPixelsHigh()) : 1.0f;
    // Flipping mirrors the fraction inside the rectangle, so neighbouring pictures of the texture
    // stay out of view. With x origin 64, width 32 and a texture 256 wide, fraction 0.25 gives u =
    // 72 / 256; flipped it becomes 0.75 and u = 88 / 256.
    if (flipX_) fractionX = 1.0f - fractionX;
    if (flipY_) fractionY = 1.0f - fractionY;
    // Texture rows run top-down, the node's y runs upward.
    *u = (rect_.origin.x + rect_.size.width * fractionX) / width;
    *v = (rect_.origin.y + rect_.size.height * (1.0f - fractionY)) / height;
}

void Sprite::vertexColor(uint8_t out[4]) const {
    premultipliedColor(getDisplayedColor(), getDisplayedOpacity(), out);
}

void Sprite::buildQuad(const AffineTransform& nodeToWorld, V2F_C4B_T2F quad[4]) const {
    uint8_t color[4];
    vertexColor(color);
    // The quad covers the content size (the shown rectangle in points).
    fillRectQuad(nodeToWorld, getContentSize(), color, quad);
    // fillRectQuad leaves each corner's fractions of the rectangle in u and v; they are read by
    // value here and replaced with real texture coordinates.
    for (int i = 0; i < 4; ++i) {
        textureCoordAt(quad[i].u, quad[i].v, &quad[i].u, &quad[i].v);
    }
}

void Sprite::addDrawnRects(const AffineTransform& nodeToWorld, std::vector<Rect>& out) {
    // The same condition as in draw(), so a rectangle is reported exactly when a quad is drawn.
    if (texture_ && rect_.size.width > 0 && rect_.size.height > 0) {
        out.push_back(contentRectInWorld(nodeToWorld));
    }
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0) return;
    V2F_C4B_T2F quad[4];
    buildQuad(nodeToWorld, quad);
    renderer.drawQuads(texture_.get(),
                       ShaderCache::getInstance()->getProgram(kShaderPositionTextureColor), quad, 1,
                       blend_);
}

}  // namespace engine
