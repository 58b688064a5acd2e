// The framework's loading layer: its scene wrapper and the picture it adds on entering.
#include "scenes/AsyncSlotLoadingScene.h"

#include "engine/base/Director.h"
#include "engine/platform/Log.h"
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
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    picture->setPosition(engine::Vec2(win.width / 2, win.height / 2));
    addChild(picture);
    background_ = picture;
}
