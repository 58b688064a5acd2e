// Picture decoding: the input is handed to Image::loadJpeg as the bytes of a JPEG file.
// The result must have the decoders' shared properties (ImageFuzzCheck.h), and every
// pixel of a decoded JPEG is opaque.
#include <cstddef>
#include <cstdint>

#include "ImageFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Image image;
    if (decodeAndCheck(&engine::Image::loadJpeg, data, size, image)) {
        for (size_t i = 3; i < image.rgba.size(); i += 4) FUZZ_CHECK(image.rgba[i] == 255);
    }
    return 0;
}
