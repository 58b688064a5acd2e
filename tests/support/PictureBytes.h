// Small real pictures as the bytes of their files, for tests that serve or store them: a
// picture of the given size in one colour, encoded by the engine's own writers.
#pragma once

#include "support/TempDir.h"

#include "engine/render/Image.h"

#include <fstream>
#include <sstream>
#include <string>

namespace test_pictures {

inline engine::Image filled(int width, int height) {
    engine::Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* pixel = image.pixel(x, y);
            pixel[0] = 200, pixel[1] = 40, pixel[2] = 40, pixel[3] = 255;
        }
    }
    return image;
}

inline std::string fileBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A PNG of width x height pixels; empty when it cannot be written.
inline std::string pngBytes(int width, int height) {
    TempDir dir;
    if (!filled(width, height).savePngFile(dir / "picture.png")) return "";
    return fileBytes(dir / "picture.png");
}

}  // namespace test_pictures
