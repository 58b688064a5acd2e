// Shelf packing of pictures into one texture, and their frames in the sprite-frame cache.
#include "engine/scene/PictureAtlas.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace engine {

namespace {

// Loads pictures, lays them out in rows, copies them into one image and turns that into a texture
// whose regions are registered as sprite frames. pack drives the steps in that order, since the
// layout needs the decoded sizes and the atlas size needs the finished layout. The list of Placed
// entries carries each picture from step to step, and a picture dropped on the way gets no frame.
const char* const kTag = "PictureAtlas";
// Each picture gets a ring of its repeated edge pixels, then one transparent pixel.
constexpr int kBorder = 1;
constexpr int kGap = 1;

// x and y are where the picture's own pixels start in the atlas, inside the border and gap.
struct Placed {
    std::string file;
    std::string path;
    Image image;
    int x = 0, y = 0;
};

bool loadPicture(const std::string& file, Placed& out) {
    FileUtils* files = FileUtils::getInstance();
    out.file = file;
    out.path = files->fullPathForFilename(file);
    ssize_t size = 0;
    unsigned char* data = files->getFileData(out.path, "rb", &size);
    std::string error;
    const bool decoded =
        data && size > 0 && out.image.load(data, static_cast<size_t>(size), &error);
    // Runs whether or not decoding worked; free accepts null, so a failed read needs no separate
    // path.
    std::free(data);
    if (!decoded) ENGINE_LOGW(kTag, "picture \"%s\" left out: %s", file.c_str(), error.c_str());
    // Empty images are refused because blit clamps to height - 1 and width - 1, which needs at
    // least one pixel each way.
    return decoded && !out.image.empty();
}

// Places the pictures in rows of at most kMaxSide pixels; the height used, or 0 when
// one does not fit (it and those after it are then dropped).
int placeInRows(std::vector<Placed>& pictures) {
    int x = 0, y = 0, rowHeight = 0;
    for (size_t i = 0; i < pictures.size(); ++i) {
        // Border and gap count on both sides: a picture 100 wide takes 104, so the widest that
        // fits is 2044.
        const int w = pictures[i].image.width + 2 * (kBorder + kGap);
        const int h = pictures[i].image.height + 2 * (kBorder + kGap);
        // Pictures of 1000 x 500 and 1100 x 300 need 1004 + 1104 = 2108, over 2048, so the second
        // starts a row at y = 504 and is stored at (2, 506). The height returned is 504 + 304 =
        // 808.
        if (x + w > PictureAtlas::kMaxSide) {
            x = 0;
            y += rowHeight;
            rowHeight = 0;
        }
        if (w > PictureAtlas::kMaxSide || y + h > PictureAtlas::kMaxSide) {
            ENGINE_LOGW(kTag, "%zu pictures do not fit the atlas", pictures.size() - i);
            // Pictures keep the order given, so smaller ones after this point are dropped too.
            // Those already placed stay, and the result is still their height.
            pictures.resize(i);
            break;
        }
        pictures[i].x = x + kBorder + kGap;
        pictures[i].y = y + kBorder + kGap;
        x += w;
        rowHeight = std::max(rowHeight, h);
    }
    return y + rowHeight;
}

// Copies the picture to (x, y) of the atlas and repeats its edge pixels around it.
void blit(const Placed& picture, Image& atlas) {
    const Image& image = picture.image;
    for (int row = -kBorder; row < image.height + kBorder; ++row) {
        // Clamping maps row -1 to 0 and row height to height - 1, so the ring repeats the nearest
        // edge pixel, corners included. The offset from placeInRows keeps these coordinates inside
        // the atlas.
        const int sourceRow = std::clamp(row, 0, image.height - 1);
        for (int column = -kBorder; column < image.width + kBorder; ++column) {
            const int sourceColumn = std::clamp(column, 0, image.width - 1);
            std::memcpy(atlas.pixel(picture.x + column, picture.y + row),
                        image.pixel(sourceColumn, sourceRow), 4);
        }
    }
}

}  // namespace

int PictureAtlas::pack(const std::vector<std::string>& files) {
    std::vector<Placed> pictures;
    pictures.reserve(files.size());
    for (const std::string& file : files) {
        Placed placed;
        if (loadPicture(file, placed)) pictures.push_back(std::move(placed));
    }
    const int height = placeInRows(pictures);
    if (pictures.empty() || height == 0) return 0;
    int width = 0;
    for (const Placed& picture : pictures) {
        // The texture is only as wide as the fullest row, not always kMaxSide.
        width = std::max(width, picture.x + picture.image.width + kBorder + kGap);
    }
    Image atlas(width, height);
    for (const Placed& picture : pictures) blit(picture, atlas);
    RefPtr<Texture2D> texture(createAutoreleased<Texture2D>(&Texture2D::initWithImage, atlas, ""));
    // Nothing has been put in the cache yet, so a failure here leaves it untouched.
    if (!texture) return 0;
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    for (const Placed& picture : pictures) {
        // The frame covers the picture alone, leaving out the repeated edge and the gap.
        SpriteFrame* frame = SpriteFrame::createWithTexture(
            texture.get(), Rect(static_cast<float>(picture.x), static_cast<float>(picture.y),
                                static_cast<float>(picture.image.width),
                                static_cast<float>(picture.image.height)));
        if (!frame) continue;
        frame->setPicturePath(picture.path);
        // The key is the name the caller passed; the resolved path is kept on the frame.
        cache->addSpriteFrame(frame, picture.file);
    }
    return static_cast<int>(pictures.size());
}

}  // namespace engine
