// The picture shown while the framework starts (LogicMan::startLoadingGame): a layer
// that, when it enters the stage, puts "common/popup/loading_bg.jpg" at the centre of
// the window. The picture is added the first time only, so a layer shown again keeps
// one.
#pragma once

#include "engine/base/Color.h"

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

namespace engine {
class Scene;
}

class AsyncSlotLoadingScene : public engine::Layer {
public:
    static constexpr const char* kBackgroundPicture = "common/popup/loading_bg.jpg";
    // The green at the picture's edges, which fills the world around it.
    static constexpr engine::Color4B kBackgroundGreen{38, 173, 96, 255};

    static AsyncSlotLoadingScene* create();
    // A new scene holding a new loading layer.
    static engine::Scene* scene();

    void onEnter() override;

    // The picture once the layer has entered; null before (or when it cannot be read).
    engine::Sprite* getBackground() const { return background_.get(); }

protected:
    friend class engine::RefFactory;
    AsyncSlotLoadingScene() = default;

private:
    engine::RefPtr<engine::Sprite> background_;  // also a child of the layer
};
