// The frame list of an animation and its timing.
#include "engine/scene/Animation.h"

#include <algorithm>

#include "engine/scene/SpriteFrame.h"

namespace engine {

// Fills the frame list and timing once at creation, clamping the inputs there so that getDuration
// can multiply them unchecked.
Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit, unsigned loops) {
    return createAutoreleased<Animation>(&Animation::initWithSpriteFrames, frames, delayPerUnit,
                                         loops);
}

bool Animation::initWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                     unsigned loops) {
    for (SpriteFrame* frame : frames) {
        if (frame) frames_.emplace_back(frame);
    }
    // A negative delay becomes 0 here, and zero loops become 1 below.
    delayPerUnit_ = std::max(0.0f, delayPerUnit);
    loops_ = std::max(1u, loops);
    return true;
}

float Animation::getDuration() const {
    // Counts kept frames only: five passed with one null, 0.1 s and 2 loops give 4 x 0.1 x 2 = 0.8
    // s.
    return static_cast<float>(frames_.size()) * delayPerUnit_ * static_cast<float>(loops_);
}

}  // namespace engine
