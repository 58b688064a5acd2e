// One row of a tracked menu: what it does and the colour layer that is its visual and its
// hit rectangle.
#pragma once

#include "engine/base/MenuHandler.h"

namespace engine {
class LayerColor;
}

struct MenueItem {
    // Called on the owning scene with a null sender when the row is released; a null
    // handler makes the row do nothing.
    engine::MenuHandler handler = nullptr;
    // A child of the scene, which owns it; the record does not.
    engine::LayerColor* node = nullptr;
};
