// The menu scenes' shared skeleton (init order, the scene wrapper) and their builders of
// pictures, texts and image buttons.
#include "scenes/MenuScene.h"

#include "engine/base/Director.h"
#include "engine/platform/Log.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {
const char* const kLogTag = "MenuScene";
}  // namespace

bool MenuScene::init() {
    if (!Layer::init()) return false;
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

engine::Menu* MenuScene::addImageButton(const std::string& file, engine::MenuHandler handler,
                                        const engine::Vec2& position, int zOrder) {
    engine::MenuItemImage* item = engine::MenuItemImage::create(file, "", this, handler);
    if (!item) {
        ENGINE_LOGE(kLogTag, "missing picture %s: no button", file.c_str());
        return nullptr;
    }
    engine::Menu* menu = engine::Menu::createWithItem(item);
    menu->setPosition(position);
    addChild(menu, zOrder);
    return menu;
}
