// Sprite frames by name, so scenes can share frames ("the same picture's frame") and
// frame animations can look them up. The cache holds a reference on each frame.
// Sprite sheets are XML property lists: a "frames" dictionary of frame name to a
// dictionary with "frame" = "{{x,y},{w,h}}" (texture pixels, origin top-left) or the
// integers "x", "y", "width", "height"; the picture is "metadata" / "textureFileName"
// beside the sheet, or the sheet's name with ".png" for ".plist".
#pragma once

#include <map>
#include <string>

#include "engine/base/RefPtr.h"

namespace engine {

class PlistValue;
class SpriteFrame;

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // Loads every frame of a sprite sheet. False (with a log line) when the sheet or its
    // picture cannot be read; frames already listed keep their first definition.
    bool addSpriteFramesWithFile(const std::string& sheetFile);
    // The same with the picture given.
    bool addSpriteFramesWithFile(const std::string& sheetFile, const std::string& textureFile);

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
    SpriteFrameCache();
    ~SpriteFrameCache();
    bool addFramesFromSheet(const PlistValue& sheet, const std::string& sheetFile,
                            const std::string& textureFile);
    std::map<std::string, RefPtr<SpriteFrame>> frames_;
};

}  // namespace engine
