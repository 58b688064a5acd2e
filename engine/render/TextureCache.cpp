// Loading pictures through FileUtils and keeping them by full path.
#include "engine/render/TextureCache.h"

#include <cstdlib>
#include <iterator>

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/render/Image.h"

namespace engine {

namespace {
// Keeps each loaded picture as one texture in textures_, an ordered map that holds a reference per
// entry. File pictures are entered under the path FileUtils resolves, pictures from memory under
// the caller's key unchanged, so find tries both spellings. The pointers handed out carry no
// reference of their own, and removal drops only the map's reference: a texture retained elsewhere
// lives on.
const char* kTag = "TextureCache";
}

// Allocated once and not deleted here, so no static destructor releases textures while the process
// exits.
TextureCache* TextureCache::getInstance() {
    static TextureCache* instance = new TextureCache();
    return instance;
}

std::string TextureCache::keyFor(const std::string& fileName) const {
    if (fileName.empty()) return "";
    return FileUtils::getInstance()->fullPathForFilename(fileName);
}

Texture2D* TextureCache::addImage(const std::string& fileName) {
    const std::string key = keyFor(fileName);
    // The file must exist even when its texture is already cached, because this test comes before
    // the lookup.
    if (key.empty() || !FileUtils::getInstance()->isFileExist(key)) {
        ENGINE_LOGW(kTag, "picture \"%s\" not found", fileName.c_str());
        return nullptr;
    }
    auto found = textures_.find(key);
    if (found != textures_.end()) return found->second.get();

    ssize_t size = 0;
    unsigned char* data = FileUtils::getInstance()->getFileData(key, "rb", &size);
    Image image;
    std::string error;
    // Missing or empty data stops the test before the decoder runs, so error is then blank in the
    // log line.
    const bool decoded = data && size > 0 && image.load(data, static_cast<size_t>(size), &error);
    // Freed on success and failure alike; free accepts null.
    std::free(data);
    if (!decoded) {
        ENGINE_LOGW(kTag, "picture \"%s\" cannot be decoded: %s", key.c_str(), error.c_str());
        return nullptr;
    }
    // The key doubles as the texture's source path, which is where reload reads the pixels after a
    // lost context.
    Texture2D* texture = createAutoreleased<Texture2D>(&Texture2D::initWithImage, image, key);
    if (!texture) {
        ENGINE_LOGW(kTag, "picture \"%s\" has no pixels", key.c_str());
        return nullptr;
    }
    textures_[key] = texture;
    return texture;
}

// An entry already under the key wins and the new image is ignored, so showing new pixels under
// the same key means removing the old entry first.
Texture2D* TextureCache::addImage(const Image& image, const std::string& key) {
    if (key.empty()) return nullptr;
    auto found = textures_.find(key);
    if (found != textures_.end()) return found->second.get();
    Texture2D* texture = createAutoreleased<Texture2D>(&Texture2D::initWithImage, image, "");
    if (!texture) {
        ENGINE_LOGW(kTag, "picture \"%s\" has no pixels", key.c_str());
        return nullptr;
    }
    textures_[key] = texture;
    return texture;
}

std::map<std::string, RefPtr<Texture2D>>::const_iterator TextureCache::find(
    const std::string& name) const {
    auto found = textures_.find(keyFor(name));
    // A picture from memory cached as "avatar" misses under its resolved path and is found here; a
    // file's entry wins when both exist.
    if (found == textures_.end() && !name.empty()) found = textures_.find(name);
    return found;
}

Texture2D* TextureCache::getTextureForKey(const std::string& fileName) const {
    auto found = find(fileName);
    return found == textures_.end() ? nullptr : found->second.get();
}

// Scans by pointer because the map is ordered by key, and stops at the first match, whose iterator
// erase has invalidated. If the cache held the last reference, the caller's pointer dangles
// afterwards.
void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second == texture) {
            textures_.erase(it);
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& fileName) {
    auto found = find(fileName);
    if (found == textures_.end()) return;
    textures_.erase(found);
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 is the map's own reference. erase returns the following entry, so the loop
        // header must not advance as well.
        it = it->second->getReferenceCount() == 1 ? textures_.erase(it) : std::next(it);
    }
}

void TextureCache::removeAllTextures() {
    textures_.clear();
}

void TextureCache::reloadAllTextures() {
    size_t failed = 0;
    for (auto& entry : textures_) {
        // A failed texture stays in the map and the rest are still tried: 2 failures among 10 log
        // as 8 reloaded, 2 failed.
        if (!entry.second->reload()) ++failed;
    }
    ENGINE_LOGI(kTag, "reloaded %zu textures (%zu failed)", textures_.size() - failed, failed);
}

}  // namespace engine
