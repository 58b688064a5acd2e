// A rectangle of a texture that a sprite shows: the texture (retained) and the rectangle
// in texture pixels, origin at the picture's top-left corner.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {

class Texture2D;

class SpriteFrame : public Ref {
public:
    // The whole picture, or a rectangle of it; null when the picture cannot be loaded.
    static SpriteFrame* create(const std::string& fileName);
    static SpriteFrame* create(const std::string& fileName, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);

    ~SpriteFrame() override;

    Texture2D* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    // The size the frame shows at, in points (the rectangle over the content scale factor).
    Size getOriginalSize() const;
    // The picture file the frame shows (full path) when it is one picture of a texture of
    // several, as a picture atlas makes; "" otherwise (the texture's own path says it).
    const std::string& getPicturePath() const { return picturePath_; }
    void setPicturePath(const std::string& path) { picturePath_ = path; }

private:
    friend class RefFactory;
    SpriteFrame();
    bool initWithTexture(Texture2D* texture, const Rect& rect);

    RefPtr<Texture2D> texture_;
    Rect rect_;
    std::string picturePath_;
};

}  // namespace engine
