// The menu scenes' shared skeleton (init order, the scene wrapper) and their builders of
// pictures, texts and image buttons.
#include "scenes/MenuScene.h"

#include "puzzle/PlayLook.h"
#include "scenes/MenuPalette.h"

#include "engine/base/Director.h"
#include "engine/platform/Log.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "scenes/MenuPalette.h"
#include "widgets/ScreenFrame.h"

namespace {
// Builds and lays out menu scenes in code. init() sets the palette, has the subclass build its
// nodes and state, and enables touch last. For layout, shareHeight() measures each block with
// drawnBounds(), asks screenframe::shareHeight for the new tops and shifts the blocks vertically,
// and arrangeColumns() decides which blocks go into one such pass. The column choice and the
// centre lines come from the window size at the moment of the call, so nothing is laid out again
// unless a scene asks.
const char* const kLogTag = "MenuScene";
}  // namespace

// The palette's colours are changeable globals that the builders read while initUI() runs, so the
// look must be applied first. When the layer itself fails to initialise, nothing is built.
bool MenuScene::init() {
    if (!Layer::init()) return false;
    MenuPalette::applyLook(PlayLook::highContrast());
    initUI();
    initData();
    setTouchEnabled(true);
    return true;
}

engine::Scene* MenuScene::sceneWith(engine::Layer* layer) {
    engine::Scene* scene = engine::Scene::create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

engine::Size MenuScene::winSize() {
    return engine::Director::getInstance()->getWinSize();
}

engine::Sprite* MenuScene::picture(const std::string& file) {
    if (engine::Sprite* sprite = engine::Sprite::create(file)) return sprite;
    ENGINE_LOGE(kLogTag, "missing picture %s", file.c_str());
    return engine::Sprite::create();
}

engine::LabelTTF* MenuScene::text(const std::string& words, const char* font, float size,
                                  const engine::Color3B& colour) {
    engine::LabelTTF* label = engine::LabelTTF::create(words, font, size);
    label->setColor(colour);
    return label;
}

namespace {

// The union of what a node and its descendants draw, in the coordinates of the space
// `toSpace` maps the node's own into; a menu (as wide as the window) counts only its items.
engine::Rect drawnBounds(const engine::Node* node, const engine::AffineTransform& toSpace,
                         bool& any) {
    // A hidden node returns before its children are visited, so its whole subtree counts for
    // nothing. The flag is only ever raised here, so the caller must pass it in as false.
    engine::Rect bounds;
    if (!node->isVisible()) return bounds;
    const engine::Size size = node->getContentSize();
    if (!dynamic_cast<const engine::Menu*>(node) && size.width > 0 && size.height > 0) {
        bounds = toSpace.applyToRect(engine::Rect(0, 0, size.width, size.height));
        any = true;
    }
    for (const engine::Node* child : node->getChildren()) {
        bool childAny = false;
        const engine::Rect inner =
            drawnBounds(child, child->getNodeToParentTransform().concat(toSpace), childAny);
        if (!childAny) continue;
        // The first box found replaces the default rectangle instead of joining it, which would
        // otherwise stretch the union with an area nobody draws.
        bounds = any ? bounds.unionWithRect(inner) : inner;
        any = true;
    }
    return bounds;
}

}  // namespace

// Nodes are measured in their parent's space and moved by their own y, so they must all be direct
// children of this scene. A node listed twice would be moved twice.
void MenuScene::shareHeight(const std::vector<Block>& blocks, float spaceTop, float spaceBottom) {
    std::vector<float> tops;
    std::vector<float> heights;
    for (const Block& block : blocks) {
        engine::Rect bounds;
        bool any = false;
        for (const engine::Node* node : block) {
            if (!node) continue;
            bool nodeAny = false;
            const engine::Rect drawn = drawnBounds(node, node->getNodeToParentTransform(), nodeAny);
            if (!nodeAny) continue;
            bounds = any ? bounds.unionWithRect(drawn) : drawn;
            any = true;
        }
        // A block that draws nothing still enters a top and a height of 0, because the results are
        // matched to the blocks by index.
        tops.push_back(any ? bounds.getMaxY() : 0);
        heights.push_back(any ? bounds.size.height : 0);
    }
    const std::vector<float> shared = screenframe::shareHeight(spaceTop, spaceBottom, heights);
    for (size_t i = 0; i < blocks.size(); ++i) {
        // A block whose drawn top is at 500 and whose new top is 620 gets dy = 120. Each node in
        // it moves by the same amount, hidden ones too, so the distances within the block are
        // kept.
        const float dy = shared[i] - tops[i];
        for (engine::Node* node : blocks[i]) {
            if (node) node->setPositionY(node->getPositionY() + dy);
        }
    }
    // An override can rely on the blocks of this call being in place. With two columns
    // arrangeColumns() gets here twice, the first time before the choices have moved.
    blocksMoved();
}

void MenuScene::arrangeColumns(const std::vector<Block>& headings,
                               const std::vector<Block>& choices, float spaceTop,
                               float spaceBottom) {
    if (twoColumns()) {
        // The headings keep together, in the middle of their column, beside the
        // choices (tall rows) spread over theirs.
        Block heading;
        // Joined into one block, the headings keep the distances initUI() gave them, as only the
        // block as a whole is moved.
        for (const Block& block : headings)
            heading.insert(heading.end(), block.begin(), block.end());
        shareHeight({heading}, spaceTop, spaceBottom);
        shareHeight(choices, spaceTop, spaceBottom);
        return;
    }
    // One pass over all the blocks makes headings and choices share the same space; separate
    // passes would lay them over each other in a single column.
    std::vector<Block> all = headings;
    all.insert(all.end(), choices.begin(), choices.end());
    shareHeight(all, spaceTop, spaceBottom);
}

bool MenuScene::twoColumns() {
    return screenframe::hasTwoColumns(winSize());
}

// In a window 1000 wide the headings centre on 250 and the choices on 750 with two columns, and
// both on 500 with one.
float MenuScene::headingCentreX() {
    return winSize().width * (twoColumns() ? 0.25f : 0.5f);
}

float MenuScene::choicesCentreX() {
    return winSize().width * (twoColumns() ? 0.75f : 0.5f);
}

engine::Menu* MenuScene::addImageButton(const std::string& file, engine::MenuHandler handler,
                                        const engine::Vec2& position, int zOrder) {
    engine::MenuItemImage* item = engine::MenuItemImage::create(file, "", this, handler);
    if (!item) {
        ENGINE_LOGE(kLogTag, "missing picture %s: no button", file.c_str());
        return nullptr;
    }
    item->setMinimumTouchSize(screenframe::minimumTouchSize());
    engine::Menu* menu = engine::Menu::createWithItem(item);
    menu->setPosition(position);
    addChild(menu, zOrder);
    return menu;
}

void MenuScene::addWhitePage(engine::MenuHandler onClose) {
    const engine::Size win = winSize();
    engine::LayerColor* background =
        engine::LayerColor::create(MenuPalette::kWhite, win.width, win.height);
    background->setAnchorPoint(engine::Vec2(0, 0));
    background->setPosition(engine::Vec2(0, 0));
    addChild(background);
    // The button's menu stands 30 points in from the right and top edges, at (970, 570) in a 1000
    // x 600 window, and at z-order 1 to draw above the background.
    addImageButton("common/pause/wordsearch_paused_close.png", onClose,
                   engine::Vec2(win.width - 30, win.height - 30), 1);
}
