// Decoded pictures: straight (not premultiplied) 8-bit RGBA rows, top row first, with PNG
// decoding and encoding through libpng, JPEG decoding and encoding through
// libjpeg(-turbo), and TIFF and WebP decoding through libtiff and libwebp. Textures are made from these; frame captures and the render tests'
// fixtures are written with them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, row 0 at the top

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}

    bool empty() const { return width <= 0 || height <= 0; }
    uint8_t* pixel(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    const uint8_t* pixel(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * width + x) * 4];
    }

    // The widest and tallest picture loadPng and loadJpeg decode. No GLES2 device takes a larger
    // texture, and the limit keeps a few bytes of header from asking for gigabytes.
    static constexpr int kMaxSide = 8192;
    // The most pixels a decoded picture may hold (4096 x 4096, 64 MB of RGBA): a picture
    // from a server must not exhaust a phone's memory, whatever its shape.
    static constexpr int64_t kMaxPixels = int64_t{4096} * 4096;

    // Whether a decoder may make a picture of these sides: neither above kMaxSide and
    // no more than kMaxPixels in all. Otherwise false with "<format> too large: WxH" in
    // *error (when given). Every decoder asks this before it allocates its pixels.
    static bool checkDecodedSize(const char* format, uint64_t width, uint64_t height,
                                 std::string* error);

    // False, with the reason in *error (when given), for data that is not a PNG or
    // whose size checkDecodedSize refuses.
    bool loadPng(const unsigned char* data, size_t size, std::string* error = nullptr);
    bool loadPngFile(const std::string& path, std::string* error = nullptr);
    bool savePngFile(const std::string& path, std::string* error = nullptr) const;

    // The same for a JPEG (baseline or progressive; grey, colour or CMYK). Every picture
    // comes out opaque. Sizes checkDecodedSize refuses, progressive files with an
    // unreasonable number of scans, and files that would need more working memory than a
    // picture of kMaxPixels, are refused.
    bool loadJpeg(const unsigned char* data, size_t size, std::string* error = nullptr);
    // Writes a colour JPEG of the given quality (1-100); alpha is dropped.
    bool saveJpegFile(const std::string& path, int quality, std::string* error = nullptr) const;

    // The same for a TIFF (its first picture, of any photometric kind libtiff converts)
    // and a WebP (lossy or lossless, alpha kept).
    bool loadTiff(const unsigned char* data, size_t size, std::string* error = nullptr);
    bool loadWebp(const unsigned char* data, size_t size, std::string* error = nullptr);

    // Decodes PNG, JPEG, TIFF or WebP data, told apart by their signatures.
    bool load(const unsigned char* data, size_t size, std::string* error = nullptr);
    static bool isJpeg(const unsigned char* data, size_t size);
    static bool isTiff(const unsigned char* data, size_t size);
    static bool isWebp(const unsigned char* data, size_t size);
};

}  // namespace engine
