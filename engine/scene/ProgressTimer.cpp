// The bar: one quad over the visible part of the sprite, with matching texture coordinates.
#include "engine/scene/ProgressTimer.h"

#include <algorithm>

#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {

// Draws a cropped sprite as a progress bar. The setters store clamped values and mark the content
// dirty, and getVisibleFraction turns percentage, midpoint and change rate into a rectangle of
// fractions. draw uses those fractions twice, for the corner positions inside the timer's content
// size and for the sprite's texture coordinates, so the picture is cropped rather than squeezed.
// The sprite lends its texture, tint, opacity, flips and blend function, while placement comes
// from the timer's own transform.
float clamp01(float value) {
    return std::min(1.0f, std::max(0.0f, value));
}

// The shown interval of one axis: a share of (1 - rate * (1 - fraction)) placed so that
// the midpoint keeps its place.
void barInterval(float midpoint, float rate, float fraction, float* low, float* high) {
    // With midpoint 0.5, rate 1 and fraction 0.4, shown is 0.4 and the interval runs from 0.3 to
    // 0.7. Rate 0 gives shown 1 and the interval 0 to 1 whatever the fraction.
    const float shown = 1.0f - rate * (1.0f - fraction);
    *low = midpoint * (1.0f - shown);
    *high = *low + shown;
}

}  // namespace

ProgressTimer::ProgressTimer() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

ProgressTimer::~ProgressTimer() = default;

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    return createAutoreleased<ProgressTimer>(&ProgressTimer::initWithSprite, sprite);
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!sprite || !init()) return false;
    setSprite(sprite);
    return true;
}

void ProgressTimer::setPercentage(float percentage) {
    const float clamped = std::min(100.0f, std::max(0.0f, percentage));
    if (assignIfChanged(percentage_, clamped)) markContentDirty();
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    // A midpoint within 0..1 keeps both ends of barInterval within 0..1, so the quad never reaches
    // past the sprite's picture.
    midpoint_ = Vec2(clamp01(midpoint.x), clamp01(midpoint.y));
    markContentDirty();
}

void ProgressTimer::setBarChangeRate(const Vec2& rate) {
    barChangeRate_ = Vec2(clamp01(rate.x), clamp01(rate.y));
    markContentDirty();
}

void ProgressTimer::setSprite(Sprite* sprite) {
    // The old sprite is detached first, because the assignment below drops the timer's reference
    // and may destroy it.
    if (sprite_ && sprite_ != sprite) sprite_->setDrawnBy(nullptr);
    if (!assignIfChanged(sprite_, sprite)) return;
    // Its picture is the timer's: a change of the sprite is one of the timer.
    if (sprite_) sprite_->setDrawnBy(this);
    markContentDirty();
    // The size is taken over here, and draw scales its fractions by this copy.
    setContentSize(sprite ? sprite->getContentSize() : Size(0, 0));
}

Rect ProgressTimer::getVisibleFraction() const {
    // At 25 % with midpoint (1, 0.5) and rate (1, 0), x runs from 0.75 to 1 and y from 0 to 1: the
    // right quarter at full height.
    const float fraction = percentage_ / 100.0f;
    float x0, x1, y0, y1;
    barInterval(midpoint_.x, barChangeRate_.x, fraction, &x0, &x1);
    barInterval(midpoint_.y, barChangeRate_.y, fraction, &y0, &y1);
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

void ProgressTimer::addDrawnRects(const AffineTransform& nodeToWorld, std::vector<Rect>& out) {
    // Reports the whole content rectangle, not just the shown part, which still holds every pixel
    // draw() touches at any percentage.
    if (sprite_) out.push_back(contentRectInWorld(nodeToWorld));
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!sprite_ || !sprite_->getTexture()) return;
    const Rect visible = getVisibleFraction();
    // An axis with rate 1 has no extent at 0 %, so nothing is drawn then.
    if (visible.size.width <= 0 || visible.size.height <= 0) return;
    const Size size = getContentSize();
    // The sprite's tint and the timer's opacity both apply.
    uint8_t color[4];
    premultipliedColor(
        sprite_->getDisplayedColor(),
        static_cast<uint8_t>(sprite_->getDisplayedOpacity() * getDisplayedOpacity() / 255), color);
    const float xs[2] = {visible.getMinX(), visible.getMaxX()};
    const float ys[2] = {visible.getMinY(), visible.getMaxY()};
    V2F_C4B_T2F quad[4];
    // Corners go bottom-left, bottom-right, top-left, top-right: i % 2 picks the x end and i / 2
    // the y end.
    for (int i = 0; i < 4; ++i) {
        const float fx = xs[i % 2];
        const float fy = ys[i / 2];
        V2F_C4B_T2F& vertex = quad[i];
        transformPoint(nodeToWorld, fx * size.width, fy * size.height, &vertex.x, &vertex.y);
        vertex.r = color[0];
        vertex.g = color[1];
        vertex.b = color[2];
        vertex.a = color[3];
        sprite_->textureCoordAt(fx, fy, &vertex.u, &vertex.v);
    }
    renderer.drawQuads(sprite_->getTexture(),
                       ShaderCache::getInstance()->getProgram(kShaderPositionTextureColor), quad, 1,
                       sprite_->getBlendFunc());
}

}  // namespace engine
