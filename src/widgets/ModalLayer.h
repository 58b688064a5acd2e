// A layer that stands in front of everything under it: it claims every touch that
// reaches its level (so nothing below receives touches) and brings its own dimming
// background, a window-sized colour layer added beside it in its parent when it has
// entered, and removed when it leaves. An animated modal layer pops in: the background
// fades in and the layer scales up from 0.3 with an overshoot, with the "fx-popup" sound.
// Modal2Layer is the same at the second modal level. Menus on a modal layer must be
// ModalMenus (Modal2Menus on a Modal2Layer) to be served before it.
#pragma once

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "widgets/TouchPriority.h"

class ModalLayer : public engine::Layer {
public:
    static constexpr float kPopInSeconds = 0.4f;
    static constexpr float kPopInStartScale = 0.3f;

    // A modal layer registered at `priority` on the touch ladder (the second modal level
    // is Modal2Layer's).
    static ModalLayer* create(const engine::Color4B& color, bool animated = false,
                              int priority = kModalLayerPriority);

    virtual bool initWithColor(const engine::Color4B& color);
    virtual engine::LayerColor* getBg() const { return bg_.get(); }
    virtual void setBg(engine::LayerColor* bg);
    bool isAnimated() const { return animated_; }

    bool touchBegan(engine::Touch* touch) override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    std::string getDescription() const override { return "ModalLayer"; }

protected:
    friend class engine::RefFactory;
    ModalLayer() = default;
    void setAnimated(bool animated) { animated_ = animated; }
    // The priority initWithColor registers at; set before it runs.
    void setModalPriority(int priority) { touchPriority_ = priority; }
    // A new layer of class T (this one or a subclass) at `priority`.
    template <class T>
    static T* createModal(const engine::Color4B& color, bool animated, int priority);
    // Puts the background beside the layer (once, while it has no parent) and pops in
    // when animated. False when the background was already placed.
    bool placeBackground();

private:
    engine::RefPtr<engine::LayerColor> bg_;
    bool animated_ = false;
    int touchPriority_ = kModalLayerPriority;
};

// The modal layer at the second modal level, under its own name.
class Modal2Layer : public ModalLayer {
public:
    static Modal2Layer* create(const engine::Color4B& color, bool animated = false);
    std::string getDescription() const override { return "Modal2Layer"; }

protected:
    friend class engine::RefFactory;
    Modal2Layer() = default;
};
