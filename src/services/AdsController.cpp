// The ads controller: the places' built-in settings, the 10-second tick, the rule that
// lets a place show, the server's ad control and the reward-video path.
#include "services/AdsController.h"

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/Log.h"
#include "platform/AdsInterface.h"
#include "platform/RewardAdsInterface.h"
#include "services/HostActivities.h"
#include "services/PopupMan.h"
#include "services/S2CAdControll.h"
#include "storage/Game.h"

#include <algorithm>

namespace {

constexpr const char* kTag = "AdsController";
constexpr const char* kLongUpdateKey = "AdsController::longUpdate";
constexpr const char* kUpdateKey = "AdsController::update";

// The pop-up that shows each of places 1-3; 0 for a place that posts none.
PopupType popupOfPlace(int place) {
    // kPopupDailyLogin doubles as the "no pop-up" answer, which showAdAtPlace tests for. Place 0
    // ends there too, as enterGameShowAd posts its pop-up itself.
    switch (place) {
        case AdsController::kPlaceForeground:
            return kPopupForegroundAd;
        case AdsController::kPlaceSlotScene:
            return kPopupGameSceneAd;
        case AdsController::kPlaceLobby:
            return kPopupLobbyAd;
        default:
            return kPopupDailyLogin;
    }
}

// longUpdate counts this timer down whether or not ready is set, so starting as ready does not
// hold it back: with 10-second ticks 60 reaches 0 on the sixth, and the timer's first video
// request goes out then.
AdsController::ADStruct rewardTimerAtStart() {
    AdsController::ADStruct timer(1, 60, 60);
    timer.ready = true;
    return timer;
}

engine::Scheduler* scheduler() {
    return engine::Director::getInstance()->getScheduler();
}

}  // namespace

AdsController* AdsController::getInstance() {
    // Created on first use and never deleted, so the destructor, which needs the Director's
    // scheduler, does not run for this instance at program exit.
    static AdsController* const instance = new AdsController(nullptr, nullptr);
    return instance;
}

AdsController::AdsController(PopupMan* popups, Game* game)
    : places_{ADStruct(1, 0, 0), ADStruct(1, 5, 5), ADStruct(1, 1, 120), ADStruct(1, 5, 5)},
      rewardTimer_(rewardTimerAtStart()),
      popups_(popups),
      game_(game) {
    for (PopupType type :
         {kPopupGameSceneAd, kPopupLobbyAd, kPopupForegroundAd, kPopupEnterGameAd}) {
        this->popups()->setPresenter(type, this);
    }
}

AdsController::~AdsController() {
    scheduler()->unscheduleAllForTarget(this);
    popups()->removePresenter(this);
}

void AdsController::presentPopup(PopupType type) {
    switch (type) {
        case kPopupGameSceneAd:
        case kPopupLobbyAd:
        case kPopupForegroundAd:
            showCommonAd();
            break;
        case kPopupEnterGameAd:
            showEnterGameAd();
            break;
        default:
            break;
    }
}

PopupMan* AdsController::popups() const {
    return popups_ ? popups_ : PopupMan::getInstance();
}

Game* AdsController::game() const {
    return game_ ? game_ : Game::getInstance();
}

void AdsController::onStart() {
    if (started_) return;
    scheduler()->schedule([this](float dt) { longUpdate(dt); }, this, kTickSeconds,
                          engine::kRepeatForever, 0.0f, /*paused=*/false, kLongUpdateKey);
    started_ = true;
    const GameSetting setting = game()->getGameSetting();
    const S2CAdControll stored(setting.adSettings);
    if (setting.isUpdateAdSettings != 0) onGetAdsSettings(&stored);
}

void AdsController::onGetAdsSettings(const S2CAdControll* msg) {
    if (!msg) {
        ENGINE_LOGW(kTag, "onGetAdsSettings: no ad control given");
        return;
    }
    showAds_ = msg->showAds;
    showLevel_ = msg->showLevel;
    // What is kept is what was applied: a refused entry is not applied again at the next
    // launch either.
    S2CAdControll kept = *msg;
    kept.adSettings.clear();
    for (const AdSetting& setting : msg->adSettings) {
        if (!applyAdSetting(setting)) continue;
        kept.adSettings.push_back(setting);
    }
    game()->setAdSetting(kept.toAdControl());
}

