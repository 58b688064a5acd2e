// Building frame animations from sprite sheets: reading the frame names of the property
// list, ordering or shuffling them, finding the frames in the sprite-frame cache and
// timing the animation to two seconds.
#include "widgets/AnimationMan.h"

#include <algorithm>
#include <cstdint>

#include "base/RandomSource.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/render/PropertyList.h"
#include "engine/scene/Animation.h"
#include "engine/scene/AnimationCache.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

const char* kTag = "AnimationMan";

// A uniform value in [0, bound) from the random source, without the bias of a plain
// modulo: values from the incomplete top range are drawn again.
uint32_t uniformBelow(uint32_t bound) {
    // The limit is a multiple of bound, so each remainder is equally frequent below it. For bound
    // 10, UINT32_MAX % 10 is 5 and the limit 4294967290; the six values from there up are drawn
    // again. The bound must not be 0.
    const uint32_t limit = UINT32_MAX - UINT32_MAX % bound;
    uint32_t value = RandomSource::next();
    while (value >= limit) value = RandomSource::next();
    return value % bound;
}

// Fisher-Yates: every order equally likely.
void shuffle(std::vector<std::string>* names) {
    // Slot i - 1 receives a name from slots 0 to i - 1, itself included, and is then final.
    // Stopping at i = 2 keeps the bound above zero, and an empty or single-name list is left as it
    // is.
    for (size_t i = names->size(); i > 1; --i) {
        const size_t j = uniformBelow(static_cast<uint32_t>(i));
        std::swap((*names)[i - 1], (*names)[j]);
    }
}

}  // namespace

// Names are appended to the vector and its emptiness is tested at the end, so the caller must pass
// it in empty; otherwise a sheet without frames would go unnoticed.
bool AnimationMan::readFrameNames(const std::string& sheetFile, std::vector<std::string>* names) {
    const std::string fullPath = engine::FileUtils::getInstance()->fullPathForFilename(sheetFile);
    engine::PlistValue sheet;
    std::string error;
    if (fullPath.empty()) {
        ENGINE_LOGW(kTag, "sprite sheet \"%s\" not found: no animation", sheetFile.c_str());
        return false;
    }
    if (!engine::readPropertyListFile(fullPath, &sheet, &error)) {
        ENGINE_LOGW(kTag, "sprite sheet \"%s\" unreadable (%s): no animation", sheetFile.c_str(),
                    error.c_str());
        return false;
    }
    const engine::PlistValue& frames = sheet["frames"];
    if (!frames.isDictionary()) {
        ENGINE_LOGW(kTag, "sprite sheet \"%s\" has no \"frames\" dictionary: no animation",
                    sheetFile.c_str());
        return false;
    }
    for (const auto& entry : frames.asDictionary()) {
        // An entry whose value has type None does not count as a frame, so a sheet holding only
        // such entries is reported as listing none.
        if (entry.second.type() != engine::PlistValue::Type::None) names->push_back(entry.first);
    }
    if (names->empty()) {
        ENGINE_LOGW(kTag, "sprite sheet \"%s\" lists no frames: no animation", sheetFile.c_str());
        return false;
    }
    return true;
}

// Keeps the order of names, which is how the callers choose between sorted and shuffled play.
// Frames are looked up by name alone; sheetFile serves only for loading and for the log.
engine::Animation* AnimationMan::buildAnimation(const std::string& sheetFile,
                                                const std::vector<std::string>& names) {
    engine::SpriteFrameCache* frameCache = engine::SpriteFrameCache::getInstance();
    std::vector<engine::SpriteFrame*> frames;
    bool sheetLoaded = false;
    for (const std::string& name : names) {
        engine::SpriteFrame* frame = frameCache->findSpriteFrame(name);
        // The first miss loads the sheet, and the flag limits that to once per call: further
        // missing names are not worth another load of the same file.
        if (!frame && !sheetLoaded) {
            frameCache->addSpriteFramesWithFile(sheetFile);
            sheetLoaded = true;
            frame = frameCache->findSpriteFrame(name);
        }
        if (!frame) {
            ENGINE_LOGW(kTag, "frame \"%s\" of \"%s\" cannot be loaded; it is left out",
                        name.c_str(), sheetFile.c_str());
            continue;
        }
        frames.push_back(frame);
    }
    if (frames.empty()) {
        ENGINE_LOGW(kTag, "no frame of \"%s\" could be loaded: no animation", sheetFile.c_str());
        return nullptr;
    }
    // The time is shared among the frames actually found: 8 frames get 0.25 s each, and if 3 of
    // them are missing the other 5 get 0.4 s. The empty check above also prevents a division by
    // zero.
    return engine::Animation::createWithSpriteFrames(
        frames, kAnimationSeconds / static_cast<float>(frames.size()));
}

engine::Animation* AnimationMan::animationByName(const std::string& sheetFile) {
    engine::AnimationCache* cache = engine::AnimationCache::getInstance();
    // A cache hit returns before the property list is read, so later changes to the sheet file go
    // unseen while the entry stays cached.
    if (engine::Animation* cached = cache->getAnimation(sheetFile)) return cached;
    std::vector<std::string> names;
    if (!readFrameNames(sheetFile, &names)) return nullptr;
    // std::string compares its characters as unsigned bytes, a shorter name first.
    std::sort(names.begin(), names.end());
    engine::Animation* animation = buildAnimation(sheetFile, names);
    cache->addAnimation(animation, sheetFile);
    return animation;
}

engine::Animation* AnimationMan::randomAnimationByName(const std::string& sheetFile) {
    std::vector<std::string> names;
    if (!readFrameNames(sheetFile, &names)) return nullptr;
    shuffle(&names);
    return buildAnimation(sheetFile, names);
}
