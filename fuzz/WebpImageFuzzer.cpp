// Picture decoding: the input is handed to Image::loadWebp as the bytes of a WebP file,
// and the result must have the decoders' shared properties (ImageFuzzCheck.h).
#include <cstddef>
#include <cstdint>

#include "ImageFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Image image;
    decodeAndCheck(&engine::Image::loadWebp, data, size, image);
    return 0;
}
