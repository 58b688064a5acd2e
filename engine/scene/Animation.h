// A frame animation: the sprite frames to show one after another (retained), the time
// each stays on screen and how many times the sequence plays. An Animate action plays it
// on a sprite; the animation itself holds no play state, so one animation can run on
// many sprites at once.
#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {

class SpriteFrame;

class Animation : public Ref {
public:
    // Null entries are skipped. delayPerUnit is in seconds; loops is at least 1.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit, unsigned loops = 1);

    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }
    size_t getFrameCount() const { return frames_.size(); }
    float getDelayPerUnit() const { return delayPerUnit_; }
    unsigned getLoops() const { return loops_; }
    // Seconds for the whole animation: frames x delay x loops.
    float getDuration() const;

private:
    friend class RefFactory;
    Animation() = default;
    bool initWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                              unsigned loops);

    std::vector<RefPtr<SpriteFrame>> frames_;
    float delayPerUnit_ = 0.0f;
    unsigned loops_ = 1;
};

}  // namespace engine
