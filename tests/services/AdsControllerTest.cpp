// The ads controller on virtual time, with its own pop-up queue and player settings on a
// real database: when each place may show, how the server's ad control changes the
// places, that it is kept for the next run, and the reward-video path.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "AdsFixture.h"
#include "base/JsonStream.h"
#include "base/JsonText.h"
#include "services/AdsController.h"
#include "services/PopupMan.h"
#include "services/S2CAdControll.h"
#include "storage/DBController.h"
#include "storage/Game.h"
#include "support/TempDir.h"

namespace {

using Calls = std::vector<std::string>;

// The expected calls are spelled the way describe() in the fixture writes them: class without
// package, method, then the arguments in brackets. A change to that format breaks these
// comparisons.
constexpr const char* kIsReady = "AdsController.IsReady(Android)";
constexpr const char* kInterstitial = "AdsController.showInterstitial()";
constexpr const char* kDirect = "AdsController.showDirectly()";

// The floats are compared exactly on purpose, since the question is whether a place was left
// untouched and not whether it is close.
bool sameState(const AdsController::ADStruct& a, const AdsController::ADStruct& b) {
    return a.showAds == b.showAds && a.showInterval == b.showInterval &&
           a.countdown == b.countdown && a.ready == b.ready && a.firstPending == b.firstPending;
}

// Builds a message in which each entry has its four values, unlike decodedControl(), which can
// leave fields out. The AdSetting arguments are place, interval, show switch and first wait, in
// that order.
S2CAdControll control(std::vector<AdSetting> settings, int32_t showAds = 1, int32_t showLevel = 3) {
    S2CAdControll msg;
    msg.adSettings = std::move(settings);
    msg.showAds = showAds;
    msg.showLevel = showLevel;
    return msg;
}

class AdsControllerTest : public adstest::VirtualTimeTest {
protected:
    // The base goes first, so that the reset scheduler, the virtual clock and the recording host
    // are in place before restart() builds a controller on them.
    void SetUp() override {
        VirtualTimeTest::SetUp();
        restart();
    }
    void TearDown() override {
        // The controller was given raw pointers to the queue and the game, so it is let go first.
        // The database and game stay until the next restart() or the end of the fixture.
        ads.reset();
        popups.reset();
        VirtualTimeTest::TearDown();
    }

    // A new run of the game: a fresh queue, settings read from the database, controller.
    void restart() {
        // Objects go in the reverse order of their dependence, so that none is left pointing at a
        // deleted one. The same database file is opened again, so stored settings survive, and
        // virtual time is not set back: code after a restart should count with advance() and not
        // assume second 0.
        ads.reset();
        popups.reset();
        game.reset();
        db = std::make_unique<DBController>(dir / "data.db", "device-1");
        game = std::make_unique<Game>(db.get());
        game->getGameDataFromDB();
        popups = std::make_unique<PopupMan>(PopupMan::PopupManScheduler::create());
        ads = engine::RefPtr<AdsController>(new AdsController(popups.get(), game.get()));
        ads->release();  // the RefPtr holds the only reference
    }

    // The order of these members matters. They are destroyed from the last to the first, so the
    // database is closed before its directory goes.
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
    // Count-downs move only on 10-second ticks. At 9.5 s none has happened, so the place is not
    // ready and the host is not asked; at 10.5 s one tick has used up the lobby's first wait of 5
    // s.
    const Case cases[] = {
        {"inside the first 10 s: the host is not even asked", 9.5, true, {}},
        {"after the first tick, nothing loaded", 10.5, false, {kIsReady}},
        {"after the first tick, one loaded", 10.5, true, {kIsReady, kInterstitial}},
    };
    for (const Case& c : cases) {
        // Running the fixture's own steps again puts virtual time back to 0 for each case, which
        // restart() alone would not do.
        TearDown();
        SetUp();
        ads->onStart();
        host.interstitialReady = c.hostReady;
        advanceTo(c.entryAt);
        ads->lobbySceneShowAd();
        EXPECT_EQ(host.takeCalls(), c.calls) << c.name;
    }
}

// A request that finds nothing loaded leaves the place ready and starts no new count-down, so the
// next request asks again at once. No time passes between the three requests here.
TEST_F(AdsControllerTest, APlaceThatCouldNotShowRetriesAtEveryRequest) {
    ads->onStart();
    advanceTo(10.5);
    ads->lobbySceneShowAd();
    ads->lobbySceneShowAd();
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
    EXPECT_EQ(lobby.countdown, 5.0f);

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
    // The slot scene's 120 s take twelve ticks; the other two places are ready after one.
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
        // The prefix leaves out the reward-video calls made at 60 s and 120 s, which the slot
        // scene case passes through. Taking also clears those filtered out.
        EXPECT_EQ(host.takeCalls("AdsController."), Calls{}) << c.name;
        advanceTo(c.readyAt + 0.5);
        ((*ads).*c.ask)();
        EXPECT_EQ(host.takeCalls("AdsController."), (Calls{kIsReady, kInterstitial})) << c.name;
    }
}

