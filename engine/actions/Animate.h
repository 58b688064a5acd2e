// Plays a frame animation on a sprite: over the animation's duration the sprite shows
// each frame in turn for the animation's delay, loops included. With restoreOriginalFrame
// the sprite shows the frame it had before once the action stops. An animation without
// frames, or a target that is not a sprite, leaves the target as it is.
#pragma once

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"

namespace engine {

class Animation;
class SpriteFrame;

class Animate : public ActionInterval {
public:
    // Null when animation is null.
    static Animate* create(Animation* animation, bool restoreOriginalFrame = false);
    bool initWithAnimation(Animation* animation, bool restoreOriginalFrame);

    Animation* getAnimation() const { return animation_.get(); }

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    friend class RefFactory;
    Animate() = default;

    RefPtr<Animation> animation_;
    RefPtr<SpriteFrame> originalFrame_;
    bool restoreOriginalFrame_ = false;
};

}  // namespace engine
