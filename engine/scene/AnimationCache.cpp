// The name-to-animation table.
#include "engine/scene/AnimationCache.h"

#include "engine/scene/Animation.h"

namespace engine {

// Maps names to retained animations in one table created on first use and shared by every caller.
AnimationCache* AnimationCache::getInstance() {
    static AnimationCache* instance = new AnimationCache();
    return instance;
}

// Defined here because the header only forward-declares Animation, and releasing the map's
// references needs the full type.
AnimationCache::AnimationCache() = default;
AnimationCache::~AnimationCache() = default;

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation) return;
    // Replacing an entry drops only the cache's reference to the old animation.
    animations_[name] = animation;
}

Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto found = animations_.find(name);
    return found == animations_.end() ? nullptr : found->second.get();
}

void AnimationCache::removeAnimation(const std::string& name) {
    animations_.erase(name);
}

void AnimationCache::removeAllAnimations() {
    animations_.clear();
}

}  // namespace engine
