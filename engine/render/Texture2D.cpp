// Texture upload and re-upload after a lost context.
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cstdlib>

#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/Log.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/Image.h"

namespace engine {

namespace {

// Holds what is needed to build a GL texture and builds it only when its name is asked for.
// Initialising records size, format and bytes and drops any earlier name; asking for the name or
// binding then uploads if no name from the current context exists. The name and its context
// generation are therefore always judged together. After an upload, pictures with a path release
// their bytes and rely on their file, raw data stays in memory, and drawing targets have no bytes
// at all.
const char* kTag = "Texture2D";

std::vector<uint8_t> premultiplied(const Image& image) {
    std::vector<uint8_t> out(image.rgba.size());
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        const unsigned alpha = image.rgba[i + 3];
        for (int c = 0; c < 3; ++c) {
            // Adding 127 before dividing rounds to nearest: 200 at alpha 128 gives 25727 / 255 =
            // 100.
            out[i + c] = static_cast<uint8_t>((image.rgba[i + c] * alpha + 127) / 255);
        }
        out[i + 3] = static_cast<uint8_t>(alpha);
    }
    return out;
}

}  // namespace

Texture2D::~Texture2D() {
    forgetName();
}

// With an empty sourcePath the pixels stay in memory after upload, as there is no file to read
// them from again.
bool Texture2D::initWithImage(const Image& image, const std::string& sourcePath) {
    if (image.empty()) return false;
    path_ = sourcePath;
    drawingTarget_ = false;
    format_ = PixelFormat::RGBA8888;
    pixelsWide_ = image.width;
    pixelsHigh_ = image.height;
    pixels_ = premultiplied(image);
    forgetName();
    return true;
}

// Copies the data, which must be tightly packed: 64 x 32 pixels take 2048 bytes as A8 and 8192 as
// RGBA.
bool Texture2D::initWithData(const void* data, PixelFormat format, int pixelsWide, int pixelsHigh) {
    if (!data || pixelsWide <= 0 || pixelsHigh <= 0) return false;
    const size_t bytes =
        static_cast<size_t>(pixelsWide) * pixelsHigh * (format == PixelFormat::A8 ? 1 : 4);
    const uint8_t* begin = static_cast<const uint8_t*>(data);
    path_.clear();
    drawingTarget_ = false;
    format_ = format;
    pixelsWide_ = pixelsWide;
    pixelsHigh_ = pixelsHigh;
    pixels_.assign(begin, begin + bytes);
    forgetName();
    return true;
}

bool Texture2D::initAsDrawingTarget(int pixelsWide, int pixelsHigh) {
    if (pixelsWide <= 0 || pixelsHigh <= 0) return false;
    path_.clear();
    drawingTarget_ = true;
    format_ = PixelFormat::RGBA8888;
    pixelsWide_ = pixelsWide;
    pixelsHigh_ = pixelsHigh;
    // Swapping with an empty vector releases the memory, which clear() need not do.
    std::vector<uint8_t>().swap(pixels_);
    forgetName();
    return true;
}

bool Texture2D::updateRegion(int x, int y, int width, int height, const void* data) {
    // Only textures made from raw data pass: pictures are excluded by their path, drawing targets
    // by having no pixels.
    if (!data || !path_.empty() || x < 0 || y < 0 || width <= 0 || height <= 0 ||
        x + width > pixelsWide_ || y + height > pixelsHigh_ || pixels_.empty()) {
        return false;
    }
    const size_t bytesPerPixel = format_ == PixelFormat::A8 ? 1 : 4;
    const uint8_t* source = static_cast<const uint8_t*>(data);
    for (int row = 0; row < height; ++row) {
        // The target offset counts whole texture rows: in an A8 texture 256 wide, a region at x 3,
        // y 2 starts at byte 515.
        std::copy(
            source + row * width * bytesPerPixel, source + (row + 1) * width * bytesPerPixel,
            pixels_.begin() + ((static_cast<size_t>(y) + row) * pixelsWide_ + x) * bytesPerPixel);
    }
    // Without a live name the memory copy is enough, since the next upload sends it whole, this
    // change included.
    if (name_ && generation_ == GLStateCache::contextGeneration()) {
        GLStateCache::writeUnusedTextureRegion(
            name_, x, y, width, height, format_ == PixelFormat::A8 ? GL_ALPHA : GL_RGBA, data);
    }
    return true;
}

