// The ads controller on virtual time, with its own pop-up queue and player settings on a
// real database: when each place may show, how the server's ad control changes the
// places, that it is kept for the next run, and the reward-video path.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AdsFixture.h"
#include "services/AdsController.h"
#include "services/PopupMan.h"
#include "services/S2CAdControll.h"
#include "storage/DBController.h"
#include "storage/Game.h"
#include "support/TempDir.h"

namespace {

using Calls = std::vector<std::string>;

// The expected texts have the form that describe() in the fixture builds, class without package,
// method and arguments, so a changed argument fails a check as well as a changed method.
constexpr const char* kIsReady = "AdsController.IsReady(Android)";
constexpr const char* kInterstitial = "AdsController.showInterstitial()";
constexpr const char* kDirect = "AdsController.showDirectly()";

// The floats are compared exactly on purpose: the helper shows that a place was left untouched,
// not that it is merely close.
bool sameState(const AdsController::ADStruct& a, const AdsController::ADStruct& b) {
    return a.showAds == b.showAds && a.showInterval == b.showInterval &&
           a.countdown == b.countdown && a.ready == b.ready && a.firstPending == b.firstPending;
}

// The default level 3 differs from the controller's built-in 10, so a message that has been
// applied can be told from one that has not. The AdSetting arguments used with it are place,
// interval, showAds and first interval, in that order.
S2CAdControll control(std::vector<AdSetting> settings, int32_t showAds = 1, int32_t showLevel = 3) {
    S2CAdControll msg;
    msg.adSettings = std::move(settings);
    msg.showAds = showAds;
    msg.showLevel = showLevel;
    return msg;
}

class AdsControllerTest : public adstest::VirtualTimeTest {
protected:
    void SetUp() override {
        // The base class puts the virtual clock and the recording host in place first, so the
        // controller built by restart() starts out with them.
        VirtualTimeTest::SetUp();
        restart();
    }
    void TearDown() override {
        // The controller goes before the queue it points to, and both go before the base class
        // takes the host and clock away.
        ads.reset();
        popups.reset();
        VirtualTimeTest::TearDown();
    }

    // A new run of the game: a fresh queue, settings read from the database, controller.
    void restart() {
        // The objects are dropped from the user down to the used: the controller holds plain
        // pointers to the queue and the game, and the game one to the database. Virtual time, the
        // recorded calls and the database file are left alone, which is what lets a stored setting
        // reach the next run.
        ads.reset();
        popups.reset();
        game.reset();
        db = std::make_unique<DBController>(dir / "data.db", "device-1");
        game = std::make_unique<Game>(db.get());
        // The stored settings have to be loaded before onStart() looks for an ad control among
        // them.
        game->getGameDataFromDB();
        popups = std::make_unique<PopupMan>(PopupMan::PopupManScheduler::create());
        ads = engine::RefPtr<AdsController>(new AdsController(popups.get(), game.get()));
        ads->release();  // the RefPtr holds the only reference
    }

