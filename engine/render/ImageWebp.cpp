// WebP decoding with libwebp (lossy, lossless, with or without alpha) straight into the
// image's RGBA rows, once the header's sides have passed the picture bound.
#include "engine/render/Image.h"

#include <webp/decode.h>

#include <cstring>

namespace engine {

namespace {

void fail(std::string* error, const std::string& message) {
    if (error) *error = message;
}

}  // namespace

bool Image::isWebp(const unsigned char* data, size_t size) {
    return data && size >= 12 && std::memcmp(data, "RIFF", 4) == 0 &&
           std::memcmp(data + 8, "WEBP", 4) == 0;
}

bool Image::loadWebp(const unsigned char* data, size_t size, std::string* error) {
    if (!isWebp(data, size)) {
        fail(error, "not a WebP: no WebP signature");
        return false;
    }
    int w = 0, h = 0;
    if (!WebPGetInfo(data, size, &w, &h) || w <= 0 || h <= 0) {
        fail(error, "WebP: cannot read the header");
        return false;
    }
    if (!checkDecodedSize("WebP", static_cast<uint64_t>(w), static_cast<uint64_t>(h), error)) {
        return false;
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    if (!WebPDecodeRGBAInto(data, size, pixels.data(), pixels.size(), w * 4)) {
        fail(error, "WebP: cannot decode the picture");
        return false;
    }
    width = w;
    height = h;
    rgba.swap(pixels);
    if (error) error->clear();
    return true;
}

}  // namespace engine
