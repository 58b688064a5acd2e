// The framework's loading layer: its scene wrapper and the picture it adds on entering,
// whole and centred on the picture's own green.
#include "scenes/AsyncSlotLoadingScene.h"

#include <algorithm>

#include "engine/base/Director.h"
#include "engine/platform/Log.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

AsyncSlotLoadingScene* AsyncSlotLoadingScene::create() {
    return engine::createAutoreleased<AsyncSlotLoadingScene>();
}

engine::Scene* AsyncSlotLoadingScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    AsyncSlotLoadingScene* layer = create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

void AsyncSlotLoadingScene::onEnter() {
    engine::Layer::onEnter();
    if (background_) return;
    engine::Sprite* picture = engine::Sprite::create(kBackgroundPicture);
    if (!picture) {
        ENGINE_LOGW("AsyncSlotLoadingScene", "no loading picture %s", kBackgroundPicture);
        return;
    }
    // The picture stands in the middle on its own green, which fills the rest of the world.
    // A world up to a fifth shorter than the picture (the reference phone) shows it at full
    // size, its plain top and bottom cut; a still shorter or narrower one shows it whole.
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    addChild(engine::LayerColor::create(kBackgroundGreen, win.width, win.height), -1);
    const engine::Size size = picture->getContentSize();
    if (size.width > win.width || size.height * 0.8f > win.height) {
        picture->setScale(std::min(win.width / size.width, win.height / size.height));
    }
    picture->setPosition(engine::Vec2(win.width / 2, win.height / 2));
    addChild(picture);
    background_ = picture;
}
