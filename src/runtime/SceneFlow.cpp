// The scene factory table and the guarded scene changes of SceneFlow.h, over the
// director's scene stack.
#include "runtime/SceneFlow.h"

#include "engine/base/Director.h"
#include "engine/platform/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace SceneFlow {
namespace {

const char* const kLogTag = "SceneFlow";

const engine::Node* rootOf(const engine::Node* node) {
    while (node && node->getParent()) node = node->getParent();
    return node;
}

// The scene the factory builds, or null (logged) when it may not or cannot be built.
engine::Scene* build(const engine::Node* from, const Factory& next, const char* change) {
    if (!mayChangeScene(from)) {
        ENGINE_LOGW(kLogTag, "%s refused: the asking scene is not on screen or a change waits",
                    change);
        return nullptr;
    }
    if (!next) {
        ENGINE_LOGW(kLogTag, "%s refused: the game has no such scene", change);
        return nullptr;
    }
    engine::Scene* scene = next();
    if (!scene) ENGINE_LOGE(kLogTag, "%s refused: the scene could not be built", change);
    return scene;
}

}  // namespace

Table& table() {
    static Table game;
    return game;
}

bool mayChangeScene(const engine::Node* from) {
    engine::Director* director = engine::Director::getInstance();
    const engine::Scene* running = director->getRunningScene();
    return running && rootOf(from) == running && !director->isSceneChangePending();
}

bool replace(const engine::Node* from, const Factory& next) {
    engine::Scene* scene = build(from, next, "replace");
    if (!scene) return false;
    engine::Director::getInstance()->replaceScene(scene);
    return true;
}

bool push(const engine::Node* from, const Factory& next) {
    engine::Scene* scene = build(from, next, "push");
    if (!scene) return false;
    engine::Director::getInstance()->pushScene(scene);
    return true;
}

bool pop(const engine::Node* from) {
    engine::Director* director = engine::Director::getInstance();
    if (!mayChangeScene(from)) {
        ENGINE_LOGW(kLogTag, "pop refused: the asking scene is not on screen or a change waits");
        return false;
    }
    director->popScene();
    return director->isSceneChangePending();
}

bool popAndReplace(const engine::Node* from, const Factory& next) {
    engine::Scene* scene = build(from, next, "pop and replace");
    if (!scene) return false;
    engine::Director* director = engine::Director::getInstance();
    // Alone on the stack there is nothing below to take the place of: the new scene
    // simply replaces this one.
    director->popScene();
    director->replaceScene(scene);
    return true;
}

std::vector<BackEntry>& backTable() {
    static std::vector<BackEntry> entries;
    return entries;
}

bool handleBackKey() {
    engine::Director* director = engine::Director::getInstance();
    director->applyPendingSceneChange();
    engine::Scene* running = director->getRunningScene();
    if (!running) return false;
    // The child added last is asked first: an overlay added over a screen's layer (a
    // pop-up, say) answers before the layer beneath it.
    const auto& children = running->getChildren();
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        for (const BackEntry& entry : backTable()) {
            if (entry.matches(*child)) return entry.step(*child);
        }
    }
    return false;
}

}  // namespace SceneFlow
