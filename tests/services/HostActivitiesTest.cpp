// Which pauses are the game's own activity covering it: a pause soon after the game
// asked the host to open one, and only that pause; everything else is a trip to the
// background.
#include <gtest/gtest.h>

#include <cstdint>

#include "runtime/Clock.h"
#include "services/HostActivities.h"

namespace {

class HostActivitiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        HostActivities::reset();
        Clock::setWallClockSource([this] { return now_; });
    }
    void TearDown() override {
        Clock::setWallClockSource(nullptr);
        HostActivities::reset();
    }
    void pauseAndResume() {
        HostActivities::hostPaused();
        HostActivities::hostResumed();
    }

    int64_t now_ = 1700000000000;
};

TEST_F(HostActivitiesTest, OnlyThePauseRightAfterAnOpeningIsTheGamesOwn) {
    EXPECT_TRUE(HostActivities::isReturnFromBackground()) << "before any pause";

    HostActivities::willOpen();
    now_ += 300;
    HostActivities::hostPaused();
    EXPECT_TRUE(HostActivities::isOwnActivityShowing());
    EXPECT_FALSE(HostActivities::isReturnFromBackground());
    now_ += 30000;  // the ad plays as long as it likes
    HostActivities::hostResumed();
    EXPECT_FALSE(HostActivities::isOwnActivityShowing());
    EXPECT_FALSE(HostActivities::isReturnFromBackground()) << "the ad was closed";

    pauseAndResume();
    EXPECT_TRUE(HostActivities::isReturnFromBackground()) << "the next pause is the player's";
}

TEST_F(HostActivitiesTest, AnOpeningTheHostDidNotCarryOutIsForgotten) {
    HostActivities::willOpen();
    now_ += HostActivities::kOpeningMillis + 1;
    pauseAndResume();
    EXPECT_TRUE(HostActivities::isReturnFromBackground()) << "too late to be the opening's";

    HostActivities::willOpen();
    HostActivities::inputArrived();  // the ad is drawn on the game's surface, or not at all
    now_ += 100;
    pauseAndResume();
    EXPECT_TRUE(HostActivities::isReturnFromBackground()) << "input came between";
}

}  // namespace
