// Pictures loaded as textures, one per file, keyed by the file's full path as FileUtils
// resolves it (so "a.png" and a search-path spelling of the same file share a texture).
// The cache holds a reference on each texture until it is removed.
#pragma once

#include <map>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

namespace engine {

struct Image;

class TextureCache {
public:
    static TextureCache* getInstance();

    // The texture of the picture, loading it when it is not cached yet. Null (with a log
    // line) when the file is missing or not a PNG. The pointer is owned by the cache.
    Texture2D* addImage(const std::string& fileName);
    // A picture made in memory (a download, say), cached under `key` as given: the key
    // need not name a file (a URL does). A texture already under the key is returned as
    // it is. Null when the image has no pixels.
    Texture2D* addImage(const Image& image, const std::string& key);
    // The cached texture of the picture, or null when it has not been loaded. A name that
    // is no file is looked up as the key a picture from memory was cached under.
    Texture2D* getTextureForKey(const std::string& fileName) const;

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& fileName);
    void removeAllTextures();
    // Drops the textures only the cache holds (no sprite or frame uses them).
    void removeUnusedTextures();
    size_t getTextureCount() const { return textures_.size(); }

    // The context-loss path: uploads every cached texture again in the current context.
    void reloadAllTextures();

private:
    TextureCache() = default;
    std::string keyFor(const std::string& fileName) const;
    // The entry of a file's picture, else of a picture from memory under that key.
    std::map<std::string, RefPtr<Texture2D>>::const_iterator find(const std::string& name) const;

    std::map<std::string, RefPtr<Texture2D>> textures_;
};

}  // namespace engine
