// PNG reading and writing with libpng's simplified API, which converts every colour type
// and bit depth to 8-bit RGBA for us.
#include "engine/render/Image.h"

#include <png.h>

#include <cstring>

namespace engine {

namespace {

// Turns PNG bytes into the picture's RGBA rows and back. Loading from a path gathers the whole
// file and hands it to the memory loader, which reads the header, tests the sides against the
// shared bound and only then allocates and decodes. The picture's own fields are assigned after
// decoding succeeds, so a failed load leaves the previous picture as it was.
void fail(std::string* error, const std::string& message) {
    if (error) *error = message;
}

}  // namespace

bool Image::checkDecodedSize(const char* format, uint64_t width, uint64_t height,
                             std::string* error) {
    const uint64_t maxSide = static_cast<uint64_t>(kMaxSide);
    // Both sides are tested before the product, so the multiplication sees values up to 8192 at
    // most and cannot overflow. 8192x2048 is exactly 16777216 pixels and passes; 8192x2049 is
    // refused although each side fits.
    if (width <= maxSide && height <= maxSide &&
        width * height <= static_cast<uint64_t>(kMaxPixels)) {
        return true;
    }
    fail(error, std::string(format) + " too large: " + std::to_string(width) + "x" +
                    std::to_string(height));
    return false;
}

bool Image::loadPng(const unsigned char* data, size_t size, std::string* error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!data || size == 0 || !png_image_begin_read_from_memory(&image, data, size)) {
        fail(error, std::string("not a PNG: ") + (data && size ? image.message : "no data"));
        png_image_free(&image);
        return false;
    }
    if (!checkDecodedSize("PNG", image.width, image.height, error)) {
        png_image_free(&image);
        return false;
    }
    // The format has to be set before PNG_IMAGE_SIZE, which derives the buffer size from it: four
    // bytes a pixel here.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        fail(error, std::string("PNG decoding failed: ") + image.message);
        png_image_free(&image);
        return false;
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    rgba = std::move(pixels);
    return true;
}

bool Image::loadPngFile(const std::string& path, std::string* error) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        fail(error, "cannot open " + path);
        return false;
    }
    std::vector<unsigned char> bytes;
    unsigned char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    std::fclose(file);
    return loadPng(bytes.data(), bytes.size(), error);
}

bool Image::savePngFile(const std::string& path, std::string* error) const {
    // libpng takes the row count and stride from the sides, not from the vector, so a shorter
    // buffer would be read past its end.
    if (empty() || rgba.size() != static_cast<size_t>(width) * height * 4) {
        fail(error, "no pixels to write");
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr)) {
        fail(error, "cannot write " + path + ": " + image.message);
        png_image_free(&image);
        return false;
    }
    return true;
}

}  // namespace engine
