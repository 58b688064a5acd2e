// Shared set-up of the menu-scene tests: the play tests' world (a director over a GL view
// with no context, real fonts, assets, sounds and a records database, a virtual clock),
// the game's scene table, and helpers that find a scene's rows and buttons and press
// them through the GL view as a host sends touches.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "puzzle/PlaySceneFixture.h"

class TrackedMenuScene;

namespace engine {
class Layer;
class Node;
class Scene;
}  // namespace engine

namespace scenestest {

class MenuSceneFixture : public playtest::PlaySceneFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the scene the factory builds as the first scene and shows it.
    engine::Scene* runFirst(engine::Scene* scene);
    // The layer of the running scene (its only child), null without one.
    engine::Layer* runningLayer() const;
    template <class T>
    T* running() const {
        return dynamic_cast<T*>(runningLayer());
    }
    size_t stackDepth() const;

    // The centre in world points of the running tracked scene's row with this caption.
    engine::Vec2 rowCentre(const std::string& caption) const;
    // The world centre of the first node of the running scene showing this picture.
    engine::Vec2 pictureCentre(const std::string& picture) const;
    // Down and up at one point, then a frame so a scene change takes effect.
    void tap(const engine::Vec2& point);
    void tapRow(const std::string& caption) { tap(rowCentre(caption)); }
    // The world rectangle of a node.
    static engine::Rect worldRect(const engine::Node* node);
};

}  // namespace scenestest