TEST_F(AdsControllerTest, NoTimerRunsBeforeOnStartAndOnStartSchedulesOnce) {
    // 30 s would hold three ticks, enough to make the lobby ready if the constructor had started
    // the timer.
    advanceTo(30);
    EXPECT_FALSE(ads->getPlace(AdsController::kPlaceLobby).ready);
    ads->onStart();
    ads->onStart();
    // One tick takes 120 down to 110. A second timer from the repeated onStart() would give 100.
    advance(10);
    EXPECT_EQ(ads->getPlace(AdsController::kPlaceSlotScene).countdown, 110.0f)
        << "one 10-second tick, not two";
}

TEST_F(AdsControllerTest, TheDirectAdShowsOnceAtTheFirstLobbyEntryUnlessSwitchedOff) {
    ads->enterGameShowAd();
    ads->enterGameShowAd();
    EXPECT_EQ(host.takeCalls(), Calls{kDirect}) << "before onStart, without asking the host";

    restart();
    // Place 0 is the game entry. Being switched off does not use up its one showing, so
    // firstPending stays true afterwards.
    const S2CAdControll off = control({AdSetting(0, 0, 0, 0)});
    ads->onGetAdsSettings(&off);
    ads->enterGameShowAd();
    EXPECT_EQ(host.takeCalls(), Calls{}) << "place 0 with showAds 0";
    EXPECT_TRUE(ads->getPlace(AdsController::kPlaceEnterGame).firstPending);
}

TEST_F(AdsControllerTest, PlaceIdsOutsideZeroToThreeChangeNoPlace) {
    for (int32_t placeId : {4, -1, 1000}) {
        restart();
        std::vector<AdsController::ADStruct> before;
        // Snapshots are taken from a fresh controller for each id, so a change can only come from
        // the message that follows.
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

// A first wait is taken only if it is below the current count-down and the place has not yet
// shown: 30 replaces 120, while 500 and 120 leave it alone.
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
        {"negative is refused", -3, false, 120.0f},
        {"after a showing it is ignored", 0, true, 1.0f},
    };
    for (const Case& c : cases) {
        restart();
        // Twelve ticks make the slot scene ready, and its showing sets the count-down to 1. The
        // message's first wait of 0 would be shorter still, but it no longer applies.
        if (c.shownBefore) {
            ads->onStart();
            host.interstitialReady = true;
            advance(120);
            ads->slotSceneShowAd();  // countdown := interval 1
        }
        const S2CAdControll msg = control({AdSetting(2, 1, 1, c.firstInterval)});
        ads->onGetAdsSettings(&msg);
        EXPECT_EQ(ads->getPlace(AdsController::kPlaceSlotScene).countdown, c.countdown) << c.name;
    }
}

// Entries are applied in order. The first wait of 60 is longer than the lobby's 5 and is ignored,
// then 2 is shorter and is taken; interval and switch simply end at the later values, 15 and 0.
TEST_F(AdsControllerTest, ALaterEntryForAPlaceOverridesAnEarlierOne) {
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
    // Still the built-in 120 after the restart: the constructor does not apply the stored control,
    // onStart() does, and the wait then drops to 20.
    EXPECT_EQ(ads->getPlace(AdsController::kPlaceSlotScene).countdown, 120.0f);
    ads->onStart();
    EXPECT_EQ(ads->getPlace(AdsController::kPlaceForeground).showAds, 0);
    EXPECT_EQ(ads->getPlace(AdsController::kPlaceForeground).showInterval, 25);
    EXPECT_EQ(ads->getPlace(AdsController::kPlaceSlotScene).countdown, 20.0f);
    EXPECT_EQ(ads->getShowLevel(), 6);

    // The slot place now shows after its first tick past 20 s.
    host.interstitialReady = true;
    advanceTo(20.5);
    ads->slotSceneShowAd();
    EXPECT_EQ(host.takeCalls(), (Calls{kIsReady, kInterstitial}));
}