    // Declared first and so destroyed last: the directory outlives the database opened inside it.
    TempDir dir;
    std::unique_ptr<DBController> db;
    std::unique_ptr<Game> game;
    std::unique_ptr<PopupMan> popups;
    engine::RefPtr<AdsController> ads;
};

TEST_F(AdsControllerTest, TheLobbyPlaceWaitsForTheFirstTickAndALoadedInterstitial) {
    struct Case {
        const char* name;
        double entryAt;
        bool hostReady;
        Calls calls;
    };
    const Case cases[] = {
        {"inside the first 10 s: the host is not even asked", 9.5, true, {}},
        {"after the first tick, nothing loaded", 10.5, false, {kIsReady}},
        {"after the first tick, one loaded", 10.5, true, {kIsReady, kInterstitial}},
    };
    for (const Case& c : cases) {
        // Each case starts again at second 0 with a new controller, so a place made ready by one
        // case cannot help the next.
        TearDown();
        SetUp();
        ads->onStart();
        host.interstitialReady = c.hostReady;
        // Time moves in half-second steps, so 9.5 is the last step before the 10-second tick and
        // 10.5 the first one after it.
        advanceTo(c.entryAt);
        ads->lobbySceneShowAd();
        EXPECT_EQ(host.takeCalls(), c.calls) << c.name;
    }
}

TEST_F(AdsControllerTest, APlaceThatCouldNotShowRetriesAtEveryRequest) {
    ads->onStart();
    advanceTo(10.5);
    ads->lobbySceneShowAd();
    ads->lobbySceneShowAd();
    // Being turned down by the host does not use up the place: it stays ready, so the second
    // request asks again at once instead of waiting for a tick.
    EXPECT_EQ(host.takeCalls(), (Calls{kIsReady, kIsReady}));
    EXPECT_TRUE(ads->getPlace(AdsController::kPlaceLobby).ready);
    host.interstitialReady = true;
    ads->lobbySceneShowAd();
    EXPECT_EQ(host.takeCalls(), (Calls{kIsReady, kInterstitial}));
}

TEST_F(AdsControllerTest, AfterAShowingIntervalFiveIsReadyAgainAtTheNextTick) {
    ads->onStart();
    host.interstitialReady = true;
    advanceTo(10.5);
    ads->lobbySceneShowAd();
    EXPECT_EQ(host.takeCalls(), (Calls{kIsReady, kInterstitial}));
    const AdsController::ADStruct& lobby = ads->getPlace(AdsController::kPlaceLobby);
    EXPECT_FALSE(lobby.ready);
    EXPECT_FALSE(lobby.firstPending);
    // The count-down restarts at the interval of 5 but only falls at the 10-second ticks. The tick
    // at 20 s takes it from 5 to -5, which makes the place ready.
    EXPECT_EQ(lobby.countdown, 5.0f);

    // At 19.5 s nine seconds have passed since the showing, more than the interval of 5, and the
    // place still waits because no tick has come.
    advanceTo(19.5);
    ads->lobbySceneShowAd();
    EXPECT_EQ(host.takeCalls(), Calls{}) << "not before the next tick";
    advanceTo(20.5);
    ads->lobbySceneShowAd();
    EXPECT_EQ(host.takeCalls(), (Calls{kIsReady, kInterstitial}));
}

TEST_F(AdsControllerTest, EachPlaceShowsItsOwnPopupAfterItsFirstWait) {
    struct Case {
        const char* name;
        void (AdsController::*ask)();
        double readyAt;  // the first tick that brings its first count-down to zero
    };
    const Case cases[] = {
        {"foreground", &AdsController::enterForeShowAd, 10},
        {"slot scene (120 s)", &AdsController::slotSceneShowAd, 120},
        {"lobby", &AdsController::lobbySceneShowAd, 10},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        ads->onStart();
        host.interstitialReady = true;
        advanceTo(c.readyAt - 0.5);
        ((*ads).*c.ask)();
        // The prefix leaves out the reward-video requests, which the minute timer also sends
        // during the 120 seconds of the slot case. Taking the calls empties the whole record,
        // including the ones left out.
        EXPECT_EQ(host.takeCalls("AdsController."), Calls{}) << c.name;
        advanceTo(c.readyAt + 0.5);
        ((*ads).*c.ask)();
        EXPECT_EQ(host.takeCalls("AdsController."), (Calls{kIsReady, kInterstitial})) << c.name;
    }
}

TEST_F(AdsControllerTest, NoTimerRunsBeforeOnStartAndOnStartSchedulesOnce) {
    // Thirty seconds would hold three ticks, enough to make the lobby place ready if a timer were
    // running.
    advanceTo(30);
    EXPECT_FALSE(ads->getPlace(AdsController::kPlaceLobby).ready);
    ads->onStart();
    ads->onStart();
    advance(10);
    // The slot place starts at 120 and loses 10 per tick. A second timer would have left 100.
    EXPECT_EQ(ads->getPlace(AdsController::kPlaceSlotScene).countdown, 110.0f)
        << "one 10-second tick, not two";
}

TEST_F(AdsControllerTest, TheDirectAdShowsOnceAtTheFirstLobbyEntryUnlessSwitchedOff) {
    // The two requests in a row must give a single call, because the place spends its first
    // showing on the first of them.
    ads->enterGameShowAd();
    ads->enterGameShowAd();
    EXPECT_EQ(host.takeCalls(), Calls{kDirect}) << "before onStart, without asking the host";

    restart();
    const S2CAdControll off = control({AdSetting(0, 0, 0, 0)});
    ads->onGetAdsSettings(&off);
    ads->enterGameShowAd();
    EXPECT_EQ(host.takeCalls(), Calls{}) << "place 0 with showAds 0";
    // Nothing was shown, so the place still counts as waiting for its first showing.
    EXPECT_TRUE(ads->getPlace(AdsController::kPlaceEnterGame).firstPending);
}

TEST_F(AdsControllerTest, PlaceIdsOutsideZeroToThreeChangeNoPlace) {
    for (int32_t placeId : {4, -1, 1000}) {
        // A new controller for each id keeps a change made by one id from hiding in the snapshot
        // taken for the next.
        restart();
        std::vector<AdsController::ADStruct> before;
        for (int p = 0; p < AdsController::kPlaceCount; ++p) before.push_back(ads->getPlace(p));
        const S2CAdControll msg = control({AdSetting(placeId, 1, 0, 0)}, 0, 7);
        ads->onGetAdsSettings(&msg);
        for (int p = 0; p < AdsController::kPlaceCount; ++p) {
            EXPECT_TRUE(sameState(ads->getPlace(p), before[p])) << placeId << " place " << p;
        }
        EXPECT_EQ(ads->getShowAds(), 0) << "the globals are taken";
        EXPECT_EQ(ads->getShowLevel(), 7);
    }
}

TEST_F(AdsControllerTest, TheFirstIntervalOnlyShortensTheWaitBeforeTheFirstShowing) {
    struct Case {
        const char* name;
        int32_t firstInterval;
        bool shownBefore;
        float countdown;
    };
    const Case cases[] = {
        {"shorter", 30, false, 30.0f},
        {"longer is ignored", 500, false, 120.0f},
        {"equal", 120, false, 120.0f},
        {"negative is shorter", -3, false, -3.0f},
        {"after a showing it is ignored", 0, true, 1.0f},
    };
    // Before the first showing the smaller of the current count-down and the first interval wins:
    // 30 replaces 120, 500 does not, and -3 does. After a showing the count-down stays at 1 even
    // though the offered 0 is smaller.
    for (const Case& c : cases) {
        restart();
        if (c.shownBefore) {
            ads->onStart();
            host.interstitialReady = true;
            // Twelve ticks bring 120 down to zero. The move is relative because restart() does not
            // set virtual time back.
            advance(120);
            ads->slotSceneShowAd();  // countdown := interval 1
        }
        const S2CAdControll msg = control({AdSetting(2, 1, 1, c.firstInterval)});
        ads->onGetAdsSettings(&msg);
        EXPECT_EQ(ads->getPlace(AdsController::kPlaceSlotScene).countdown, c.countdown) << c.name;
    }
}

TEST_F(AdsControllerTest, ALaterEntryForAPlaceOverridesAnEarlierOne) {
    // The entries are applied in order. The first one's 60 is no shorter than the lobby's first
    // wait, which ends by the tick at 10 s, while the second one's 2 is, so the count-down ends at
    // 2 and the interval and switch are those of the second entry.
    const S2CAdControll msg = control({AdSetting(3, 40, 1, 60), AdSetting(3, 15, 0, 2)});
    ads->onGetAdsSettings(&msg);
    const AdsController::ADStruct& lobby = ads->getPlace(AdsController::kPlaceLobby);
    EXPECT_EQ(lobby.showInterval, 15);
    EXPECT_EQ(lobby.showAds, 0);
    EXPECT_EQ(lobby.countdown, 2.0f);
}

TEST_F(AdsControllerTest, AnAdControlStoredInOneRunIsAppliedByOnStartInTheNext) {
    const S2CAdControll msg = control({AdSetting(1, 25, 0, 3), AdSetting(2, 60, 1, 20)}, 1, 6);
    ads->onGetAdsSettings(&msg);
    EXPECT_EQ(game->getGameSetting().adSettings, msg.toAdControl());
    EXPECT_EQ(game->getGameSetting().isUpdateAdSettings, 1);

    restart();
    // A new controller holds the built-in 120 until onStart() applies the stored control, so the
    // 20 checked below is known to come from there.
    EXPECT_EQ(ads->getPlace(AdsController::kPlaceSlotScene).countdown, 120.0f);
    ads->onStart();
    EXPECT_EQ(ads->getPlace(AdsController::kPlaceForeground).showAds, 0);
    EXPECT_EQ(ads->getPlace(AdsController::kPlaceForeground).showInterval, 25);
    EXPECT_EQ(ads->getPlace(AdsController::kPlaceSlotScene).countdown, 20.0f);
    EXPECT_EQ(ads->getShowLevel(), 6);

    // The slot place now shows after its first tick past 20 s.
    host.interstitialReady = true;
    // The ticks at 10 s and 20 s take the count-down from 20 to 10 and then to 0.
    advanceTo(20.5);
    ads->slotSceneShowAd();
    EXPECT_EQ(host.takeCalls(), (Calls{kIsReady, kInterstitial}));
}

TEST_F(AdsControllerTest, WithoutAStoredControlOnStartKeepsTheBuiltInSettings) {
    ads->onStart();
    EXPECT_EQ(ads->getPlace(AdsController::kPlaceSlotScene).countdown, 120.0f);
    EXPECT_EQ(ads->getShowLevel(), 10);
    // Starting with nothing stored must not write the built-in values back as if the server had
    // sent them.
    EXPECT_EQ(game->getGameSetting().isUpdateAdSettings, 0) << "nothing stored";
}

TEST_F(AdsControllerTest, ANullAdControlChangesNothing) {
    ads->onGetAdsSettings(nullptr);
    EXPECT_EQ(ads->getShowLevel(), 10);
    EXPECT_EQ(game->getGameSetting().isUpdateAdSettings, 0);
}

TEST_F(AdsControllerTest, RewardVideosAreAskedForOnceAMinuteAndShownWhenLoaded) {
    ads->onStart();
    advanceTo(50);
    EXPECT_EQ(host.takeCalls(), Calls{});
    // The step that lands on second 60 already runs the minute timer. Taking the calls clears the
    // record, so the check at 120 sees only the second minute's request.
    advanceTo(60);
    EXPECT_EQ(host.takeCalls(), Calls{"RewardAdsJavaInterface.cacheInterstitial()"});
    advanceTo(120);
    EXPECT_EQ(host.takeCalls(), Calls{"RewardAdsJavaInterface.cacheInterstitial()"});

    // The host answers "IsReady" with a number but treats the reward class's "isReady" like any
    // other call, so interstitialReady has no part here. With no video loaded, the controller asks
    // for the states and requests a new one.
    ads->showRewardAds();  // the recording host answers isReady with nothing loaded
    EXPECT_EQ(host.takeCalls(), (Calls{"RewardAdsJavaInterface.isReady(Android)",
                                       "RewardAdsJavaInterface.getStates()",
                                       "RewardAdsJavaInterface.cacheInterstitial()"}));
}

TEST_F(AdsControllerTest, CachingAsksTheHostForAnInterstitial) {
    // This request needs neither onStart() nor a tick.
    ads->cacheInterstitial();
    EXPECT_EQ(host.takeCalls(), Calls{"AdsController.cacheInterstitial()"});
}

}  // namespace
