// A game kept however the headless host ends, with no word found: the "quit" command,
// the end of its input (as a window closed) and SIGKILL (as the system ends an app),
// mid-classical and mid-blitz. The next host's CONTINUE brings the puzzle back with its
// clock where it stood after a clean end, and after a kill no more than a keep's
// interval away, never with more time than the player had.
#include <gtest/gtest.h>
#include <json/value.h>
#include <signal.h>

#include <memory>
#include <ostream>
#include <string>

#include "HostProcess.h"
#include "SceneQueries.h"
#include "support/TempDir.h"

namespace {

using namespace e2etest;

enum class Ending { QuitCommand, InputClosed, Killed };

struct Case {
    const char* name;
    bool blitz;
    Ending ending;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// The clock label's seconds ("mm:ss"), -1 when there is none.
int clockSeconds(const Json::Value& scene) {
    const Json::Value* clock = e2etest::find(scene, [](const Json::Value& n) {
        const std::string text = n["text"].asString();
        return text.size() == 5 && text[2] == ':' && n["class"].asString() == "LabelTTF";
    });
    if (!clock) return -1;
    const std::string text = (*clock)["text"].asString();
    return std::stoi(text.substr(0, 2)) * 60 + std::stoi(text.substr(3, 2));
}

class KeptGameE2ETest : public testing::TestWithParam<Case> {
protected:
    void startHost() {
        host_ = std::make_unique<HostProcess>();
        ASSERT_TRUE(host_->start(WORDSEARCH_HEADLESS_HOST, {"--stdin", "--data-dir", dir_.path()}));
    }
    void chooseBlitz() {
        const Json::Value lobby = dumpScene(*host_);
        const Json::Value* type = byText(lobby, "CLASSICAL");
        ASSERT_NE(type, nullptr);
        const Point centre = centreOf(*type);
        ASSERT_EQ(host_->ask(command(
                      "tap", {centre.x + (*type)["rect"][2].asDouble() / 2 + 50, centre.y})),
                  "ok");
        ASSERT_EQ(host_->ask("frames 1"), "ok");
        ASSERT_NE(byText(dumpScene(*host_), "BLITZ"), nullptr);
    }

    TempDir dir_;
    std::unique_ptr<HostProcess> host_;
};

TEST_P(KeptGameE2ETest, TheGameComesBackWithItsClock) {
    const Case& c = GetParam();
    startHost();
    if (c.blitz) chooseBlitz();
    tapNode(*host_, byPicture(dumpScene(*host_), "common/lobby/wordsearch_quickplay.png"));
    ASSERT_EQ(host_->ask("wait 7.5"), "ok");
    const int before = clockSeconds(dumpScene(*host_));
    ASSERT_EQ(before, c.blitz ? 53 : 7);
    switch (c.ending) {
        case Ending::QuitCommand:
            ASSERT_EQ(host_->ask("quit"), "ok");
            EXPECT_EQ(host_->finish(), 0);
            break;
        case Ending::InputClosed:
            EXPECT_EQ(host_->finish(), 0);
            break;
        case Ending::Killed:
            host_->kill(SIGKILL);
            break;
    }

    startHost();
    tapNode(*host_, byText(dumpScene(*host_), "CONTINUE"));
    const Json::Value scene = dumpScene(*host_);
    ASSERT_NE(byClass(scene, "WordGameScene"), nullptr) << "the game is kept";
    const int after = clockSeconds(scene);
    if (c.ending != Ending::Killed) {
        EXPECT_EQ(after, before) << "the clock stands where it stood";
    } else if (c.blitz) {
        EXPECT_LE(after, before) << "a kill gives no blitz time back";
        EXPECT_GE(after, before - 4);
    } else {
        EXPECT_GE(after, before);
        EXPECT_LE(after, before + 4);
    }
    EXPECT_EQ(host_->ask("quit"), "ok");
    EXPECT_EQ(host_->finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(Endings, KeptGameE2ETest,
                         testing::Values(Case{"ClassicalQuit", false, Ending::QuitCommand},
                                         Case{"ClassicalClosed", false, Ending::InputClosed},
                                         Case{"ClassicalKilled", false, Ending::Killed},
                                         Case{"BlitzQuit", true, Ending::QuitCommand},
                                         Case{"BlitzClosed", true, Ending::InputClosed},
                                         Case{"BlitzKilled", true, Ending::Killed}),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
