// The places in the menu scenes and the play scene where the game asks for an ad or
// records a use for the rating prompt. Each scene calls exactly one of these where the
// place is reached, so what happens at a place is decided here and nowhere else.
#pragma once

namespace AdPlaces {

// The lobby has finished its entry: the game-entry ad, then the lobby's own place.
void lobbyEntered();
// The pause scene has finished its entry: the slot-scene place.
void pauseEntered();
// The result scene has finished its entry: a rating-prompt use, then the slot-scene place.
void resultEntered();
// "Lobby" was chosen on the pause scene: an interstitial is loaded before the lobby takes
// the paused game's place.
void pauseLobbyChosen();
// The play scene has finished its entry: an interstitial is loaded for the scenes after it.
void playEntered();

}  // namespace AdPlaces
