// Forwards the play scene's effects to the keyed sound player.
#include "puzzle/PuzzleSounds.h"

#include "audio/AudioPlayer.h"

void playPuzzleEffect(const std::string& key) {
    wordsearch::AudioPlayer::getInstance()->playEffectByKey(key);
}
