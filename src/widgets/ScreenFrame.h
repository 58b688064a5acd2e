// How the screens sit in a world of any size, by one rule at every aspect. A screen is a
// few blocks (a title, a group of choices, a list of rows) that share out the height
// they have: equal space above the first, between each two and under the last, so a
// taller world spreads them and no screen hangs from the top with the bottom left
// empty. A world wide enough (a landscape phone or tablet) takes two columns: the
// screen's headings on the left, its choices on the right, each column sharing out the
// height by itself. Backgrounds fill the whole world. Controls take touches over at
// least kMinimumTouchPoints on each side, whatever their picture's size.
#pragma once

#include <vector>

#include "engine/base/Geometry.h"

namespace screenframe {

// The reference phone's world, 720 x 1280 points (a 9:16 phone).
constexpr float kReferenceWidth = 720.0f;
constexpr float kReferenceHeight = 1280.0f;

// 48 dp on a phone: a phone's world is 720 points across its 360 dp, and a landscape
// world is chosen no taller than twice the surface's height in dp.
constexpr float kMinimumTouchPoints = 96.0f;
inline engine::Size minimumTouchSize() {
    return engine::Size(kMinimumTouchPoints, kMinimumTouchPoints);
}

// The least space kept between blocks, and between a block and the space's edges, when
// the blocks hardly fit.
constexpr float kLeastGap = 12.0f;

// The top edge of each block, from their heights (top block first), sharing out the
// space from spaceTop down to spaceBottom in equal gaps; never less than kLeastGap
// apart, so blocks that do not fit run past spaceBottom rather than into each other.
std::vector<float> shareHeight(float spaceTop, float spaceBottom,
                               const std::vector<float>& heights);

// Whether a world this size lays its menus out in two columns: one wider than tall by
// a quarter or more (a landscape phone or tablet, not a square one), where a single
// column would leave both sides empty and a short world could not hold the taller menus.
bool hasTwoColumns(const engine::Size& world);

// The left edge of a column this wide centred in a world this wide.
float centredLeft(float worldWidth, float columnWidth);

}  // namespace screenframe
