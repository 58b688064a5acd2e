// Picture decoding: the input is handed to Image::loadJpeg as the bytes of a JPEG file.
// A decoded picture must hold exactly width x height opaque RGBA pixels within the size
// limit; a refused one must say why and keep what the image held before.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzCheck.h"
#include "engine/render/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Image image(1, 1);
    std::string error;
    if (image.loadJpeg(data, size, &error)) {
        FUZZ_CHECK(image.width > 0 && image.height > 0);
        FUZZ_CHECK(engine::Image::checkDecodedSize("", static_cast<uint64_t>(image.width),
                                                   static_cast<uint64_t>(image.height), nullptr));
        FUZZ_CHECK(image.rgba.size() == static_cast<size_t>(image.width) * image.height * 4);
        for (size_t i = 3; i < image.rgba.size(); i += 4) FUZZ_CHECK(image.rgba[i] == 255);
        FUZZ_CHECK(error.empty());
    } else {
        FUZZ_CHECK(!error.empty());
        FUZZ_CHECK(image.width == 1 && image.height == 1 && image.rgba.size() == 4);
    }
    return 0;
}
