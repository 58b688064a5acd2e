// The picture decoders' shared properties: a decoded picture holds exactly width x height
// RGBA pixels within the picture bound and leaves no error; a refused one says why and
// keeps what the image held before.
#pragma once

#include "FuzzCheck.h"
#include "engine/render/Image.h"

#include <cstddef>
#include <cstdint>
#include <string>

using ImageDecoder = bool (engine::Image::*)(const unsigned char*, size_t, std::string*);

// Decodes the input with `decode` and checks the properties; the image, when decoded.
inline bool decodeAndCheck(ImageDecoder decode, const uint8_t* data, size_t size,
                           engine::Image& image) {
    image = engine::Image(1, 1);
    std::string error;
    if ((image.*decode)(data, size, &error)) {
        FUZZ_CHECK(image.width > 0 && image.height > 0);
        FUZZ_CHECK(engine::Image::checkDecodedSize("", static_cast<uint64_t>(image.width),
                                                   static_cast<uint64_t>(image.height), nullptr));
        FUZZ_CHECK(image.rgba.size() == static_cast<size_t>(image.width) * image.height * 4);
        FUZZ_CHECK(error.empty());
        return true;
    }
    FUZZ_CHECK(!error.empty());
    FUZZ_CHECK(image.width == 1 && image.height == 1 && image.rgba.size() == 4);
    return false;
}
