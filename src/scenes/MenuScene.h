// The skeleton every menu scene follows: a full-window layer built in code. create()
// runs init(), which initialises the layer, builds the node tree (initUI()), sets the
// state (initData()) and then enables touch; scene() wraps one such layer in a scene of
// its own. Also the few builders the scenes lay themselves out with.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/MenuHandler.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

namespace engine {
class LabelTTF;
class Menu;
class Scene;
class Sprite;
}  // namespace engine

class MenuScene : public engine::Layer {
public:
    bool init() override;

protected:
    MenuScene() = default;

    virtual void initUI() = 0;
    virtual void initData() {}

    // Keeps a child where it is when the block is centred: the backgrounds, the buttons
    // in the corners, a band along an edge.
    void pin(engine::Node* child);
    // Moves every child not pinned down by screenframe::blockShift for the block they
    // make (the union of what they draw) within the space from spaceTop down to
    // spaceBottom, then tells blockMoved. On the reference phone nothing moves.
    void centreBlock(float spaceTop, float spaceBottom);
    // Moves every child not pinned down up by dy points.
    void raiseBlock(float dy);
    // The block's children moved down by dy points (after centreBlock).
    virtual void blockMoved(float /*dy*/) {}

    // A new scene holding the layer as its only child; null when the layer is null.
    static engine::Scene* sceneWith(engine::Layer* layer);

    // The window size in points, which the scenes lay themselves out from.
    static engine::Size winSize();
    // A picture as a sprite; a missing picture is logged and leaves an empty sprite, so
    // the rest of the scene is still laid out.
    static engine::Sprite* picture(const std::string& file);
    // A text label in the given face, size and colour, centred on its position.
    static engine::LabelTTF* text(const std::string& words, const char* font, float size,
                                  const engine::Color3B& colour);
    // A menu holding one image item (no pressed picture) that calls handler on this
    // scene, placed at position and added at zOrder; null when the picture is missing.
    // The item takes touches over at least the minimum touch size.
    engine::Menu* addImageButton(const std::string& file, engine::MenuHandler handler,
                                 const engine::Vec2& position, int zOrder);
    // The white page of the pause, result and settings scenes: a white background over
    // the whole window and the close button in its top right corner, which calls
    // onClose; both stay where they are when the block is centred.
    void addWhitePage(engine::MenuHandler onClose);

private:
    std::vector<engine::RefPtr<engine::Node>> pinned_;
};
