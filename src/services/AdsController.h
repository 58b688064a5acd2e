// Decides when a full-screen interstitial may appear. The game has four ad places, each
// with an on/off setting, a minimum interval between two showings and a count-down that
// must run out first; a 10-second tick counts them down. A place allowed to show posts
// an immediate pop-up to the pop-up queue; the controller is the queue's presenter of
// the ad pop-ups (through the queue's presenter interface), so the queue's release calls
// showCommonAd or showEnterGameAd here, which call the host through AdsInterface. The places' settings
// are built in until the server's ad control arrives (onGetAdsSettings), which is
// stored in the player settings and applied again by onStart in later runs. A reward
// timer asks the host for a reward video once a minute. Main thread only.
#pragma once

#include "engine/base/Ref.h"
#include "services/PopupMan.h"

#include <cstdint>
#include <vector>

class Game;
class AdSetting;
class S2CAdControll;

class AdsController : public engine::Ref, public PopupPresenter {
public:
    // The live state of one place.
    struct ADStruct {
        int32_t showAds = 1;       // greater than 0: enabled
        int32_t showInterval = 0;  // seconds to wait after a showing
        float countdown = 0.0f;    // seconds still to wait
        bool ready = false;        // the count-down has run out
        bool firstPending = true;  // no showing yet since launch

        ADStruct() = default;
        ADStruct(int32_t show, int32_t interval, int32_t firstCountdown)
            : showAds(show),
              showInterval(interval),
              countdown(static_cast<float>(firstCountdown)) {}
    };

    enum Place : int {
        kPlaceEnterGame = 0,  // the first lobby entry: the direct ad
        kPlaceForeground = 1,
        kPlaceSlotScene = 2,  // pause and result scenes
        kPlaceLobby = 3,
        kPlaceCount = 4,
    };
    // Seconds between two ticks of the count-downs.
    static constexpr float kTickSeconds = 10.0f;
    // The longest interval or first wait a server may set: a day. A longer one (a wrapped
    // or mistyped value) would keep the place from ever showing again.
    static constexpr int32_t kMaxIntervalSeconds = 24 * 60 * 60;

    // The process-wide controller, on the process-wide pop-up queue and player settings.
    static AdsController* getInstance();

    // A controller on the given queue and settings holder (not owned; null: the
    // process-wide ones; the queue must outlive the controller). It registers itself as
    // the queue's presenter of the ad pop-ups at once, and leaves it when destroyed.
    AdsController(PopupMan* popups, Game* game);
    ~AdsController() override;

    // The queue's release of an ad pop-up: an interstitial (types 5-7) or the direct ad
    // (type 8); other types show nothing.
    void presentPopup(PopupType type) override;

    // Starts the tick and applies the ad control stored in the player settings; once.
    void onStart();
    // Applies the server's ad control and stores a copy in the player settings. A null
    // message is refused with a log line. Of each entry only the fields it gives change
    // the place; an entry with a negative interval or first wait, or with something other
    // than a number in a field, is refused whole (logged, not stored) and the place keeps
    // its values; intervals and first waits are held to a day at most.
    void onGetAdsSettings(const S2CAdControll* msg);

    void enterGameShowAd();   // place 0: the first lobby entry of the launch
    void enterForeShowAd();   // place 1: back from the background
    void slotSceneShowAd();   // place 2: pause and result scenes
    void lobbySceneShowAd();  // place 3: every lobby entry
    // The common rule of places 1-3; other places post nothing.
    void showAdAtPlace(int place);

    // What the pop-up queue calls: an interstitial (types 5-7), the direct ad (type 8).
    void showCommonAd();
    void showEnterGameAd();
    // Asks the host to load an interstitial in advance.
    void cacheInterstitial();
    void cacheRewardAds();
    // Shows a reward video if one is loaded, then asks for the next one.
    void showRewardAds();
    void getRewardAdsStates() {}
    // Every showing and caching path asks this first; always true.
    bool shouldShowAds() const { return true; }

    // The tick: counts the places and the reward timer down by dt seconds.
    void longUpdate(float dt);
    // Scheduled while a reward video shows; does nothing.
    virtual void update(float dt);

    const ADStruct& getPlace(int place) const { return places_.at(place); }
    const ADStruct& getRewardTimer() const { return rewardTimer_; }
    bool isStarted() const { return started_; }
    int32_t getShowAds() const { return showAds_; }
    int32_t getShowLevel() const { return showLevel_; }

private:
    // Applies one entry to its place; false when the entry is refused or names no place.
    bool applyAdSetting(const AdSetting& setting);
    PopupMan* popups() const;
    Game* game() const;

    std::vector<ADStruct> places_;
    ADStruct rewardTimer_;
    bool started_ = false;
    int32_t showAds_ = 1;
    int32_t showLevel_ = 10;
    PopupMan* popups_;  // not owned
    Game* game_;        // not owned
};
