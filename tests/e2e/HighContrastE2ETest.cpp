// The high-contrast look measured on screenshots of the real headless host, at 720 x 1280
// and 1080 x 2400: the look is chosen on the settings' Display row, and after a new
// launch (the choice is remembered) every scene a player passes (lobby, category band,
// play, pause, result, settings, statistics) is shot; each text label's contrast is
// measured from the pixels inside its box: its background the commonest colour there,
// its ink the pixel that stands out most from that. A switch counts as the label it shows
// on its track. Text reaches 4.5:1, large text (a box
// 36 points tall or more) 3:1.
#include <gtest/gtest.h>
#include <json/value.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "HostProcess.h"
#include "SceneQueries.h"
#include "engine/render/Image.h"
#include "support/TempDir.h"

namespace {

using namespace e2etest;

struct Rgb {
    int r, g, b;
    bool operator<(const Rgb& o) const { return r != o.r ? r < o.r : g != o.g ? g < o.g : b < o.b; }
};

double linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double luminance(const Rgb& c) {
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}
double contrast(const Rgb& a, const Rgb& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of the text in a box of the picture (pixels, top-left origin).
double measuredContrast(const engine::Image& shot, int left, int top, int width, int height) {
    std::map<Rgb, int> counts;
    std::vector<Rgb> pixels;
    for (int y = std::max(0, top); y < std::min(shot.height, top + height); ++y) {
        for (int x = std::max(0, left); x < std::min(shot.width, left + width); ++x) {
            const uint8_t* p = shot.pixel(x, y);
            const Rgb c{p[0], p[1], p[2]};
            ++counts[c];
            pixels.push_back(c);
        }
    }
    if (counts.empty()) return 21;
    Rgb background = counts.begin()->first;
    int most = 0;
    for (const auto& entry : counts) {
        if (entry.second > most) most = entry.second, background = entry.first;
    }
    double best = 1;
    for (const Rgb& c : pixels) best = std::max(best, contrast(c, background));
    return best;
}

struct Surface {
    int width, height;
};

class HighContrastE2ETest : public testing::TestWithParam<Surface> {
protected:
    void startHost() {
        const Surface s = GetParam();
        host_ = std::make_unique<HostProcess>();
        ASSERT_TRUE(host_->start(WORDSEARCH_HEADLESS_HOST,
                                 {"--stdin", "--data-dir", dir_.path(), "--size",
                                  std::to_string(s.width) + "x" + std::to_string(s.height)}));
    }
    // Shoots the screen and measures every visible text label on it.
    void measure(const std::string& name) {
        SCOPED_TRACE(name);
        const std::string file = dir_ / (name + ".png");
        ASSERT_EQ(host_->ask("shot " + file), "ok");
        const Json::Value scene = dumpScene(*host_);
        engine::Image shot;
        ASSERT_TRUE(shot.loadPngFile(file));
        const double scale = shot.width / scene["rect"][2].asDouble();
        int measured = 0;
        visit(scene, [&](const Json::Value& node) {
            const bool isSwitch = node["class"].asString() == "ControlSwitch";
            if ((node["class"].asString() != "LabelTTF" && !isSwitch) ||
                (node.isMember("visible") && !node["visible"].asBool())) {
                return;
            }
            const std::string text = node["text"].asString();
            if (text.find_first_not_of(' ') == std::string::npos) return;
            // What a clip lets through of it (a band tile scrolled out of view shows none).
            const Json::Value& r = node.isMember("shown") ? node["shown"] : node["rect"];
            const int left = static_cast<int>(r[0].asDouble() * scale);
            const int width = static_cast<int>(r[2].asDouble() * scale);
            const int height = static_cast<int>(r[3].asDouble() * scale);
            const int top =
                shot.height - static_cast<int>((r[1].asDouble() + r[3].asDouble()) * scale);
            if (width <= 0 || height <= 0) return;
            // A switch's box is its track, taller than the 24-point label it shows.
            const double needed = r[3].asDouble() >= 36 && !isSwitch ? 3.0 : 4.5;
            const double ratio = measuredContrast(shot, left, top, width, height);
            EXPECT_GE(ratio, needed) << "\"" << text << "\" measures " << ratio << ":1";
            ++measured;
        });
        EXPECT_GT(measured, 0);
    }
    template <class Visit>
    void visit(const Json::Value& node, const Visit& f) {
        if (!node.isObject()) return;
        f(node);
        if (node.isMember("visible") && !node["visible"].asBool()) return;
        for (const Json::Value& child : node["children"]) visit(child, f);
    }

    TempDir dir_;
    std::unique_ptr<HostProcess> host_;
};

TEST_P(HighContrastE2ETest, EveryScenesTextReachesItsContrast) {
    startHost();
    tapNode(*host_, byPicture(dumpScene(*host_), "common/lobby/wordsearch_lobby_settings.png"));
    // The Display row, captioned by the look in use.
    tapNode(*host_, rowByCaption(dumpScene(*host_), "Default"));
    ASSERT_NE(byText(dumpScene(*host_), "High contrast"), nullptr);
    EXPECT_EQ(host_->ask("quit"), "ok");
    EXPECT_EQ(host_->finish(), 0);

    startHost();  // remembered across runs
    measure("lobby");
    tapNode(*host_, byText(dumpScene(*host_), "START GAME"));
    measure("band");
    tapNode(*host_, byPicture(dumpScene(*host_), "common/select/Animals.png"));
    ASSERT_NE(byClass(dumpScene(*host_), "WordGameScene"), nullptr);
    measure("play");
    tapNode(*host_, byPicture(dumpScene(*host_), "common/play/wordsearch_play_pause.png"));
    measure("pause");
    tapNode(*host_, rowByCaption(dumpScene(*host_), "Resume"));
    const Puzzle puzzle = readPuzzle(*byClass(dumpScene(*host_), "WordGameScene"));
    for (const std::string& word : puzzle.words) ASSERT_EQ(host_->ask(dragFor(puzzle, word)), "ok");
    ASSERT_EQ(host_->ask("wait 1.5"), "ok");
    measure("result");
    tapNode(*host_, rowByCaption(dumpScene(*host_), "Setting"));
    measure("settings");
    tapNode(*host_, rowByCaption(dumpScene(*host_), "Statistics"));
    measure("statistics");
    EXPECT_EQ(host_->ask("quit"), "ok");
    EXPECT_EQ(host_->finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(Surfaces, HighContrastE2ETest,
                         testing::Values(Surface{720, 1280}, Surface{1080, 2400}),
                         [](const testing::TestParamInfo<Surface>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
