// The size of the world the screens are laid out in, chosen from the host's surface.
//
// The rule: the world is always kWorldWidth (720) points wide. Its height follows the
// surface's aspect (720 x 720 * height / width) when that is at least as tall as the
// tallest screen's content, the hard play scene: title bar, selection band, a 720-point
// grid and its rows of words. On a surface wider than that (a square tablet, a folding
// phone opened, any landscape window) the world keeps exactly that minimum height and is
// fitted to the surface by height, centred, with plain side bands of the clear colour.
// Either way the world is scaled uniformly, so every screen is whole on every surface.
#pragma once

#include "engine/base/Geometry.h"

constexpr float kWorldWidth = 720.0f;

// The height in points the tallest screen needs in a world kWorldWidth wide.
float tallestScreenHeight();

// The design size for a surface of this many pixels; (0, 0) for an empty surface.
engine::Size chooseDesignSize(float surfaceWidth, float surfaceHeight);
