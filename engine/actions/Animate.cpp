// Frame stepping of a frame animation on a sprite.
#include "engine/actions/Animate.h"

#include <cmath>

#include "engine/scene/Animation.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

// Maps progress to a frame index over all loops and shows that frame on the sprite. The original
// frame is captured at start and put back by stop(), so the two calls belong together.
Animate* Animate::create(Animation* animation, bool restoreOriginalFrame) {
    return createAutoreleased<Animate>(&Animate::initWithAnimation, animation,
                                       restoreOriginalFrame);
}

bool Animate::initWithAnimation(Animation* animation, bool restoreOriginalFrame) {
    if (!animation) return false;
    animation_ = animation;
    restoreOriginalFrame_ = restoreOriginalFrame;
    return ActionInterval::initWithDuration(animation->getDuration());
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    auto* sprite = dynamic_cast<Sprite*>(target);
    originalFrame_ = (restoreOriginalFrame_ && sprite) ? sprite->getSpriteFrame() : nullptr;
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    const auto& frames = animation_->getFrames();
    if (!sprite || frames.empty()) return;
    const long total = static_cast<long>(frames.size() * animation_->getLoops());
    // Frame i shows from i / total of the way; the last one stays shown at the end.
    long index = static_cast<long>(std::floor(static_cast<double>(t) * total));
    // With 4 frames and 2 loops, t = 0.6 gives floor(4.8) = 4, the first frame of the second loop,
    // and t = 1 gives 8, cut to 7. This check comes before the one for negatives, so a total of 0
    // ends at index 0.
    if (index >= total) index = total - 1;
    if (index < 0) index = 0;
    sprite->setSpriteFrame(frames[static_cast<size_t>(index) % frames.size()].get());
}

void Animate::stop() {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (restoreOriginalFrame_ && sprite && originalFrame_)
        sprite->setSpriteFrame(originalFrame_.get());
    // Cleared so that a second stop() does not restore the frame again.
    originalFrame_ = nullptr;
    ActionInterval::stop();
}

}  // namespace engine