TEST_F(AdsControllerTest, WithoutAStoredControlOnStartKeepsTheBuiltInSettings) {
    ads->onStart();
    EXPECT_EQ(ads->getPlace(AdsController::kPlaceSlotScene).countdown, 120.0f);
    EXPECT_EQ(ads->getShowLevel(), 10);
    EXPECT_EQ(game->getGameSetting().isUpdateAdSettings, 0) << "nothing stored";
}

TEST_F(AdsControllerTest, ANullAdControlChangesNothing) {
    ads->onGetAdsSettings(nullptr);
    EXPECT_EQ(ads->getShowLevel(), 10);
    EXPECT_EQ(game->getGameSetting().isUpdateAdSettings, 0);
}

// The reward timer runs apart from the places: one cache request at each full minute after
// onStart(). The 10-second ticks add no calls, because a place asks the host only when a showing
// is requested.
TEST_F(AdsControllerTest, RewardVideosAreAskedForOnceAMinuteAndShownWhenLoaded) {
    ads->onStart();
    advanceTo(50);
    EXPECT_EQ(host.takeCalls(), Calls{});
    advanceTo(60);
    EXPECT_EQ(host.takeCalls(), Calls{"RewardAdsJavaInterface.cacheInterstitial()"});
    advanceTo(120);
    EXPECT_EQ(host.takeCalls(), Calls{"RewardAdsJavaInterface.cacheInterstitial()"});

    // The host's interstitialReady switch answers the method named "IsReady"; the reward call is
    // "isReady" with a small i and gets the plain answer. Not being loaded leads on to the state
    // query and a new cache request.
    ads->showRewardAds();  // the recording host answers isReady with nothing loaded
    EXPECT_EQ(host.takeCalls(), (Calls{"RewardAdsJavaInterface.isReady(Android)",
                                       "RewardAdsJavaInterface.getStates()",
                                       "RewardAdsJavaInterface.cacheInterstitial()"}));
}

TEST_F(AdsControllerTest, CachingAsksTheHostForAnInterstitial) {
    ads->cacheInterstitial();
    EXPECT_EQ(host.takeCalls(), Calls{"AdsController.cacheInterstitial()"});
}

// An ad-control message decoded from a JSON value as it arrives from a server.
S2CAdControll decodedControl(const Json::Value& entry) {
    // Going through decode() keeps the difference between a missing, a null and a wrongly typed
    // field, which a directly built AdSetting cannot express.
    Json::Value root;
    root["type"] = 27;
    root["adSettings"].append(entry);
    root["showAds"] = 1;
    root["showLevel"] = 3;
    S2CAdControll msg;
    msg.decode(JsonStream(root));
    return msg;
}

// EXPECT_TRUE is used because ASSERT_TRUE cannot return from a function with a result. A text that
// fails to parse is reported and the test goes on.
Json::Value entryOf(const std::string& text) {
    Json::Value entry;
    EXPECT_TRUE(parseJsonText(text, entry)) << text;
    return entry;
}

