// The bytes of small TIFF and WebP files, for tests of their decoding: written by libtiff
// (in the byte order asked for) and libwebp (lossless, so every pixel comes back exactly).
#pragma once

#include "support/PictureBytes.h"

#include "engine/render/Image.h"

#include <tiffio.h>
#include <webp/encode.h>

#include <string>

namespace test_pictures {

// A TIFF of the image's RGBA pixels ('b' big-endian, 'l' little-endian). With
// `withoutPixels` only the header and its directory are written, declaring the sides.
inline std::string tiffBytes(const engine::Image& image, char byteOrder = 'l',
                             bool withoutPixels = false) {
    TempDir dir;
    const std::string path = dir / "picture.tiff";
    const std::string mode = std::string("w") + byteOrder;
    TIFF* tiff = TIFFOpen(path.c_str(), mode.c_str());
    if (!tiff) return "";
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(image.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(image.height));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(image.height));
    if (withoutPixels) {
        TIFFWriteDirectory(tiff);
    } else {
        for (int y = 0; y < image.height; ++y) {
            auto* row = const_cast<uint8_t*>(image.pixel(0, y));
            TIFFWriteScanline(tiff, row, static_cast<uint32_t>(y), 0);
        }
    }
    TIFFClose(tiff);
    return fileBytes(path);
}

// A lossless WebP of the image's RGBA pixels.
inline std::string webpBytes(const engine::Image& image) {
    uint8_t* output = nullptr;
    const size_t size = WebPEncodeLosslessRGBA(image.rgba.data(), image.width, image.height,
                                               image.width * 4, &output);
    std::string bytes(reinterpret_cast<const char*>(output), size);
    WebPFree(output);
    return bytes;
}

}  // namespace test_pictures
