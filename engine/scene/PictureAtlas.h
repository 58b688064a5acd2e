// Several pictures packed into one texture, so that sprites showing any of them join one
// batch of the renderer (a list of tiles with a picture each then costs one draw call
// for all its pictures instead of one per picture). Each picture is stored in the
// sprite-frame cache under its file name as a frame of the shared texture, remembering
// its file, so Sprite::createWithSpriteFrameName(file) shows it and the sprite still
// names the picture it shows.
#pragma once

#include <string>
#include <vector>

namespace engine {

class PictureAtlas {
public:
    // The largest side of the shared texture, in pixels.
    static constexpr int kMaxSide = 2048;

    // Packs the pictures (file names as Sprite::create takes them) in rows and stores
    // their frames. A picture that cannot be read, or does not fit beside the others, is
    // left out: its name then gives the whole picture from its own file, as before.
    // Returns how many were packed. Each picture's edge pixels are repeated around it, so
    // a scaled sprite samples the same colours at its edge as from a texture of its own.
    static int pack(const std::vector<std::string>& files);
};

}  // namespace engine
