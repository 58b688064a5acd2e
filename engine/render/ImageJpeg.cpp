// JPEG reading and writing through libjpeg's classic interface (libjpeg-turbo here and on
// Android). Errors from the library come back through a longjmp to the call that began
// the work, so no object with a destructor is made between the setjmp and the last
// library call; the pixel buffer is made before. Decoded pictures become 8-bit RGBA.
#include "engine/render/Image.h"

#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace engine {

namespace {

// Scans of a progressive file beyond which it is refused: real pictures use about ten,
// while a crafted file can make the decoder repeat its work for every one of thousands.
constexpr int kMaxScans = 500;
// Working memory the decoder may take: the whole-picture buffers of a progressive
// picture of kMaxPixels in three components.
constexpr long kMaxDecoderMemory = 3L * Image::kMaxPixels * 2 + (16L << 20);

struct ErrorManager {
    jpeg_error_mgr base;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void onError(j_common_ptr info) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    longjmp(manager->jump, 1);
}

// Warnings (a corrupt but decodable stream) are not worth a line each.
void onMessage(j_common_ptr, int) {}

void onProgress(j_common_ptr info) {
    auto* decoder = reinterpret_cast<j_decompress_ptr>(info);
    if (decoder->input_scan_number > kMaxScans) {
        auto* manager = reinterpret_cast<ErrorManager*>(info->err);
        std::snprintf(manager->message, sizeof manager->message, "more than %d scans", kMaxScans);
        longjmp(manager->jump, 1);
    }
}

void fail(std::string* error, const std::string& message) {
    if (error) *error = message;
}

// Adobe's CMYK JPEGs store the inks inverted: each channel is 255 for no ink.
void cmykToRgba(const uint8_t* cmyk, uint8_t* rgba, size_t pixels) {
    for (size_t i = 0; i < pixels; ++i, cmyk += 4, rgba += 4) {
        const unsigned k = cmyk[3];
        rgba[0] = static_cast<uint8_t>(cmyk[0] * k / 255);
        rgba[1] = static_cast<uint8_t>(cmyk[1] * k / 255);
        rgba[2] = static_cast<uint8_t>(cmyk[2] * k / 255);
        rgba[3] = 255;
    }
}

}  // namespace

bool Image::isJpeg(const unsigned char* data, size_t size) {
    return data && size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool Image::load(const unsigned char* data, size_t size, std::string* error) {
    if (isJpeg(data, size)) return loadJpeg(data, size, error);
    if (isTiff(data, size)) return loadTiff(data, size, error);
    if (isWebp(data, size)) return loadWebp(data, size, error);
    return loadPng(data, size, error);
}

bool Image::loadJpeg(const unsigned char* data, size_t size, std::string* error) {
    if (!isJpeg(data, size)) {
        fail(error, "not a JPEG: no JPEG signature");
        return false;
    }
    std::vector<uint8_t> pixels;  // made before the setjmp: a longjmp skips no destructor
    jpeg_decompress_struct decoder;
    ErrorManager errors;
    jpeg_progress_mgr progress;
    decoder.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.emit_message = onMessage;
    errors.message[0] = '\0';
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&decoder);
        fail(error, std::string("JPEG decoding failed: ") + errors.message);
        return false;
    }
    jpeg_create_decompress(&decoder);
    decoder.mem->max_memory_to_use = kMaxDecoderMemory;
    progress.progress_monitor = onProgress;
    decoder.progress = &progress;
    jpeg_mem_src(&decoder, data, static_cast<unsigned long>(size));
    jpeg_read_header(&decoder, TRUE);
    if (!checkDecodedSize("JPEG", decoder.image_width, decoder.image_height, error)) {
        jpeg_destroy_decompress(&decoder);
        return false;
    }
    const bool cmyk = decoder.jpeg_color_space == JCS_CMYK || decoder.jpeg_color_space == JCS_YCCK;
    decoder.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&decoder);
    const size_t stride = static_cast<size_t>(decoder.output_width) * 4;
    pixels.resize(stride * decoder.output_height);
    while (decoder.output_scanline < decoder.output_height) {
        JSAMPROW target = pixels.data() + stride * decoder.output_scanline;
        jpeg_read_scanlines(&decoder, &target, 1);
    }
    jpeg_finish_decompress(&decoder);
    const int decodedWidth = static_cast<int>(decoder.output_width);
    const int decodedHeight = static_cast<int>(decoder.output_height);
    jpeg_destroy_decompress(&decoder);
    if (decodedWidth <= 0 || decodedHeight <= 0) {
        fail(error, "JPEG decoding failed: no pixels");
        return false;
    }
    if (cmyk) cmykToRgba(pixels.data(), pixels.data(), pixels.size() / 4);
    width = decodedWidth;
    height = decodedHeight;
    rgba = std::move(pixels);
    return true;
}

bool Image::saveJpegFile(const std::string& path, int quality, std::string* error) const {
    if (empty() || rgba.size() != static_cast<size_t>(width) * height * 4) {
        fail(error, "no picture to save");
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        fail(error, "cannot create " + path);
        return false;
    }
    jpeg_compress_struct encoder;
    ErrorManager errors;
    encoder.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.message[0] = '\0';
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&encoder);
        std::fclose(file);
        fail(error, std::string("JPEG encoding failed: ") + errors.message);
        return false;
    }
    jpeg_create_compress(&encoder);
    jpeg_stdio_dest(&encoder, file);
    encoder.image_width = static_cast<JDIMENSION>(width);
    encoder.image_height = static_cast<JDIMENSION>(height);
    encoder.input_components = 4;
    encoder.in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(&encoder);
    jpeg_set_quality(&encoder, quality, TRUE);
    jpeg_start_compress(&encoder, TRUE);
    const size_t stride = static_cast<size_t>(width) * 4;
    while (encoder.next_scanline < encoder.image_height) {
        auto* source = const_cast<JSAMPLE*>(rgba.data() + stride * encoder.next_scanline);
        jpeg_write_scanlines(&encoder, &source, 1);
    }
    jpeg_finish_compress(&encoder);
    jpeg_destroy_compress(&encoder);
    const bool closed = std::fclose(file) == 0;
    if (!closed) fail(error, "cannot write " + path);
    return closed;
}

}  // namespace engine
