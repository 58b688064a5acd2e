// A scene node that shows a picture fetched from a URL: a placeholder while it loads, a
// sprite of the picture once it arrived, or the failure node (when there is one) if the
// download or the decoding failed. Pictures are kept in the engine's texture cache under
// their URL, so a second node for the same URL shows it at once without a request. A node
// destroyed while its download runs takes itself off the loader, and the late result is
// dropped. Main thread only.
#pragma once

#include "runtime/EventListener.h"

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

#include <string>

namespace engine {
class Sprite;
class Texture2D;
}  // namespace engine
class Event;
class URLLoader;

class ImageLoader : public engine::Node, public EventListener {
public:
    // An autoreleased node showing `placeholder` (required) until load() brings the
    // picture; `failNode` (may be null) is shown instead when loading fails.
    static ImageLoader* loader(const std::string& url, engine::Node* placeholder,
                               engine::Node* failNode);
    ~ImageLoader() override;

    bool init(const std::string& url, engine::Node* placeholder, engine::Node* failNode);
    // Shows the cached picture of the URL at once, or starts its download.
    void load();

    // Called after the picture's sprite has been added; subclasses place or scale it.
    virtual void onLoadSprite(engine::Sprite* /*sprite*/) {}

    void onEventLoadComplete(Event* event);
    void onEventLoadFail(Event* event);
    void onLoadTexture(engine::Texture2D* texture);
    void onLoadFail();

    const std::string& getUrl() const { return url_; }
    std::string getDescription() const override { return "ImageLoader"; }

protected:
    friend class engine::RefFactory;
    ImageLoader() = default;

private:
    std::string url_;
    engine::RefPtr<engine::Node> placeholder_;
    engine::RefPtr<engine::Node> failNode_;
    URLLoader* urlLoader_ = nullptr;  // not owned; the download in progress, if any
};
