// The size of the world the screens are laid out in, chosen from the host's surface.
//
// The rule: the world has the surface's own shape, so it fills the surface with nothing
// beside it, and is at least kWorldWidth (720) points wide and at least as tall as the
// tallest screen's content, the hard play scene standing: title bar, selection band, a
// 720-point grid and its rows of words. A phone gets a world 720 points wide and as tall
// as its aspect makes it; a surface wider than that (a square tablet, a folding phone
// opened, any landscape window) gets a world that minimum height and wider than 720.
//
// A landscape surface whose density is known is not given a world taller than twice
// its height in dp, so a point is never less than half a dp and the 96-point touch
// areas stay 48 dp (a landscape phone: 360 dp tall, a world 720 points tall; its screens
// lay themselves out for that height). The world is scaled uniformly onto the surface.
#pragma once

#include "engine/base/Geometry.h"

constexpr float kWorldWidth = 720.0f;

// The height in points the tallest screen needs in a world kWorldWidth wide.
float tallestScreenHeight();

// The design size for a surface of this many pixels at this density (dots per inch;
// 0 when unknown, which never shortens the world); (0, 0) for an empty surface.
engine::Size chooseDesignSize(float surfaceWidth, float surfaceHeight, int dotsPerInch);

// The same at the density the host reports (HostBridge::getDPI).
engine::Size chooseDesignSize(float surfaceWidth, float surfaceHeight);