Size Texture2D::getContentSize() const {
    return Size(static_cast<float>(pixelsWide_), static_cast<float>(pixelsHigh_)) /
           picturePixelsPerPoint();
}

float picturePixelsPerPoint() {
    const float factor = GLView::getInstance()->getContentScaleFactor();
    // Keeps the division in getContentSize away from zero when the view has no usable scale
    // factor.
    return factor > 0 ? factor : 1.0f;
}

GLuint Texture2D::getName() {
    if (name_ && generation_ == GLStateCache::contextGeneration()) return name_;
    // A name still set here belongs to a lost context, so it is dropped without a GL delete. If
    // the upload fails the result is 0, and the next call tries again.
    name_ = 0;
    return upload() ? name_ : 0;
}

bool Texture2D::bind() {
    const GLuint name = getName();
    if (!name) return false;
    GLStateCache::bindTexture2D(name);
    return true;
}

// Pictures whose bytes were released are read from their file again; other textures are sent from
// memory or, for drawing targets, allocated anew without their former contents.
bool Texture2D::reload() {
    forgetName();
    return upload();
}

void Texture2D::forgetName() {
    // A name of the live context is deleted, not leaked; one of a lost context is only
    // forgotten (the number may belong to a new object by now).
    if (name_ && generation_ == GLStateCache::contextGeneration()) {
        GLStateCache::deleteTexture(name_);
    }
    name_ = 0;
}

bool Texture2D::readSourceAgain() {
    if (path_.empty()) return false;
    ssize_t size = 0;
    unsigned char* data = FileUtils::getInstance()->getFileData(path_, "rb", &size);
    Image image;
    std::string error;
    // Stops at the first failure, so error stays empty when there was no data to decode, and the
    // log then says the file is missing.
    const bool ok = data && size > 0 && image.load(data, static_cast<size_t>(size), &error);
    std::free(data);
    if (!ok) {
        ENGINE_LOGE(kTag, "cannot read %s again: %s", path_.c_str(),
                    error.empty() ? "file missing" : error.c_str());
        return false;
    }
    if (image.width != pixelsWide_ || image.height != pixelsHigh_) {
        ENGINE_LOGW(kTag, "%s changed size on disk (%dx%d, was %dx%d)", path_.c_str(), image.width,
                    image.height, pixelsWide_, pixelsHigh_);
        // The new size must be taken over together with the pixels, because upload passes both to
        // GL and a stale larger size would read past the buffer.
        pixelsWide_ = image.width;
        pixelsHigh_ = image.height;
    }
    pixels_ = premultiplied(image);
    return true;
}

bool Texture2D::upload() {
    // Pixels are secured before a name is generated, so a failed read leaves no texture object
    // behind.
    if (!drawingTarget_ && pixels_.empty() && !readSourceAgain()) return false;
    GLuint name = 0;
    glGenTextures(1, &name);
    if (!name) {
        ENGINE_LOGE(kTag, "glGenTextures gave no name (no GL context?)");
        return false;
    }
    GLStateCache::bindTexture2D(name);
    // Rows have no padding. With GL's default alignment of 4, a 5-pixel A8 row would be read as 8
    // bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Non-power-of-two sizes are fine in GLES2 with clamped edges and no mipmaps.
    const GLint filter = drawingTarget_ ? GL_NEAREST : GL_LINEAR;
    // Must be set, because GL's default minifying filter expects mipmaps and the texture would be
    // incomplete without them.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const GLenum format = format_ == PixelFormat::A8 ? GL_ALPHA : GL_RGBA;
    // A null pointer allocates storage with undefined contents, which a drawing target fills when
    // it is drawn to.
    glTexImage2D(GL_TEXTURE_2D, 0, format, pixelsWide_, pixelsHigh_, 0, format, GL_UNSIGNED_BYTE,
                 drawingTarget_ ? nullptr : pixels_.data());
    name_ = name;
    generation_ = GLStateCache::contextGeneration();
    // Pictures can be read from their file again; keep only what cannot.
    if (!path_.empty()) std::vector<uint8_t>().swap(pixels_);
    return true;
}

}  // namespace engine
