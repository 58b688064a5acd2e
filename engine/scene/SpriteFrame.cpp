// Sprite frames over cached textures.
#include "engine/scene/SpriteFrame.h"

#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

// Pairs a texture with the pixel rectangle to show from it. The factories all end in
// initWithTexture(), which fixes both; only the picture path can be changed later.
SpriteFrame* SpriteFrame::create(const std::string& fileName) {
    Texture2D* texture = TextureCache::getInstance()->addImage(fileName);
    if (!texture) return nullptr;
    return createWithTexture(texture, Rect(0, 0, static_cast<float>(texture->getPixelsWide()),
                                           static_cast<float>(texture->getPixelsHigh())));
}

SpriteFrame* SpriteFrame::create(const std::string& fileName, const Rect& rect) {
    // A failed load is passed on as null and refused by initWithTexture(). The version above
    // checks earlier because it reads the texture's size.
    return createWithTexture(TextureCache::getInstance()->addImage(fileName), rect);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createAutoreleased<SpriteFrame>(&SpriteFrame::initWithTexture, texture, rect);
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect) {
    if (!texture) return false;
    texture_ = texture;
    rect_ = rect;
    return true;
}

Size SpriteFrame::getOriginalSize() const {
    // At 2 pixels per point a 64 x 32 rectangle shows at 32 x 16.
    return rect_.size / picturePixelsPerPoint();
}

SpriteFrame::SpriteFrame() = default;
SpriteFrame::~SpriteFrame() = default;

}  // namespace engine
