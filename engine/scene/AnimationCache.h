// Frame animations by name, so an animation built once (from a sprite sheet, say) is
// shared by every later user. The cache holds a reference on each animation until it is
// removed; it lives for the process.
#pragma once

#include <map>
#include <string>

#include "engine/base/RefPtr.h"

namespace engine {

class Animation;

class AnimationCache {
public:
    static AnimationCache* getInstance();

    // Stores (or replaces) the animation under name; a null animation is ignored.
    void addAnimation(Animation* animation, const std::string& name);
    // The animation stored under name, or null.
    Animation* getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name);
    void removeAllAnimations();
    size_t getAnimationCount() const { return animations_.size(); }

private:
    AnimationCache();
    ~AnimationCache();

    std::map<std::string, RefPtr<Animation>> animations_;
};

}  // namespace engine
