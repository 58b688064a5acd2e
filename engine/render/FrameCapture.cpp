// glReadPixels returns rows bottom-up; PNG wants them top-down, hence the flip.
#include "engine/render/FrameCapture.h"

#include <GLES2/gl2.h>

#include <cstring>
#include <vector>

#include "engine/platform/Log.h"

namespace engine {

// Copies a rectangle of the bound framebuffer into an Image, and saveToPng() passes such an image
// on to the PNG writer. The read does not run the state cache's flush hook, so quads still waiting
// in a batch are not in the picture. On failure the output image is left untouched.
bool FrameCapture::readPixels(int x, int y, int width, int height, Image* out) {
    if (!out || width <= 0 || height <= 0) return false;
    glFinish();
    // Drains errors left by earlier calls, so the check below sees only this read's.
    while (glGetError() != GL_NO_ERROR) {}
    std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * height * 4);
    // Keeps rows tightly packed; with an alignment of 8, a row of three pixels (12 bytes) would
    // take 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        ENGINE_LOGE("FrameCapture", "glReadPixels failed (GL error 0x%04X)", error);
        return false;
    }
    Image image(width, height);
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int row = 0; row < height; ++row) {
        std::memcpy(&image.rgba[row * rowBytes], &bottomUp[(height - 1 - row) * rowBytes],
                    rowBytes);
    }
    *out = std::move(image);
    return true;
}

bool FrameCapture::saveToPng(const std::string& path, int width, int height, std::string* error) {
    Image image;
    if (!readPixels(0, 0, width, height, &image)) {
        if (error) *error = "cannot read the framebuffer";
        return false;
    }
    return image.savePngFile(path, error);
}

}  // namespace engine
