// Fading a node: FadeTo reaches an opacity from the one the node has when it starts;
// FadeIn ends fully opaque (255), FadeOut fully transparent (0).
#pragma once

#include <cstdint>

#include "engine/actions/Action.h"

namespace engine {

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool initWithDuration(float duration, uint8_t opacity);

    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    friend class RefFactory;
    FadeTo() = default;

    uint8_t from_ = 255;
    uint8_t to_ = 255;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FiniteTimeAction* reverse() const override;

private:
    friend class RefFactory;
    FadeIn() = default;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FiniteTimeAction* reverse() const override;

private:
    friend class RefFactory;
    FadeOut() = default;
};

}  // namespace engine