// A negative or wrongly typed value refuses the whole entry, so its other fields are dropped too,
// as does a missing place. A null counts as missing and leaves the field alone, a huge interval is
// cut to kMaxIntervalSeconds, and fractions are cut off: 7.9 becomes 7.
TEST_F(AdsControllerTest, AdControlValuesAreHeldToSense) {
    // The lobby place (3) starts at show 1, interval 5, first wait 5 s.
    struct Case {
        const char* name;
        Json::Value entry;
        int32_t showAds, showInterval;
        float countdown;
        bool kept;  // stored for the next launch
    };
    // JSON text has no way to write a not-a-number, so it is put into the parsed value afterwards.
    Json::Value notANumber = entryOf(R"({"placeId": 3, "showAds": 1, "showFirstInterval": 2})");
    notANumber["showInterval"] = std::nan("");
    const Case cases[] = {
        {"sensible", entryOf(R"({"placeId": 3, "showInterval": 40, "showAds": 0,
                                 "showFirstInterval": 2})"),
         0, 40, 2.0f, true},
        {"negative interval", entryOf(R"({"placeId": 3, "showInterval": -5, "showAds": 1,
                                          "showFirstInterval": 2})"),
         1, 5, 5.0f, false},
        {"negative first wait", entryOf(R"({"placeId": 3, "showInterval": 9, "showAds": 1,
                                            "showFirstInterval": -1})"),
         1, 5, 5.0f, false},
        {"huge interval", entryOf(R"({"placeId": 3, "showInterval": 2147483647, "showAds": 1,
                                      "showFirstInterval": 1e12})"),
         1, AdsController::kMaxIntervalSeconds, 5.0f, true},
        {"not a number", notANumber, 1, 5, 5.0f, false},
        {"a string", entryOf(R"({"placeId": 3, "showInterval": "5", "showAds": 0})"), 1, 5, 5.0f,
         false},
        {"a boolean", entryOf(R"({"placeId": 3, "showInterval": true, "showAds": 0})"), 1, 5, 5.0f,
         false},
        {"only the place", entryOf(R"({"placeId": 3})"), 1, 5, 5.0f, true},
        {"only switched off", entryOf(R"({"placeId": 3, "showAds": 0})"), 0, 5, 5.0f, true},
        {"a real number",
         entryOf(R"({"placeId": 3, "showInterval": 7.9, "showFirstInterval": 3.5})"), 1, 7, 3.0f,
         true},
        {"null fields", entryOf(R"({"placeId": 3, "showInterval": null, "showAds": 0})"), 0, 5,
         5.0f, true},
        {"no place", entryOf(R"({"showInterval": 9, "showAds": 0})"), 1, 5, 5.0f, false},
    };
    for (const Case& c : cases) {
        restart();
        const S2CAdControll msg = decodedControl(c.entry);
        ads->onGetAdsSettings(&msg);
        const AdsController::ADStruct& lobby = ads->getPlace(AdsController::kPlaceLobby);
        EXPECT_EQ(lobby.showAds, c.showAds) << c.name;
        EXPECT_EQ(lobby.showInterval, c.showInterval) << c.name;
        EXPECT_EQ(lobby.countdown, c.countdown) << c.name;
        // The database is shared by the cases, so a refused entry must also replace what was
        // stored before: "sensible" keeps one entry, and "negative interval" right after it has to
        // leave none.
        EXPECT_EQ(game->getGameSetting().adSettings.adSettings.size(), c.kept ? 1u : 0u) << c.name;

        // What the place does after: shown once, it waits its interval (at most a day)
        // and is then ready again, never at every tick and never never.
        ads->onStart();
        host.interstitialReady = true;
        // The count-down is at most 5 here, so a single tick makes the lobby ready. The calls
        // recorded up to then are dropped.
        advance(10);
        host.takeCalls();
        ads->lobbySceneShowAd();
        const bool shows = c.showAds > 0;
        EXPECT_EQ(host.takeCalls(kInterstitial).size(), shows ? 1u : 0u) << c.name;
        if (!shows) continue;
        advance(10);
        ads->lobbySceneShowAd();
        // One more tick takes off 10, enough for the intervals 5 and 7 but not for the longest
        // one, which stays silent until the long advance below.
        EXPECT_EQ(host.takeCalls(kInterstitial).size(), c.showInterval < 10 ? 1u : 0u) << c.name;
        advance(AdsController::kMaxIntervalSeconds);
        ads->lobbySceneShowAd();
        EXPECT_EQ(host.takeCalls(kInterstitial).size(), 1u) << c.name;
    }
}

// Kept and applied again at the next launch: only the fields an entry gave.
TEST_F(AdsControllerTest, AStoredEntryWithMissingFieldsStillLeavesThemAlone) {
    // Only the switch is given. Interval 1 and wait 120 are the built-in values, so zeros stored
    // in place of the missing fields would show up after the restart.
    const S2CAdControll msg = decodedControl(entryOf(R"({"placeId": 2, "showAds": 0})"));
    ads->onGetAdsSettings(&msg);
    restart();
    ads->onStart();
    const AdsController::ADStruct& slot = ads->getPlace(AdsController::kPlaceSlotScene);
    EXPECT_EQ(slot.showAds, 0);
    EXPECT_EQ(slot.showInterval, 1);
    EXPECT_EQ(slot.countdown, 120.0f);
}

}  // namespace
