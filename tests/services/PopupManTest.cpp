// The pop-up queue on virtual time: queued pop-ups wait 10 s after the queue was made
// and 30 s after the last pop-up shown, come out one per 5-second tick, high priority
// first; immediate ones show at once but still hold the queue back.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "AdsFixture.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "services/AdsController.h"
#include "services/PopupMan.h"

namespace {

using adstest::RecordingHost;

// Plays timed posts into a PopupMan on a virtual clock and compares the script calls that reach
// the recording host, each with its second, against a table. The clock, the host and the
// scheduler's ticks come from the base fixture, so they must be reset before a new queue is made.
// The last test uses the process-wide queue instead, which outlives the test and therefore has its
// tick scheduled and unscheduled by hand.
constexpr const char* kInterstitial = "AdsController.showInterstitial()";
constexpr const char* kDirect = "AdsController.showDirectly()";

// Seconds count from the start of the case, and posts must be listed in time order because the
// clock moves forward between them. Type and priority are plain ints so that a row can hold values
// outside the enums.
struct Post {
    double second;
    int type;
    int priority;
};

struct Case {
    const char* name;
    std::vector<Post> posts;
    double runUntil;
    std::vector<RecordingHost::Entry> shown;
};

class PopupManTest : public adstest::VirtualTimeTest {};

TEST_F(PopupManTest, ReleasesPopupsByPriorityHoldAndGap) {
    const Case cases[] = {
        {"queued at creation: the first tick after the 10 s hold",
         {{0, kPopupGameSceneAd, kPopupPriorityNormal}},
         40,
         {{15, kInterstitial}}},
        {"two queued: 30 s apart",
         {{0, kPopupGameSceneAd, kPopupPriorityNormal},
          {0, kPopupEnterGameAd, kPopupPriorityNormal}},
         80,
         {{15, kInterstitial}, {50, kDirect}}},
        {"high priority goes before those waiting",
         {{0, kPopupGameSceneAd, kPopupPriorityNormal},
          {1, kPopupLobbyAd, kPopupPriorityNormal},
          {2, kPopupEnterGameAd, kPopupPriorityHigh}},
         120,
         {{15, kDirect}, {50, kInterstitial}, {85, kInterstitial}}},
        {"immediate shows at once, inside the hold",
         {{1, kPopupEnterGameAd, kPopupPriorityImmediate}},
         20,
         {{1, kDirect}}},
        {"immediate type 9 shows nothing but holds the queue 30 s",
         {{0, kPopupForegroundAd, kPopupPriorityNormal}, {12, 9, kPopupPriorityImmediate}},
         80,
         {{45, kInterstitial}}},
        {"an immediate ad holds the queue too",
         {{0, kPopupForegroundAd, kPopupPriorityNormal},
          {12, kPopupLobbyAd, kPopupPriorityImmediate}},
         80,
         {{12, kInterstitial}, {45, kInterstitial}}},
        {"priority 3 is ignored", {{0, kPopupGameSceneAd, 3}}, 60, {}},
        {"types without an action show nothing",
         {{0, kPopupDailyLogin, kPopupPriorityNormal},
          {0, kPopupMessageActivity, kPopupPriorityNormal},
          {0, kPopupAdActivity, kPopupPriorityImmediate},
          {0, 4, kPopupPriorityImmediate},
          {0, -1, kPopupPriorityImmediate}},
         80,
         {}},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        PopupMan popups(PopupMan::PopupManScheduler::create());
        AdsController ads(&popups, nullptr);  // presents the ad pop-ups of this queue
        for (const Post& post : c.posts) {
            advanceTo(post.second);
            popups.popup(static_cast<PopupType>(post.type),
                         static_cast<PopupPriority>(post.priority));
        }
        advanceTo(c.runUntil);
        EXPECT_EQ(host.entries, c.shown) << c.name;
        EXPECT_EQ(popups.queuedCount(), 0u) << c.name;
    }
}

TEST_F(PopupManTest, APopupGoesToItsTypesPresenterUntilThePresenterLeaves) {
    struct Recorder : PopupPresenter {
        void presentPopup(PopupType type) override { shown.push_back(type); }
        std::vector<PopupType> shown;
    } first, second;
    PopupMan popups(PopupMan::PopupManScheduler::create());
    popups.setPresenter(kPopupLobbyAd, &first);
    popups.setPresenter(kPopupDailyLogin, &first);
    popups.setPresenter(kPopupDailyLogin, &second);  // replaces the first for this type
    popups.showPopup(kPopupLobbyAd);
    popups.showPopup(kPopupDailyLogin);
    popups.removePresenter(&first);
    popups.showPopup(kPopupLobbyAd);
    EXPECT_EQ(first.shown, std::vector<PopupType>{kPopupLobbyAd});
    EXPECT_EQ(second.shown, std::vector<PopupType>{kPopupDailyLogin});
}

TEST_F(PopupManTest, APriorityOutsideTheThreeQueuesNothing) {
    PopupMan popups(PopupMan::PopupManScheduler::create());
    popups.popup(kPopupLobbyAd, static_cast<PopupPriority>(3));
    popups.popup(kPopupLobbyAd, static_cast<PopupPriority>(-1));
    EXPECT_EQ(popups.queuedCount(), 0u);
    // Refused posts leave the start hold where construction put it.
    EXPECT_EQ(popups.getNextShowTime(), kEpochMs + PopupMan::kStartHoldMs);
}

// An empty queue's tick asks a host drawing on request for no frame; one holding a
// pop-up asks for the frame of its next tick.
TEST_F(PopupManTest, OnlyAQueueHoldingAPopupAsksForFrames) {
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    PopupMan popups(PopupMan::PopupManScheduler::create());
    advance(1);
    EXPECT_EQ(scheduler->secondsUntilNextCall(), std::numeric_limits<double>::infinity());
    popups.popup(kPopupLobbyAd, kPopupPriorityNormal);
    EXPECT_NEAR(scheduler->secondsUntilNextCall(), PopupMan::kTickSeconds - 1, 1e-6);
}

TEST_F(PopupManTest, TheProcessWideQueueTicksFromItsFirstUse) {
    PopupMan* popups = PopupMan::getInstance();
    ASSERT_EQ(PopupMan::getInstance(), popups);
    AdsController::getInstance();  // the process-wide presenter of the ad pop-ups
    // The director was reset before this test: schedule the process-wide tick again, as
    // its construction did.
    PopupMan::PopupManScheduler::getInstance()->schedule(0.0f, PopupMan::kTickSeconds);
    popups->showPopup(static_cast<PopupType>(9));  // the 30 s gap from now
    popups->popup(kPopupEnterGameAd, kPopupPriorityNormal);
    advance(30);
    EXPECT_TRUE(host.entries.empty());
    advance(5);
    EXPECT_EQ(host.entries, (std::vector<RecordingHost::Entry>{{35, kDirect}}));
    PopupMan::PopupManScheduler::getInstance()->unschedule();
}

}  // namespace
