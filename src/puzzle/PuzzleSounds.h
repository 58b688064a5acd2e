// The play scene's way to the keyed sound player. It lives in its own file because the
// sound player sits in the wordsearch namespace, which cannot share a translation unit
// with the grid generator's class of the same name.
#pragma once

#include <string>

// Plays the effect the sound table holds for key, once; an unknown key plays nothing.
void playPuzzleEffect(const std::string& key);
