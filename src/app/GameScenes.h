// Fills the scene table of SceneFlow with the game's scenes, so each scene can lead to
// the next without knowing its class.
#pragma once

void installGameScenes();
