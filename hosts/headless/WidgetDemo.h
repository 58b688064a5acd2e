// A demonstration of the widget kit for the headless host's --demo option, outside the
// game's flow: three pages the player turns by dragging (a paged scroll layer) with a
// scroll menu on each, a dot per page that follows the layer's scroll events, a sparkle
// animated from the shipped sprite sheet, and an anti-aliased polyline that grows by one
// segment each time its button is pressed.
#pragma once

#include <json/value.h>

#include "engine/base/MenuHandler.h"
#include "engine/scene/Layer.h"
#include "runtime/EventListener.h"

namespace engine {
class LabelTTF;
class Ref;
class Scene;
class Sprite;
}  // namespace engine

class AntiAliasingDrawNode;
class PagedScrollLayer;

class WidgetDemo : public engine::Layer {
public:
    static constexpr int kPageCount = 3;

    // A scene holding the demonstration layer.
    static engine::Scene* scene();
    static WidgetDemo* create();
    ~WidgetDemo() override;

    bool init() override;

    // The demonstration's facts of a node for the host's dump: a paged layer's current
    // page, a line node's vertex count, an animated sprite's frame rectangle.
    static void describeNode(engine::Node* node, Json::Value& out);

    void menuNextCallback(engine::Ref* sender);
    void menuFirstCallback(engine::Ref* sender);
    void menuShuffleCallback(engine::Ref* sender);
    void menuSegmentCallback(engine::Ref* sender);

    std::string getDescription() const override { return "WidgetDemo"; }

private:
    friend class engine::RefFactory;
    WidgetDemo() = default;

    // Hears the paged layer's scroll events for the demo. A listener of its own rather
    // than a second base of the layer: a handler is called through an EventListener
    // pointer, which must be the start of the object it belongs to.
    struct ScrollWatcher : EventListener {
        WidgetDemo* demo = nullptr;
        void onScroll(Event*);
    };

    void addPage(int page, const char* title, const engine::Color4B& color);
    void addPageMenu(int page, const char* caption, engine::MenuHandler handler, float y);
    void addIndicator();
    void addSparkles();
    void addLine();
    void updateIndicator();

    PagedScrollLayer* pages_ = nullptr;     // a child
    AntiAliasingDrawNode* line_ = nullptr;  // a child of pages_
    engine::Sprite* shuffled_ = nullptr;    // a child of pages_
    engine::Node* dots_[kPageCount] = {};   // children
    ScrollWatcher watcher_;
    engine::Vec2 lineEnd_;
    int segments_ = 0;
};
