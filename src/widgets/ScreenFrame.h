// How the screens sit in a world of any size. Every screen is drawn for the reference
// phone world, 720 x 1280 points (a 9:16 phone), and keeps exactly that layout there. A
// taller world (a tall phone) moves a screen's main block down into the middle of the
// space it has, so it is not hung from the top. A wider world (a square or a
// landscape surface) is as wide as the surface: the screens centre their content in it
// and their backgrounds fill it. Controls take touches over at least kMinimumTouchPoints
// on each side, whatever their picture's size.
#pragma once

#include "engine/base/Geometry.h"

namespace screenframe {

constexpr float kReferenceWidth = 720.0f;
constexpr float kReferenceHeight = 1280.0f;

// 48 dp on a phone: the reference world is 720 points across a phone's 360 dp.
constexpr float kMinimumTouchPoints = 96.0f;
inline engine::Size minimumTouchSize() {
    return engine::Size(kMinimumTouchPoints, kMinimumTouchPoints);
}

// How far down a block laid out for the reference phone (its top and bottom edges) moves
// in a world this tall, within the space from spaceTop down to spaceBottom: in a world
// taller than the reference phone's, to the centre of that space; never up, and not at
// all in a world no taller than the reference phone's.
float blockShift(float worldHeight, float spaceTop, float spaceBottom, float blockTop,
                 float blockBottom);

// The left edge of a column this wide centred in a world this wide.
float centredLeft(float worldWidth, float columnWidth);

}  // namespace screenframe
