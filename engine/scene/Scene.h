// The root of what the Director shows: a node as large as the window whose position
// places its bottom-left corner.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class Renderer;

class Scene : public Node {
public:
    static Scene* create();

    // Work on the whole tree before a frame's first draw, such as placing glyphs before
    // any draw uses their atlas. A kind of node that needs it adds its preparation once
    // (when its first node is made); the director runs them all through prepareToDraw()
    // and knows none of the kinds.
    using DrawPreparation = void (*)(Node& root, const Renderer& renderer);
    static void addDrawPreparation(DrawPreparation preparation);
    void prepareToDraw(const Renderer& renderer);

    bool init() override;
    std::string getDescription() const override { return "Scene"; }

protected:
    friend class RefFactory;
    Scene();
};

}  // namespace engine
