// The name-to-frame table.
#include "engine/scene/SpriteFrameCache.h"

#include <cstdlib>

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/render/PropertyList.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

namespace {

// Fills and serves a map from names to sprite frames. A sheet is first located and parsed by
// readSheet(), then its picture is chosen, and addFramesFromSheet() loads that picture and stores
// a frame for each usable entry. Lookups by name read the same map and fall back to loading a
// picture file of that name. The map holds a reference on its frames until they are replaced or
// removed.
const char* kTag = "SpriteFrameCache";

// "{{x,y},{w,h}}": the four numbers in order.
bool parseRectString(const std::string& text, Rect* rect) {
    float numbers[4];
    int found = 0;
    const char* p = text.c_str();
    while (*p && found < 4) {
        if (*p == '-' || *p == '.' || (*p >= '0' && *p <= '9')) {
            char* end = nullptr;
            numbers[found++] = std::strtof(p, &end);
            p = end;
        } else {
            ++p;
        }
    }
    // The rectangle is written only once four numbers were found: "{{2,4},{30,16}}" gives x 2, y
    // 4, width 30, height 16. Text after the fourth number is not looked at.
    if (found != 4) return false;
    *rect = Rect(numbers[0], numbers[1], numbers[2], numbers[3]);
    return true;
}

bool frameRect(const PlistValue& entry, Rect* rect) {
    // A "frame" string decides alone: when it does not parse, the separate keys are not tried.
    if (entry["frame"].type() == PlistValue::Type::String) {
        return parseRectString(entry["frame"].asString(), rect);
    }
    // All four values must be numbers before any is converted, so an incomplete entry is refused
    // instead of yielding a partial rectangle.
    for (const char* key : {"x", "y", "width", "height"}) {
        if (entry[key].type() != PlistValue::Type::Integer &&
            entry[key].type() != PlistValue::Type::Real) {
            return false;
        }
    }
    *rect =
        Rect(static_cast<float>(entry["x"].asNumber()), static_cast<float>(entry["y"].asNumber()),
             static_cast<float>(entry["width"].asNumber()),
             static_cast<float>(entry["height"].asNumber()));
    return true;
}

std::string pictureBesideSheet(const std::string& sheetFile, const PlistValue& sheet) {
    const std::string named = sheet["metadata"]["textureFileName"].asString();
    // The directory keeps its trailing slash and is empty for a bare file name. For "a/b.plist" a
    // textureFileName of "c.png" gives "a/c.png"; without one the result is "a/b.png".
    const size_t slash = sheetFile.rfind('/');
    const std::string directory = slash == std::string::npos ? "" : sheetFile.substr(0, slash + 1);
    if (!named.empty()) return directory + named;
    const size_t dot = sheetFile.rfind('.');
    return (dot == std::string::npos ? sheetFile : sheetFile.substr(0, dot)) + ".png";
}

}  // namespace

namespace {

bool readSheet(const std::string& sheetFile, PlistValue* sheet, std::string* fullPath) {
    *fullPath = FileUtils::getInstance()->fullPathForFilename(sheetFile);
    std::string error;
    // An empty path skips the parser and leaves error empty, which the log line reports as "not
    // found".
    if (fullPath->empty() || !readPropertyListFile(*fullPath, sheet, &error)) {
        ENGINE_LOGW(kTag, "sprite sheet \"%s\" unreadable: %s", sheetFile.c_str(),
                    error.empty() ? "not found" : error.c_str());
        return false;
    }
    // Checked before any picture is loaded, since addFramesFromSheet() iterates over this
    // dictionary.
    if (!(*sheet)["frames"].isDictionary()) {
        ENGINE_LOGW(kTag, "sprite sheet \"%s\" has no \"frames\" dictionary", sheetFile.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheetFile) {
    PlistValue sheet;
    std::string full;
    if (!readSheet(sheetFile, &sheet, &full)) return false;
    // The picture is looked for beside the resolved full path, while log lines name the sheet as
    // the caller gave it.
    return addFramesFromSheet(sheet, sheetFile, pictureBesideSheet(full, sheet));
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheetFile,
                                               const std::string& textureFile) {
    PlistValue sheet;
    std::string full;
    if (!readSheet(sheetFile, &sheet, &full)) return false;
    return addFramesFromSheet(sheet, sheetFile, textureFile);
}

bool SpriteFrameCache::addFramesFromSheet(const PlistValue& sheet, const std::string& sheetFile,
                                          const std::string& textureFile) {
    // The frames of the sheet share this one texture. If it fails to load, the map has not been
    // touched yet.
    Texture2D* texture = TextureCache::getInstance()->addImage(textureFile);
    if (!texture) return false;
    for (const auto& entry : sheet["frames"].asDictionary()) {
        if (findSpriteFrame(entry.first)) continue;
        Rect rect;
        if (!entry.second.isDictionary() || !frameRect(entry.second, &rect)) {
            ENGINE_LOGW(kTag, "frame \"%s\" of \"%s\" has no rectangle", entry.first.c_str(),
                        sheetFile.c_str());
            continue;
        }
        // Sprite::textureCoordAt() maps a rectangle upright, so a picture stored turned would show
        // turned.
        if (entry.second["rotated"].asBool()) {
            ENGINE_LOGW(kTag, "frame \"%s\" is stored rotated, which is not supported",
                        entry.first.c_str());
            continue;
        }
        addSpriteFrame(SpriteFrame::createWithTexture(texture, rect), entry.first);
    }
    // Skipped entries do not make the load fail; they are only logged or, for names already
    // present, passed over.
    return true;
}

SpriteFrameCache* SpriteFrameCache::getInstance() {
    // Allocated once and never deleted, so its frames are not released during static destruction
    // at exit.
    static SpriteFrameCache* instance = new SpriteFrameCache();
    return instance;
}

SpriteFrameCache::SpriteFrameCache() = default;
SpriteFrameCache::~SpriteFrameCache() = default;

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& name) const {
    auto found = frames_.find(name);
    return found == frames_.end() ? nullptr : found->second.get();
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) {
    if (SpriteFrame* frame = findSpriteFrame(name)) return frame;
    // The name is tried as a picture file, and a success is stored so that the next call returns
    // the same frame. A failure is not remembered, so each later call tries to load again.
    SpriteFrame* frame = SpriteFrame::create(name);
    if (frame) addSpriteFrame(frame, name);
    return frame;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto found = frames_.find(name);
    if (found == frames_.end()) return;
    frames_.erase(found);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = frames_.begin(); it != frames_.end();) {
        // A count of 1 is the map's own reference. A sprite made from a frame copies its texture
        // and rectangle without retaining the frame, so the frame can be dropped while the sprite
        // goes on showing the picture.
        if (it->second->getReferenceCount() == 1) {
            it = frames_.erase(it);
        } else {
            ++it;
        }
    }
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
}

}  // namespace engine
