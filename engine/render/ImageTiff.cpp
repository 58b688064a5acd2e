// TIFF decoding with libtiff, from memory: libtiff reads through callbacks over the
// bytes, and its RGBA interface converts every photometric kind, bit depth, strip or tile
// layout to 8-bit RGBA rows, top row first (premultiplied, which is undone here). Only
// the first picture of the file is read. libtiff (with the compression libraries it pulls
// in) is opened on the first TIFF picture, not at launch.
#include "engine/render/CodecLibrary.h"
#include "engine/render/Image.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

namespace engine {

namespace {

// The bytes libtiff reads, and where it is in them.
struct MemoryFile {
    // Borrowed from the caller of loadTiff, not copied, so the bytes must stay in place until the
    // TIFF handle is closed.
    const unsigned char* data;
    toff_t size;
    // May stand past size after a seek; readMemory then reports the end of the data.
    toff_t offset;
};

// Copies what is left when less than size remains: with size 100 and offset 90, a request for 20
// bytes yields 10 and leaves the offset at 100.
tmsize_t readMemory(thandle_t handle, void* buffer, tmsize_t size) {
    auto* file = static_cast<MemoryFile*>(handle);
    // The offset is tested before the subtraction below, which is unsigned and would wrap to a
    // huge count for an offset past the end.
    if (size <= 0 || file->offset >= file->size) return 0;
    const toff_t left = file->size - file->offset;
    const toff_t count = static_cast<toff_t>(size) < left ? static_cast<toff_t>(size) : left;
    std::memcpy(buffer, file->data + file->offset, static_cast<size_t>(count));
    file->offset += count;
    return static_cast<tmsize_t>(count);
}

tmsize_t refuseWrite(thandle_t, void*, tmsize_t) {
    return 0;
}

// SEEK_SET needs no case of its own, since base stays 0 for it. Seeking past the end is accepted
// here and shows only as an empty read.
toff_t seekMemory(thandle_t handle, toff_t offset, int whence) {
    auto* file = static_cast<MemoryFile*>(handle);
    toff_t base = 0;
    if (whence == SEEK_CUR) base = file->offset;
    if (whence == SEEK_END) base = file->size;
    // Compares against the room left above base, because base + offset itself could wrap round and
    // look like a valid position.
    if (offset > ~toff_t{0} - base) return static_cast<toff_t>(-1);
    file->offset = base + offset;
    return file->offset;
}

// Nothing to release: the MemoryFile is a local of loadTiff and the bytes belong to its caller.
int closeMemory(thandle_t) {
    return 0;
}

toff_t sizeOfMemory(thandle_t handle) {
    return static_cast<MemoryFile*>(handle)->size;
}

// Zero tells libtiff that mapping is not possible, so it goes through readMemory instead.
int noMap(thandle_t, void**, toff_t*) {
    return 0;
}

void noUnmap(thandle_t, void*, toff_t) {}

// Keeps libtiff's first error for the caller instead of printing it.
int keepError(TIFF*, void* userData, const char* module, const char* format, va_list args) {
    auto* error = static_cast<std::string*>(userData);
    if (error->empty()) {
        char text[256];
        // Cuts a longer message off at 255 characters and always terminates it.
        std::vsnprintf(text, sizeof text, format, args);
        *error = std::string(module ? module : "TIFF") + ": " + text;
    }
    // Nonzero marks the error as handled, which keeps libtiff from passing it on to its global
    // handler.
    return 1;
}

int ignoreWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

void fail(std::string* error, const std::string& message) {
    if (error) *error = message;
}

// The libtiff entry points the decoder calls.
struct TiffApi {
    TIFFOpenOptions* (*optionsAlloc)() = nullptr;
    void (*optionsFree)(TIFFOpenOptions*) = nullptr;
    void (*setErrorHandler)(TIFFOpenOptions*, TIFFErrorHandlerExtR, void*) = nullptr;
    void (*setWarningHandler)(TIFFOpenOptions*, TIFFErrorHandlerExtR, void*) = nullptr;
    void (*setMaxSingleMemAlloc)(TIFFOpenOptions*, tmsize_t) = nullptr;
    TIFF* (*clientOpenExt)(const char*, const char*, thandle_t, TIFFReadWriteProc,
                           TIFFReadWriteProc, TIFFSeekProc, TIFFCloseProc, TIFFSizeProc,
                           TIFFMapFileProc, TIFFUnmapFileProc, TIFFOpenOptions*) = nullptr;
    int (*vGetField)(TIFF*, uint32_t, va_list) = nullptr;
    int (*readRgbaImageOriented)(TIFF*, uint32_t, uint32_t, uint32_t*, int, int) = nullptr;
    void (*close)(TIFF*) = nullptr;
    bool loaded = false;
};

TiffApi openTiff() {
    using codec_library::bind;
    TiffApi api;
    void* library = codec_library::open({"libtiff.so.6", "libtiff.so.5", "libtiff.so"}, "libtiff");
    if (!library) return api;
    // The chain stops at the first name that cannot be bound, leaving the later pointers null.
    // Callers therefore have to check loaded before they use any of them.
    api.loaded = bind(library, "TIFFOpenOptionsAlloc", api.optionsAlloc) &&
                 bind(library, "TIFFOpenOptionsFree", api.optionsFree) &&
                 bind(library, "TIFFOpenOptionsSetErrorHandlerExtR", api.setErrorHandler) &&
                 bind(library, "TIFFOpenOptionsSetWarningHandlerExtR", api.setWarningHandler) &&
                 bind(library, "TIFFOpenOptionsSetMaxSingleMemAlloc", api.setMaxSingleMemAlloc) &&
                 bind(library, "TIFFClientOpenExt", api.clientOpenExt) &&
                 bind(library, "TIFFVGetField", api.vGetField) &&
                 bind(library, "TIFFReadRGBAImageOriented", api.readRgbaImageOriented) &&
                 bind(library, "TIFFClose", api.close);
    if (!api.loaded) ENGINE_LOGE("Image", "libtiff lacks an entry point the decoder calls");
    return api;
}

const TiffApi& tiffApi() {
    // Initialised once, on the first call, even with several threads. A failed opening is kept
    // too, so it is not tried again for later pictures.
    static const TiffApi api = openTiff();
    return api;
}

// Stands in for the variadic TIFFGetField on top of the bound va_list form. The compiler cannot
// check the arguments, so each must be a pointer to the type libtiff stores for that tag.
int getField(TIFF* tiff, uint32_t tag, ...) {
    va_list args;
    va_start(args, tag);
    const int found = tiffApi().vGetField(tiff, tag, args);
    va_end(args);
    return found;
}

struct TiffCloser {
    void operator()(TIFF* tiff) const { tiffApi().close(tiff); }
};
struct OptionsFreer {
    void operator()(TIFFOpenOptions* options) const { tiffApi().optionsFree(options); }
};

}  // namespace

bool Image::isTiff(const unsigned char* data, size_t size) {
    if (!data || size < 4) return false;
    // The number 42 marks a classic TIFF and 43 a BigTIFF, stored in the byte order the two
    // letters announce: 42 is the bytes 42, 0 after II and 0, 42 after MM.
    const bool little =
        data[0] == 'I' && data[1] == 'I' && (data[2] == 42 || data[2] == 43) && data[3] == 0;
    const bool big =
        data[0] == 'M' && data[1] == 'M' && data[2] == 0 && (data[3] == 42 || data[3] == 43);
    return little || big;
}

bool Image::loadTiff(const unsigned char* data, size_t size, std::string* error) {
    if (!isTiff(data, size)) {
        fail(error, "not a TIFF: no TIFF signature");
        return false;
    }
    const TiffApi& api = tiffApi();
    if (!api.loaded) {
        fail(error, "TIFF: libtiff is not available");
        return false;
    }
    // Declared ahead of options and tiff, so it is destroyed after them: keepError holds its
    // address and may still write to it while the TIFF is being closed.
    std::string tiffError;
    std::unique_ptr<TIFFOpenOptions, OptionsFreer> options(api.optionsAlloc());
    if (!options) {
        fail(error, "TIFF: out of memory");
        return false;
    }
    api.setErrorHandler(options.get(), &keepError, &tiffError);
    api.setWarningHandler(options.get(), &ignoreWarning, nullptr);
    // No single buffer of libtiff's (a strip, a tile) may outgrow the picture bound.
    api.setMaxSingleMemAlloc(options.get(), static_cast<tmsize_t>(kMaxPixels * 4));
    // Also outlives tiff, whose callbacks receive its address as their handle.
    MemoryFile file{data, static_cast<toff_t>(size), 0};
    std::unique_ptr<TIFF, TiffCloser> tiff(
        api.clientOpenExt("memory", "rm", &file, &readMemory, &refuseWrite, &seekMemory,
                          &closeMemory, &sizeOfMemory, &noMap, &noUnmap, options.get()));
    if (!tiff) {
        fail(error, tiffError.empty() ? "TIFF: cannot read the header" : tiffError);
        return false;
    }
    // The results of getField are not looked at; a tag that is absent leaves its zero here, which
    // the test below turns into an error.
    uint32_t w = 0, h = 0;
    getField(tiff.get(), TIFFTAG_IMAGEWIDTH, &w);
    getField(tiff.get(), TIFFTAG_IMAGELENGTH, &h);
    if (w == 0 || h == 0) {
        fail(error, "TIFF: no picture size");
        return false;
    }
    // Has to come before the raster is allocated, as w and h are whatever the header claims.
    if (!checkDecodedSize("TIFF", w, h, error)) return false;
    std::vector<uint32_t> raster(static_cast<size_t>(w) * h);
    // The closing 0 asks libtiff to carry on after a read error rather than stop at the first one.
    if (!api.readRgbaImageOriented(tiff.get(), w, h, raster.data(), ORIENTATION_TOPLEFT, 0)) {
        fail(error, tiffError.empty() ? "TIFF: cannot decode the picture" : tiffError);
        return false;
    }
    std::vector<uint8_t> pixels(raster.size() * 4);
    for (size_t i = 0; i < raster.size(); ++i) {
        // The raster's packing is libtiff's; its macros take the channels apart on any
        // byte order. Its colours come premultiplied by alpha, the image's do not.
        const uint32_t alpha = TIFFGetA(raster[i]);
        const uint32_t channels[] = {TIFFGetR(raster[i]), TIFFGetG(raster[i]), TIFFGetB(raster[i])};
        for (int c = 0; c < 3; ++c) {
            // Dividing by alpha with rounding undoes the premultiplication: 64 at alpha 128
            // becomes (64 * 255 + 64) / 128 = 128. Alpha 255 needs no change and alpha 0 cannot be
            // divided by. The bound of 255 catches a channel larger than its alpha, such as 120 at
            // alpha 100, which would give 306.
            uint32_t value = channels[c];
            if (alpha != 0 && alpha != 255)
                value = std::min<uint32_t>(255, (value * 255 + alpha / 2) / alpha);
            pixels[i * 4 + c] = static_cast<uint8_t>(value);
        }
        pixels[i * 4 + 3] = static_cast<uint8_t>(alpha);
    }
    // The image's members change only from here on, so each failure return above leaves the
    // previous picture as it was.
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    rgba.swap(pixels);
    if (error) error->clear();
    return true;
}

}  // namespace engine
