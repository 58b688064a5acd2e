// The headless host of this build against a reference host built for another processor
// (the build machine's own, WORDSEARCH_REFERENCE_HOST): the same session in both gives
// the same screenshots, but for rounding in a few pixels. Run in the arm64 cross build
// with the x86-64 host as the reference, it catches what the processor changes: byte
// order, alignment, the signedness of char, floating-point contraction. Without a
// reference the host is compared with itself: two runs draw the same screens.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "HostProcess.h"
#include "engine/render/Image.h"
#include "support/TempDir.h"

namespace {

struct ShotCase {
    const char* name;
    std::vector<std::string> options;
    std::vector<std::string> commands;  // played before the shot
};

// Names the case in test listings instead of its bytes.
void PrintTo(const ShotCase& shot, std::ostream* out) {
    *out << shot.name;
}

// How far two pictures of one screen are apart.
struct Difference {
    int pixels = 0;   // pixels whose colour differs in any channel by more than 2
    int largest = 0;  // the largest difference of one channel
    double mean = 0;  // the mean difference over every channel of every pixel
};

Difference compare(const engine::Image& a, const engine::Image& b) {
    Difference d;
    long long sum = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        int worst = 0;
        for (size_t c = 0; c < 4; ++c) {
            const int delta = std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c]));
            worst = std::max(worst, delta);
            sum += delta;
        }
        if (worst > 2) ++d.pixels;
        d.largest = std::max(d.largest, worst);
    }
    d.mean = a.rgba.empty() ? 0 : double(sum) / double(a.rgba.size());
    return d;
}

bool hasReference() {
    return WORDSEARCH_REFERENCE_HOST[0] != '\0';
}

// Plays the case in one host and returns its screenshot.
engine::Image shoot(bool reference, const ShotCase& shot, const std::string& dir) {
    e2etest::HostProcess host;
    std::vector<std::string> args{"--stdin", "--data-dir", dir + "/data"};
    args.insert(args.end(), shot.options.begin(), shot.options.end());
    const bool started = reference && hasReference()
                             ? host.startNative(WORDSEARCH_REFERENCE_HOST, args)
                             : host.start(WORDSEARCH_HEADLESS_HOST, args);
    EXPECT_TRUE(started);
    for (const std::string& command : shot.commands) {
        EXPECT_EQ(host.ask(command, 300), "ok") << command;
    }
    const std::string path = dir + "/shot.png";
    EXPECT_EQ(host.ask("shot " + path, 300), "ok");
    EXPECT_EQ(host.ask("quit"), "ok");
    EXPECT_EQ(host.finish(300), 0);
    engine::Image picture;
    std::string error;
    EXPECT_TRUE(picture.loadPngFile(path, &error)) << error;
    return picture;
}

class ReferenceShotTest : public testing::TestWithParam<ShotCase> {
protected:
    void SetUp() override {
        if (!hasReference()) return;
        ASSERT_EQ(access(WORDSEARCH_REFERENCE_HOST, X_OK), 0)
            << WORDSEARCH_REFERENCE_HOST << " is missing: build the reference host first";
    }
};

TEST_P(ReferenceShotTest, MatchesTheReferenceHostsShot) {
    const ShotCase& shot = GetParam();
    TempDir ours;
    TempDir theirs;
    const engine::Image picture = shoot(false, shot, ours.path());
    const engine::Image expected = shoot(true, shot, theirs.path());
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(picture.width, expected.width);
    ASSERT_EQ(picture.height, expected.height);
    const Difference d = compare(picture, expected);
    const int total = picture.width * picture.height;
    // Rounding in the rasteriser may move an edge pixel (the two builds on one software
    // rasteriser draw the same pixels today); a wrong colour, a shifted or missing
    // picture or a garbled glyph changes thousands.
    EXPECT_LE(d.pixels, total / 10000)
        << "largest channel difference " << d.largest << ", mean difference " << d.mean;
    EXPECT_LT(d.mean, 0.01) << d.pixels << " pixels differ";
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ReferenceShotTest,
    testing::Values(
        // The lobby: pictures from PNG and JPEG, text through FreeType, the record.
        ShotCase{"LobbyPortrait", {"--size", "720x1280"}, {"frames 30"}},
        // A wide surface: the world in its landscape shape.
        ShotCase{"LobbyLandscape", {"--size", "1280x720"}, {"frames 30"}},
        // The widget kit: a sprite sheet's animation frames and the anti-aliased line.
        ShotCase{"WidgetDemo", {"--size", "720x1280", "--demo"}, {"frames 45"}}),
    [](const testing::TestParamInfo<ShotCase>& info) { return std::string(info.param.name); });

}  // namespace
