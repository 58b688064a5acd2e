// The size of the world the screens are laid out in, chosen from the host's surface.
//
// The rule: the world has the surface's own shape, so it fills the surface with nothing
// beside it, and is at least kWorldWidth (720) points wide and at least as tall as the
// tallest screen's content, the hard play scene standing: title bar, selection band, a
// 720-point grid and its rows of words. A phone gets a world 720 points wide and as tall
// as its aspect makes it; a surface wider than that (a square tablet, a folding phone
// opened, any landscape window) gets a world exactly that minimum height and wider than
// 720, in which the screens centre their content and spread their backgrounds
// (widgets/ScreenFrame.h). The world is scaled uniformly onto the surface.
#pragma once

#include "engine/base/Geometry.h"

constexpr float kWorldWidth = 720.0f;

// The height in points the tallest screen needs in a world kWorldWidth wide.
float tallestScreenHeight();

// The design size for a surface of this many pixels; (0, 0) for an empty surface.
engine::Size chooseDesignSize(float surfaceWidth, float surfaceHeight);
