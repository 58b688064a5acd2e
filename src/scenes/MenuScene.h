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

    // A group of this scene's children that keep together when the height is shared out.
    using Block = std::vector<engine::Node*>;
    // Moves the blocks (top first) up or down so they share out the height from spaceTop
    // down to spaceBottom (screenframe::shareHeight), each by the union of what its
    // nodes draw; then tells blocksMoved.
    void shareHeight(const std::vector<Block>& blocks, float spaceTop, float spaceBottom);
    // The headings' blocks and the choices' blocks sharing out the height: in one column
    // all of them, top first; in two the headings together in the middle of the left
    // column and the choices spread over the right one.
    void arrangeColumns(const std::vector<Block>& headings, const std::vector<Block>& choices,
                        float spaceTop, float spaceBottom);
    // The blocks moved (after shareHeight).
    virtual void blocksMoved() {}

    // Whether the world takes two columns (screenframe::hasTwoColumns), and the middle
    // of the headings' column and of the choices' (both the world's middle in one).
    static bool twoColumns();
    static float headingCentreX();
    static float choicesCentreX();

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
    // onClose.
    void addWhitePage(engine::MenuHandler onClose);
};
