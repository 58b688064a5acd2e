// Pictures loaded as textures, one per file, keyed by the file's full path as FileUtils
// resolves it (so "a.png" and a search-path spelling of the same file share a texture).
// The cache holds a reference on each texture until it is removed.
#pragma once

#include <map>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

namespace engine {

class TextureCache {
public:
    static TextureCache* getInstance();

    // The texture of the picture, loading it when it is not cached yet. Null (with a log
    // line) when the file is missing or not a PNG. The pointer is owned by the cache.
    Texture2D* addImage(const std::string& fileName);
    // The cached texture of the picture, or null when it has not been loaded.
    Texture2D* getTextureForKey(const std::string& fileName) const;

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& fileName);
    void removeAllTextures();
    size_t getTextureCount() const { return textures_.size(); }

    // The context-loss path: uploads every cached texture again in the current context.
    void reloadAllTextures();

private:
    TextureCache() = default;
    std::string keyFor(const std::string& fileName) const;

    std::map<std::string, RefPtr<Texture2D>> textures_;
};

}  // namespace engine
