// Sprite frames by name, so scenes can share frames ("the same picture's frame") and
// frame animations can look them up. The cache holds a reference on each frame.
#pragma once

#include <map>
#include <string>

namespace engine {

class SpriteFrame;

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // Stores (or replaces) the frame under name.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // The frame stored under name; when there is none and name is a picture file, a
    // frame of the whole picture is made and stored. Null otherwise.
    SpriteFrame* getSpriteFrameByName(const std::string& name);
    // The frame stored under name, without loading anything.
    SpriteFrame* findSpriteFrame(const std::string& name) const;

    void removeSpriteFrameByName(const std::string& name);
    // Drops the frames that only the cache still references.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();
    size_t getSpriteFrameCount() const { return frames_.size(); }

private:
    SpriteFrameCache() = default;
    std::map<std::string, SpriteFrame*> frames_;
};

}  // namespace engine
