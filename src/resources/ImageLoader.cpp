// The remote image node: a URLLoader's events turned into a picture in the scene, with the
// texture cache keyed by URL so a picture is fetched once.
#include "resources/ImageLoader.h"

#include "resources/URLLoader.h"

#include "engine/base/Ref.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

ImageLoader* ImageLoader::loader(const std::string& url, engine::Node* placeholder,
                                 engine::Node* failNode) {
    return engine::createAutoreleased<ImageLoader>(
        [&](ImageLoader& node) { return node.init(url, placeholder, failNode); });
}

// The loader still has this node as a listener while a download runs, so it must be unhooked
// before the node is gone. Both event handlers null the pointer, so a loader that has delivered
// its outcome is not touched here.
ImageLoader::~ImageLoader() {
    if (urlLoader_) urlLoader_->removeAllForListener(this);
}

bool ImageLoader::init(const std::string& url, engine::Node* placeholder, engine::Node* failNode) {
    if (!Node::init() || !placeholder) return false;
    url_ = url;
    placeholder_ = placeholder;
    failNode_ = failNode;
    addChild(placeholder);
    // The failure node joins the scene hidden from the start, so onLoadFail only has to make it
    // visible.
    if (failNode) {
        addChild(failNode);
        failNode->setVisible(false);
    }
    return true;
}

void ImageLoader::load() {
    if (engine::Texture2D* cached = engine::TextureCache::getInstance()->getTextureForKey(url_)) {
        onLoadTexture(cached);
        return;
    }
    if (urlLoader_) return;  // already loading
    urlLoader_ = URLLoader::init(url_);
    // The listeners go on before load() so that no outcome can arrive unheard.
    urlLoader_->addEventListener(kEventTypeLoadComplete, this,
                                 eventHandler(&ImageLoader::onEventLoadComplete), 0);
    urlLoader_->addEventListener(kEventTypeLoadFailed, this,
                                 eventHandler(&ImageLoader::onEventLoadFail), 0);
    urlLoader_->load();
}

void ImageLoader::onEventLoadComplete(Event* event) {
    // The loader frees itself once this delivery is over.
    urlLoader_ = nullptr;
    auto* loader = dynamic_cast<URLLoader*>(event->target);
    if (!loader) {
        onLoadFail();
        return;
    }
    engine::Image image;
    const auto* bytes = reinterpret_cast<const unsigned char*>(loader->data.data());
    // PNG, JPEG, TIFF or WebP, told apart by the bytes themselves whatever the URL says.
    if (loader->data.empty() || !image.load(bytes, loader->data.size())) {
        onLoadFail();
        return;
    }
    // Only a decoded picture reaches the cache, so after a failed decoding a later load()
    // downloads again instead of finding a broken entry.
    engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(image, loader->url);
    if (!texture) {
        onLoadFail();
        return;
    }
    onLoadTexture(texture);
}

void ImageLoader::onEventLoadFail(Event*) {
    urlLoader_ = nullptr;
    onLoadFail();
}

void ImageLoader::onLoadTexture(engine::Texture2D* texture) {
    // The sprite is made before any node is removed: if that fails, onLoadFail still has the
    // placeholder and the failure node to work with.
    engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
    if (!sprite) {
        onLoadFail();
        return;
    }
    if (placeholder_) removeChild(placeholder_.get(), true);
    if (failNode_) removeChild(failNode_.get(), true);
    // Dropping both references also makes a later onLoadFail return at once, leaving the picture
    // in place.
    placeholder_ = nullptr;
    failNode_ = nullptr;
    addChild(sprite);
    onLoadSprite(sprite);
}

void ImageLoader::onLoadFail() {
    // Without a failure node the placeholder simply stays on screen.
    if (!failNode_) return;
    // On a repeated failure the placeholder is already gone, and the failure node is just shown
    // again.
    if (placeholder_) {
        removeChild(placeholder_.get(), true);
        placeholder_ = nullptr;
    }
    failNode_->setVisible(true);
}
