// Set-up and finders of the menu-scene tests.
#include "MenuSceneFixture.h"

#include <gtest/gtest.h>

#include "app/GameScenes.h"
#include "engine/base/Director.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "puzzle/GameConfigs.h"
#include "runtime/SceneFlow.h"
#include "scenes/TrackedMenuScene.h"

namespace scenestest {
namespace {

// The size check comes first because the lengths are unsigned: with a tail longer than the text,
// the subtraction would wrap round and compare would throw.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Looks at a node before its children and takes children in order, so of several sprites with the
// same picture the earliest in the tree wins. Visibility is not checked. Only the end of the path
// has to match, so a test can leave out the leading folders.
const engine::Node* findPicture(const engine::Node* node, const std::string& picture) {
    if (auto* sprite = dynamic_cast<const engine::Sprite*>(node)) {
        if (sprite->getTexture() && endsWith(sprite->getTexture()->getPath(), picture)) return node;
    }
    for (const engine::Node* child : node->getChildren()) {
        if (const engine::Node* hit = findPicture(child, picture)) return hit;
    }
    return nullptr;
}

}  // namespace

void MenuSceneFixture::SetUp() {
    PlaySceneFixture::SetUp();
    GameConfigs::getInstance()->loadSubjectsConfig();
    // A fixed category gives the tests a known id to compare with after a restart or a new draw.
    GameConfigs::getInstance()->setCurrentSubjectId(3);
    installGameScenes();
}

void MenuSceneFixture::TearDown() {
    // Both tables are reached through static accessors and outlive the fixture, so entries changed
    // by one test would otherwise carry over into the next.
    SceneFlow::table() = SceneFlow::Table{};
    SceneFlow::backTable().clear();
    PlaySceneFixture::TearDown();
}

engine::Scene* MenuSceneFixture::runFirst(engine::Scene* scene) {
    engine::Director::getInstance()->runWithScene(scene);
    frame(0);
    // Drops the sounds made so far, so that a test's own takeSounds starts from an empty list.
    takeSounds();
    return scene;
}

engine::Layer* MenuSceneFixture::runningLayer() const {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // Calling front() on an empty child list would be undefined, so a scene without children
    // counts as having no layer.
    if (!scene || scene->getChildren().empty()) return nullptr;
    return dynamic_cast<engine::Layer*>(scene->getChildren().front());
}

size_t MenuSceneFixture::stackDepth() const {
    return engine::Director::getInstance()->getSceneStackSize();
}

engine::Rect MenuSceneFixture::worldRect(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->getNodeToWorldTransform().applyToRect(engine::Rect(0, 0, size.width, size.height));
}

// Rows are matched by the exact text of a label directly under the row's node. When none matches,
// the failure is recorded and the zero point returned, so the test carries on and its tap lands at
// the origin.
engine::Vec2 MenuSceneFixture::rowCentre(const std::string& caption) const {
    auto* tracker = running<TrackedMenuScene>();
    EXPECT_NE(tracker, nullptr) << "no tracked scene is running";
    if (!tracker) return engine::Vec2();
    for (const MenueItem& item : tracker->getMenuItems()) {
        for (engine::Node* child : item.node->getChildren()) {
            auto* label = dynamic_cast<engine::LabelTTF*>(child);
            if (label && label->getString() == caption) {
                const engine::Rect rect = worldRect(item.node);
                return engine::Vec2(rect.getMidX(), rect.getMidY());
            }
        }
    }
    ADD_FAILURE() << "no row \"" << caption << "\"";
    return engine::Vec2();
}

engine::Vec2 MenuSceneFixture::pictureCentre(const std::string& picture) const {
    const engine::Node* node =
        findPicture(engine::Director::getInstance()->getRunningScene(), picture);
    EXPECT_NE(node, nullptr) << "no picture " << picture;
    if (!node) return engine::Vec2();
    const engine::Rect rect = worldRect(node);
    return engine::Vec2(rect.getMidX(), rect.getMidY());
}

// The frame comes after the release because a scene change waits for it. Tests that need two
// presses within one frame call touchDown and touchUp themselves.
void MenuSceneFixture::tap(const engine::Vec2& point) {
    touchDown(point);
    touchUp(point);
    frame();
}

}  // namespace scenestest
