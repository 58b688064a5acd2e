// Fills the scene table of SceneFlow with the game's scenes, so each scene can lead to
// the next without knowing its class.
#pragma once

// Also fills the back key table (installBackSteps).
void installGameScenes();
// Fills SceneFlow's back key table with each screen's back step.
void installBackSteps();
