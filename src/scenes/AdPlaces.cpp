// The ad and rating places of the scenes, one function per place. The game has no ads
// controller or rating prompt yet, so every place does nothing; the calls they will make
// are named in AdPlaces.h.
#include "scenes/AdPlaces.h"

namespace AdPlaces {

void lobbyEntered() {}
void pauseEntered() {}
void resultEntered() {}
void pauseLobbyChosen() {}
void playEntered() {}

}  // namespace AdPlaces
