// Checks the pictures the scenes load from assets/common/: each one exists, decodes fully
// as PNG (or JPEG for the loading background) and fits the place the layout gives it, and
// the pictures that are drawn over or instead of one another agree in size. The list of
// picture paths lives in kPictures and kCategoryNames below and nowhere else in this file.
#include <gtest/gtest.h>
#include <json/json.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::string kAssets = WORDSEARCH_ASSETS_DIR "/";

// A picture the game loads by path, with the largest size its place in the layout allows.
struct NamedPicture {
    const char* path;
    int maxWidth;
    int maxHeight;
};

// Title bar items sit in a 60-point bar; the difficulty badge shares a 720-point line with
// the clock and the captions. Row icons are 75 points apart, the close button sits 30 points
// from the corner, stars are 40 points apart, tiles are 80 points high.
const NamedPicture kPictures[] = {
    {"common/play/wordsearch_play_hint.png", 60, 56},
    {"common/play/wordsearch_play_pause.png", 60, 56},
    {"common/play/wordsearch_play_time.png", 60, 56},
    {"common/play/wordsearch_play_bar.png", 12, 56},
    {"common/play/wordsearch_play_easy.png", 140, 56},
    {"common/play/wordsearch_play_medium.png", 140, 56},
    {"common/play/wordsearch_play_hard.png", 140, 56},
    {"common/lobby/circle.png", 256, 256},
    {"common/lobby/wordsearch_lobby_settings.png", 100, 100},
    {"common/lobby/wordsearch_lobby_email.png", 100, 100},
    {"common/lobby/wordsearch_lobby_stats.png", 100, 100},
    {"common/lobby/wordsearch_lobby_arrow.png", 60, 60},
    {"common/lobby/wordsearch_quickplay.png", 720, 180},
    {"common/select/wordsearch_select_back.png", 100, 96},
    {"common/select/wordsearch_select_setting.png", 100, 96},
    {"common/select/wordsearch_select_arrow.png", 60, 76},
    {"common/select/wordsearch_select_star1.png", 40, 40},
    {"common/select/wordsearch_select_star2.png", 40, 40},
    {"common/pause/wordsearch_paused_close.png", 60, 60},
    {"common/pause/wordsearch_paused_resume.png", 75, 75},
    {"common/pause/wordsearch_paused_restart.png", 75, 75},
    {"common/pause/wordsearch_result_newgame.png", 75, 75},
    {"common/pause/wordsearch_paused_settings.png", 75, 75},
    {"common/pause/wordsearch_paused_lobby.png", 75, 75},
    {"common/setting/wordsearch_settings_notifications.png", 75, 75},
    {"common/setting/wordsearch_settings_sound.png", 75, 75},
    {"common/setting/wordsearch_settings_emailsupport.png", 75, 75},
    {"common/setting/wordsearch_settings_statistics.png", 75, 75},
    {"common/setting/wordsearch_settings_display.png", 75, 75},
    {"common/setting/wordsearch_settings_onoff_bg.png", 200, 75},
    {"common/setting/wordsearch_settings_on.png", 200, 75},
    {"common/setting/wordsearch_settings_off.png", 200, 75},
    {"common/setting/wordsearch_settings_onoff_cir.png", 75, 75},
};

// Display names of the shipped word categories; each has "common/select/<name>.png".
const char* const kCategoryNames[] = {"Animals", "Fruit",   "Sports",     "Countries", "Weather",
                                      "Music",   "Ocean",   "Space",      "Food",      "Nature",
                                      "Jobs",    "Birds",   "Vegetables", "Transport", "Body",
                                      "Clothes", "Kitchen", "Garden",     "School"};

const char kLoadingBackground[] = "common/popup/loading_bg.jpg";
const int kTileHeight = 80;

std::string categoryPicturePath(const std::string& name) {
    return "common/select/" + name + ".png";
}

// A fully decoded picture as 8-bit RGBA rows, top row first.
struct Rgba {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    const std::uint8_t* at(int x, int y) const {
        return &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    }
};

// Decodes the whole file, so a truncated or corrupt stream fails here, not just a bad header.
std::optional<Rgba> decodePng(const std::string& path, std::string* error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        *error = image.message;
        return std::nullopt;
    }
    image.format = PNG_FORMAT_RGBA;
    Rgba out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
        *error = image.message;
        png_image_free(&image);
        return std::nullopt;
    }
    return out;
}

Rgba decodeOrFail(const std::string& relativePath) {
    std::string error;
    std::optional<Rgba> picture = decodePng(kAssets + relativePath, &error);
    EXPECT_TRUE(picture.has_value()) << relativePath << ": " << error;
    return picture.value_or(Rgba{});
}

std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

struct JpegFrame {
    int width;
    int height;
};

// Walks the JPEG marker segments up to the first start-of-frame and reads its size;
// also requires the start-of-image marker and an end-of-image marker at the end.
std::optional<JpegFrame> readJpegFrame(const std::vector<std::uint8_t>& bytes) {
    const std::size_t n = bytes.size();
    if (n < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8 || bytes[n - 2] != 0xFF ||
        bytes[n - 1] != 0xD9) {
        return std::nullopt;
    }
    std::size_t pos = 2;
    while (pos + 4 <= n && bytes[pos] == 0xFF) {
        const std::uint8_t marker = bytes[pos + 1];
        const std::size_t length = (bytes[pos + 2] << 8) | bytes[pos + 3];
        const bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            if (pos + 9 > n) return std::nullopt;
            return JpegFrame{(bytes[pos + 7] << 8) | bytes[pos + 8],
                             (bytes[pos + 5] << 8) | bytes[pos + 6]};
        }
        pos += 2 + length;
    }
    return std::nullopt;
}

