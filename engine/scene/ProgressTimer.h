// Shows part of a sprite as a bar that grows with the percentage. The bar grows from the
// midpoint (fractions of the sprite's size) along the axes whose bar change rate is 1;
// an axis with rate 0 is always shown whole. Midpoint (0, 0.5) with rate (1, 0) fills
// from the left edge: at 40 % the left 40 % of the sprite shows.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite;

class ProgressTimer : public Node {
public:
    enum class Type { Bar };

    // Null when sprite is null. The timer retains the sprite; it draws it itself, the
    // sprite is not added as a child.
    static ProgressTimer* create(Sprite* sprite);
    ~ProgressTimer() override;
    bool initWithSprite(Sprite* sprite);

    void setType(Type type) { type_ = type; }
    Type getType() const { return type_; }
    // Clamped to 0..100.
    void setPercentage(float percentage);
    float getPercentage() const { return percentage_; }
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return midpoint_; }
    // Each component clamped to 0..1.
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return barChangeRate_; }
    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_.get(); }

    // The shown part as fractions of the content size (0,0 bottom-left to 1,1 top-right).
    Rect getVisibleFraction() const;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    void addDrawnRects(const AffineTransform& nodeToWorld, std::vector<Rect>& out) override;

    std::string getDescription() const override { return "ProgressTimer"; }

protected:
    friend class RefFactory;
    ProgressTimer();

private:
    RefPtr<Sprite> sprite_;
    Type type_ = Type::Bar;
    float percentage_ = 0.0f;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1.0f, 1.0f};
};

}  // namespace engine
