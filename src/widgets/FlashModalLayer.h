// A modal layer that shows itself briefly and goes away by itself: on entry it zooms in
// from ten times its size over the appear time, pulses twice, and after the appear and
// show times zooms out over the disappear time and removes itself from its parent. It
// dims nothing (its background is transparent) but still blocks the touches below it.
// willAppear() and willDisappear() are hooks for subclasses.
#pragma once

#include "widgets/ModalLayer.h"

class FlashModalLayer : public ModalLayer {
public:
    static constexpr float kZoomScale = 10.0f;
    static constexpr float kPulseSeconds = 0.3f;

    static FlashModalLayer* create(const engine::Color4B& color, float appearTime, float showTime,
                                   float disappearTime, bool animated = false);

    virtual void willAppear() {}
    virtual void willDisappear() {}

    void setAppearTime(float seconds) { appearTime_ = seconds; }
    void setShowTime(float seconds) { showTime_ = seconds; }
    void setDisappearTime(float seconds) { disappearTime_ = seconds; }
    float getAppearTime() const { return appearTime_; }
    float getShowTime() const { return showTime_; }
    float getDisappearTime() const { return disappearTime_; }

    void onEnterTransitionDidFinish() override;
    std::string getDescription() const override { return "FlashModalLayer"; }

protected:
    friend class engine::RefFactory;
    FlashModalLayer() = default;
    void updateDisappear(float dt);
    void disappear();

private:
    float appearTime_ = 0.3f;
    float showTime_ = 1.0f;
    float disappearTime_ = 0.3f;
};
