// WebP decoding with libwebp (lossy, lossless, with or without alpha) straight into the
// image's RGBA rows, once the header's sides have passed the picture bound. libwebp is
// opened on the first WebP picture, not at launch.
#include "engine/render/CodecLibrary.h"
#include "engine/render/Image.h"

#include <webp/decode.h>

#include <cstring>

namespace engine {

namespace {

void fail(std::string* error, const std::string& message) {
    if (error) *error = message;
}

// The libwebp entry points the decoder calls.
struct WebpApi {
    int (*getInfo)(const uint8_t*, size_t, int*, int*) = nullptr;
    uint8_t* (*decodeRgbaInto)(const uint8_t*, size_t, uint8_t*, size_t, int) = nullptr;
    bool loaded = false;
};

WebpApi openWebp() {
    using codec_library::bind;
    WebpApi api;
    void* library = codec_library::open({"libwebp.so.7", "libwebp.so.6", "libwebp.so"}, "libwebp");
    if (!library) return api;
    api.loaded = bind(library, "WebPGetInfo", api.getInfo) &&
                 bind(library, "WebPDecodeRGBAInto", api.decodeRgbaInto);
    if (!api.loaded) ENGINE_LOGE("Image", "libwebp lacks an entry point the decoder calls");
    return api;
}

const WebpApi& webpApi() {
    static const WebpApi api = openWebp();
    return api;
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
    const WebpApi& api = webpApi();
    if (!api.loaded) {
        fail(error, "WebP: libwebp is not available");
        return false;
    }
    int w = 0, h = 0;
    if (!api.getInfo(data, size, &w, &h) || w <= 0 || h <= 0) {
        fail(error, "WebP: cannot read the header");
        return false;
    }
    if (!checkDecodedSize("WebP", static_cast<uint64_t>(w), static_cast<uint64_t>(h), error)) {
        return false;
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    if (!api.decodeRgbaInto(data, size, pixels.data(), pixels.size(), w * 4)) {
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