bool AdsController::applyAdSetting(const AdSetting& setting) {
    if (!setting.has(AdSetting::kPlaceId) || setting.placeId < 0 ||
        setting.placeId >= kPlaceCount) {
        return false;
    }
    // Times the place cannot keep to refuse the entry, and the place keeps what it had: a
    // negative wait would make it ready at every tick.
    const bool negativeTime =
        (setting.has(AdSetting::kShowInterval) && setting.showInterval < 0) ||
        (setting.has(AdSetting::kShowFirstInterval) && setting.showFirstInterval < 0);
    if (setting.malformed != 0 || negativeTime) {
        ENGINE_LOGW(kTag, "ad setting for place %d refused: %s", setting.placeId,
                    negativeTime ? "a negative interval" : "a field that is not a number");
        return false;
    }
    ADStruct& place = places_[setting.placeId];
    // A field the entry leaves out keeps the place's value.
    if (setting.has(AdSetting::kShowAds)) place.showAds = setting.showAds;
    if (setting.has(AdSetting::kShowInterval)) {
        place.showInterval = std::min(setting.showInterval, kMaxIntervalSeconds);
    }
    if (setting.has(AdSetting::kShowFirstInterval)) {
        const float first =
            static_cast<float>(std::min(setting.showFirstInterval, kMaxIntervalSeconds));
        // The first wait only ever gets shorter, and only before the place has shown.
        if (place.countdown > first && place.firstPending) place.countdown = first;
    }
    return true;
}

void AdsController::enterGameShowAd() {
    ADStruct& place = places_[kPlaceEnterGame];
    // Neither ready nor the host is asked; firstPending alone limits this to one showing per
    // launch. While the place is disabled the flag is left set, so a later call can still show the
    // ad.
    if (!shouldShowAds() || place.showAds <= 0 || !place.firstPending) return;
    place.firstPending = false;
    place.ready = false;
    popups()->popup(kPopupEnterGameAd, kPopupPriorityImmediate);
}

void AdsController::enterForeShowAd() {
    showAdAtPlace(kPlaceForeground);
}

void AdsController::slotSceneShowAd() {
    showAdAtPlace(kPlaceSlotScene);
}

void AdsController::lobbySceneShowAd() {
    showAdAtPlace(kPlaceLobby);
}

void AdsController::showAdAtPlace(int place) {
    if (place < 0 || place >= kPlaceCount) return;
    ADStruct& state = places_[place];
    if (!shouldShowAds() || state.showAds <= 0) return;
    // The host is asked only once the place's own wait is over.
    if (!state.ready || !AdsInterface::isReady()) return;
    const PopupType popup = popupOfPlace(place);
    if (popup != kPopupDailyLogin) popups()->popup(popup, kPopupPriorityImmediate);
    // The wait restarts when the pop-up is posted, not when the ad is seen. A refused call returns
    // above and changes nothing, so the place keeps its turn.
    state.ready = false;
    state.firstPending = false;
    state.countdown = static_cast<float>(state.showInterval);
}

void AdsController::showCommonAd() {
    // The ad is an activity over the game: the pause and resume it brings are not a trip
    // to the background.
    HostActivities::willOpen();
    AdsInterface::showInterstitial();
}

void AdsController::showEnterGameAd() {
    HostActivities::willOpen();
    AdsInterface::showDirectly();
}

void AdsController::cacheInterstitial() {
    if (shouldShowAds()) AdsInterface::cacheInterstitial();
}

void AdsController::cacheRewardAds() {
    RewardAdsInterface::cacheInterstitial();
}

void AdsController::showRewardAds() {
    if (RewardAdsInterface::isReady()) {
        HostActivities::willOpen();
        RewardAdsInterface::showInterstitial();
        scheduler()->schedule([this](float dt) { update(dt); }, this, 1.0f,
                              /*paused=*/false, kUpdateKey);
    } else {
        // A notice could say whether a video is loading; this game shows none.
        RewardAdsInterface::getStates();
    }
    RewardAdsInterface::cacheInterstitial();
}

void AdsController::longUpdate(float dt) {
    for (ADStruct& place : places_) {
        // A ready place stops counting and keeps its turn until a showing clears ready. The
        // lobby's 5 minus a 10-second tick gives -5, so it becomes ready and the count-down goes
        // back to 5; the overshoot is not carried over.
        if (!place.ready) place.countdown -= dt;
        if (place.countdown <= 0.0f) {
            place.ready = true;
            place.countdown = static_cast<float>(place.showInterval);
        }
    }
    rewardTimer_.countdown -= dt;
    if (rewardTimer_.countdown <= 0.0f) {
        rewardTimer_.ready = true;
        rewardTimer_.countdown = static_cast<float>(rewardTimer_.showInterval);
        cacheRewardAds();
    }
}

void AdsController::update(float) {}
