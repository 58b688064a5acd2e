// Reads the current framebuffer back into an Image (top row first) and writes it as PNG.
// Screenshots of the headless host and the render tests' pixel checks go through here.
#pragma once

#include <string>

#include "engine/render/Image.h"

namespace engine {

class FrameCapture {
public:
    // Reads the rectangle (x, y from the bottom-left, in pixels) of the bound framebuffer.
    // False when there is no GL context or the size is not positive.
    static bool readPixels(int x, int y, int width, int height, Image* out);
    // Reads width x height pixels from the origin and writes them to path.
    static bool saveToPng(const std::string& path, int width, int height,
                          std::string* error = nullptr);
};

}  // namespace engine
