// What EGL says of the back buffer of the surface current on this thread: how many swaps
// ago it held a frame (EGL_EXT_buffer_age, or 1 for a surface whose swaps preserve it),
// the part a frame will paint (EGL_KHR_partial_update) and a swap that names the part
// that changed (EGL_KHR_swap_buffers_with_damage). The EGL library is looked up at first
// use, not linked: a process without EGL, or with no EGL surface current (a GLX or SDL
// context), gets "unknown" and plain answers, so the frame is drawn whole.
#pragma once

#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

class EglBackBuffer {
public:
    // 1: the back buffer holds the picture of the last swap; n > 1: of n swaps ago; 0:
    // its content is unknown (no EGL surface, no age, a surface new since the last call).
    // A surface whose config allows it is asked to preserve its buffer on swaps, once.
    static int currentAge();
    // Tells EGL the pixels (origin bottom-left) the coming frame paints, where partial
    // update is offered and the age was asked this frame; nothing otherwise.
    static void setRepaintRegion(const std::vector<Rect>& pixels);
    // Swaps the current surface naming the pixels that changed where the display offers
    // a swap with damage, else plainly. False without an EGL surface current.
    static bool swapWithDamage(const std::vector<Rect>& pixels);
};

}  // namespace engine
