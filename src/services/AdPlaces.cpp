// The ad and rating places of the scenes, one function per place, each a call of the ads
// controller (and, on the result scene, the rating prompt) in the order the places ask.
#include "services/AdPlaces.h"

#include "platform/RateHelper.h"
#include "services/AdsController.h"

namespace AdPlaces {

void lobbyEntered() {
    AdsController* ads = AdsController::getInstance();
    ads->enterGameShowAd();
    ads->lobbySceneShowAd();
}

void pauseEntered() {
    AdsController::getInstance()->slotSceneShowAd();
}

void resultEntered() {
    RateHelper::getInstance()->logEvent();
    AdsController::getInstance()->slotSceneShowAd();
}

void pauseLobbyChosen() {
    AdsController::getInstance()->cacheInterstitial();
}

void playEntered() {
    AdsController::getInstance()->cacheInterstitial();
}

}  // namespace AdPlaces
