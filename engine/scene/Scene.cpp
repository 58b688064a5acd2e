// Scene set-up.
#include "engine/scene/Scene.h"

#include <algorithm>
#include <vector>

#include "engine/base/FrameHost.h"

namespace engine {

// Sets up a root node of the window's size and keeps one process-wide list of functions to run
// over a scene's tree before it is drawn. addDrawPreparation fills the list, and prepareToDraw
// calls the entries in the order they were added.
Scene::Scene() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Scene* Scene::create() {
    return createAutoreleased<Scene>();
}

bool Scene::init() {
    if (!Node::init()) return false;
    const FrameHost* host = FrameHost::current();
    setContentSize(host ? host->getWinSize() : Size());
    return true;
}

namespace {

std::vector<Scene::DrawPreparation>& drawPreparations() {
    static std::vector<Scene::DrawPreparation> preparations;
    return preparations;
}

}  // namespace

void Scene::addDrawPreparation(DrawPreparation preparation) {
    auto& preparations = drawPreparations();
    // Adding the same function again changes nothing, so it runs once per prepareToDraw().
    if (std::find(preparations.begin(), preparations.end(), preparation) == preparations.end()) {
        preparations.push_back(preparation);
    }
}

void Scene::prepareToDraw(const Renderer& renderer) {
    for (DrawPreparation preparation : drawPreparations()) preparation(*this, renderer);
}

}  // namespace engine
