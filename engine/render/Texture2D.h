// A 2D texture: RGBA with premultiplied alpha (pictures), alpha-only (rendered text), or
// the RGBA colour buffer the GPU draws into (a render texture's). The pixels are uploaded
// at first use, so textures exist in logic tests with no GL context. After the context is
// lost the texture uploads itself again: a picture from its file (its pixels are dropped
// after upload to save memory), a texture made from memory from the copy it keeps; a
// drawing target comes back blank, for its owner to draw again.
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

struct Image;

// Pixels of a picture per point: the GL view's content scale factor (1 unless the host
// ships high-resolution art).
float picturePixelsPerPoint();

class Texture2D : public Ref {
public:
    enum class PixelFormat { RGBA8888, A8 };

    Texture2D() = default;
    ~Texture2D() override;

    // Takes straight-alpha RGBA and premultiplies it. sourcePath (a full path) is where
    // the pixels can be read again after a lost context; empty keeps a copy in memory.
    bool initWithImage(const Image& image, const std::string& sourcePath = "");
    // Pixels already in the texture's layout (RGBA premultiplied, or one byte per pixel),
    // top row first. A copy is kept for re-upload.
    bool initWithData(const void* data, PixelFormat format, int pixelsWide, int pixelsHigh);

    // A blank RGBA texture of that size that is drawn into rather than uploaded: no pixels
    // are kept, and it is sampled nearest, since it is shown pixel for pixel.
    bool initAsDrawingTarget(int pixelsWide, int pixelsHigh);
    bool isDrawingTarget() const { return drawingTarget_; }

    // Fills a rectangle (texture pixels, origin top-left) of a texture made from memory, in
    // the kept copy and, once uploaded, on the GPU. Meant for regions nothing drawn so far
    // shows (a glyph atlas filling up): quads already batched are not drawn first.
    // False outside the texture.
    bool updateRegion(int x, int y, int width, int height, const void* data);

    PixelFormat getPixelFormat() const { return format_; }
    int getPixelsWide() const { return pixelsWide_; }
    int getPixelsHigh() const { return pixelsHigh_; }
    // Size in points: pixels divided by the view's content scale factor.
    Size getContentSize() const;
    bool hasPremultipliedAlpha() const { return true; }
    const std::string& getPath() const { return path_; }

    // The GL name, uploading first when needed; needs a current GL context. 0 on failure.
    GLuint getName();
    // Binds to unit 0 through the GL state cache. False when there is nothing to bind.
    bool bind();

    // The context-loss path: forget the old name and upload again now.
    bool reload();

private:
    bool upload();
    void forgetName();
    bool readSourceAgain();

    std::string path_;
    PixelFormat format_ = PixelFormat::RGBA8888;
    int pixelsWide_ = 0;
    int pixelsHigh_ = 0;
    std::vector<uint8_t> pixels_;
    GLuint name_ = 0;
    uint64_t generation_ = 0;
    bool drawingTarget_ = false;
};

}  // namespace engine
