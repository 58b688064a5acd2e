// The root of what the Director shows: a node as large as the window whose position
// places its bottom-left corner.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();

    bool init() override;
    std::string getDescription() const override { return "Scene"; }

protected:
    friend class RefFactory;
    Scene();
};

}  // namespace engine