TEST(GamePictures, EveryNamedPictureDecodesAndFitsItsPlace) {
    for (const NamedPicture& named : kPictures) {
        SCOPED_TRACE(named.path);
        const Rgba picture = decodeOrFail(named.path);
        EXPECT_GE(picture.width, 2);
        EXPECT_GE(picture.height, 2);
        EXPECT_LE(picture.width, named.maxWidth);
        EXPECT_LE(picture.height, named.maxHeight);
    }
}

TEST(GamePictures, EveryCategoryPictureDecodesAndFitsInATile) {
    for (const char* name : kCategoryNames) {
        SCOPED_TRACE(name);
        const Rgba picture = decodeOrFail(categoryPicturePath(name));
        EXPECT_GE(picture.width, 16);
        EXPECT_GE(picture.height, 16);
        EXPECT_LE(picture.height, kTileHeight);
        EXPECT_LE(picture.width, 120);
    }
}

// The lit star is a progress timer laid over the unlit one, and the switch slides its
// on and off tracks under the mask: each set must match in size or the parts misalign.
TEST(GamePictures, LayeredPicturesShareOneSize) {
    const std::vector<std::vector<const char*>> sets = {
        {"common/select/wordsearch_select_star1.png", "common/select/wordsearch_select_star2.png"},
        {"common/setting/wordsearch_settings_onoff_bg.png",
         "common/setting/wordsearch_settings_on.png", "common/setting/wordsearch_settings_off.png"},
    };
    for (const auto& set : sets) {
        const Rgba first = decodeOrFail(set.front());
        for (const char* path : set) {
            SCOPED_TRACE(path);
            const Rgba other = decodeOrFail(path);
            EXPECT_EQ(other.width, first.width);
            EXPECT_EQ(other.height, first.height);
        }
    }
    const Rgba mask = decodeOrFail("common/setting/wordsearch_settings_onoff_bg.png");
    const Rgba thumb = decodeOrFail("common/setting/wordsearch_settings_onoff_cir.png");
    EXPECT_LE(thumb.height, mask.height);
    EXPECT_LT(thumb.width, mask.width);
}

// Title bar pictures sit on the category's colour, and the result scene tints the
// difficulty picture grey by multiplying: both need light, nearly white ink.
TEST(GamePictures, TitleBarPicturesAreDrawnInWhite) {
    const char* const paths[] = {
        "common/play/wordsearch_play_pause.png", "common/play/wordsearch_play_hint.png",
        "common/play/wordsearch_play_time.png",  "common/play/wordsearch_play_bar.png",
        "common/play/wordsearch_play_easy.png",  "common/play/wordsearch_play_medium.png",
        "common/play/wordsearch_play_hard.png"};
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        const Rgba picture = decodeOrFail(path);
        int inkPixels = 0;
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                const std::uint8_t* p = picture.at(x, y);
                if (p[3] < 128) continue;
                ++inkPixels;
                ASSERT_GE(std::min({p[0], p[1], p[2]}), 230) << "dark pixel at " << x << "," << y;
            }
        }
        EXPECT_GT(inkPixels, 0) << "picture is empty";
    }
}

// The selection line maps this texture's two halves onto the end caps and its middle column
// onto the sides, so it must be a white disc filling the square, opaque in the middle and
// fading to clear at the rim, with clear corners.
TEST(GamePictures, LineTextureIsAWhiteDiscWithASoftRim) {
    const Rgba circle = decodeOrFail("common/lobby/circle.png");
    ASSERT_EQ(circle.width, circle.height);
    ASSERT_GE(circle.width, 16);
    const int mid = circle.width / 2;
    const std::uint8_t* centre = circle.at(mid, mid);
    EXPECT_EQ(centre[3], 255);
    EXPECT_GE(std::min({centre[0], centre[1], centre[2]}), 250);
    const int last = circle.width - 1;
    for (const auto& corner : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}}) {
        EXPECT_EQ(circle.at(corner.first, corner.second)[3], 0);
    }
    EXPECT_LT(circle.at(mid, 0)[3], 96) << "rim is not soft";
    for (int y = 1; y <= mid; ++y) {
        EXPECT_GE(circle.at(mid, y)[3], circle.at(mid, y - 1)[3])
            << "alpha falls towards the centre at " << y;
    }
}

TEST(GamePictures, LoadingBackgroundIsAFullWidthJpeg) {
    const std::vector<std::uint8_t> bytes = readBytes(kAssets + kLoadingBackground);
    ASSERT_FALSE(bytes.empty()) << kLoadingBackground << " is missing";
    const std::optional<JpegFrame> frame = readJpegFrame(bytes);
    ASSERT_TRUE(frame.has_value()) << kLoadingBackground << " is not a complete JPEG stream";
    EXPECT_EQ(frame->width, 720);
    EXPECT_GE(frame->height, 1280);
}

// A category added to the catalogue without its picture would show an empty tile.
TEST(GamePictures, EveryCatalogueCategoryHasAPicture) {
    std::ifstream in(kAssets + "common/subjects.json", std::ios::binary);
    if (!in) GTEST_SKIP() << "no common/subjects.json in the assets yet";
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::string errors;
    ASSERT_TRUE(Json::parseFromStream(builder, in, &root, &errors)) << errors;
    ASSERT_TRUE(root.isObject());
    for (const std::string& name : root.getMemberNames()) {
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_TRUE(decodePng(kAssets + categoryPicturePath(name), &error).has_value()) << error;
    }
}

}  // namespace
