// The on/off switch. The track parts are not children: the switch draws them itself,
// the two pictures through a shader that multiplies them by the mask picture's alpha
// (so the pill's rounded ends clip the sliding track), the labels clipped to the mask's
// rectangle, and the thumb last, on top.
#include "engine/scene/ControlSwitch.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>

#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Log.h"
#include "engine/render/GLProgram.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"

namespace engine {
namespace {

constexpr const char* kTag = "ControlSwitch";
constexpr const char* kMaskProgramName = "ShaderPositionTextureColorAlphaMask";
// Time the thumb takes to slide across the whole track when animated.
constexpr float kSlideSeconds = 0.2f;
// A finger that moves less than this many points is a tap.
constexpr float kTapSlop = 6.0f;

// Vertex positions are world points; the mask's world rectangle maps them onto the
// mask picture's texture coordinates.
const char* kMaskVertex = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_MVPMatrix;
uniform vec4 u_maskRect;
uniform vec4 u_maskCoords;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
varying mediump vec2 v_maskCoord;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
    vec2 fraction = (a_position.xy - u_maskRect.xy) / u_maskRect.zw;
    v_maskCoord = u_maskCoords.xy + fraction * u_maskCoords.zw;
}
)";

const char* kMaskFragment = R"(
precision mediump float;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
varying mediump vec2 v_maskCoord;
uniform sampler2D u_texture;
uniform sampler2D u_mask;
void main() {
    gl_FragColor = v_fragmentColor * texture2D(u_texture, v_texCoord) *
                   texture2D(u_mask, v_maskCoord).a;
}
)";

}  // namespace

ControlSwitch* ControlSwitch::create(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb) {
    return create(mask, on, off, thumb, nullptr, nullptr);
}

ControlSwitch* ControlSwitch::create(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb,
                                     LabelTTF* onLabel, LabelTTF* offLabel) {
    return createAutoreleased<ControlSwitch>(&ControlSwitch::initWithSprites, mask, on, off, thumb,
                                             onLabel, offLabel);
}

ControlSwitch::ControlSwitch() = default;
ControlSwitch::~ControlSwitch() = default;

bool ControlSwitch::initWithSprites(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb,
                                    LabelTTF* onLabel, LabelTTF* offLabel) {
    if (!mask || !on || !off || !thumb) {
        ENGINE_LOGW(kTag, "a switch needs its mask, on, off and thumb pictures");
        return false;
    }
    if (!Layer::init()) return false;
    mask_ = mask;
    onSprite_ = on;
    offSprite_ = off;
    thumb_ = thumb;
    onLabel_ = onLabel;
    offLabel_ = offLabel;
    // The switch draws them itself: a change of one is a change of the switch.
    for (Node* part : {static_cast<Node*>(mask_.get()), static_cast<Node*>(onSprite_.get()),
                       static_cast<Node*>(offSprite_.get()), static_cast<Node*>(thumb_.get()),
                       static_cast<Node*>(onLabel_.get()), static_cast<Node*>(offLabel_.get())}) {
        if (part) part->setDrawnBy(this);
    }

    // Placed by its centre like a sprite.
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(mask_->getContentSize());
    mask_->setAnchorPoint(Vec2(0, 0));
    mask_->setPosition(0, 0);
    onSprite_->setAnchorPoint(Vec2(1.0f, 0.5f));
    offSprite_->setAnchorPoint(Vec2(0.0f, 0.5f));
    thumb_->setAnchorPoint(Vec2(0.5f, 0.5f));
    for (LabelTTF* label : {onLabel_.get(), offLabel_.get()}) {
        if (label) label->setAnchorPoint(Vec2(0.5f, 0.5f));
    }
    setTouchPriority(kControlTouchPriority);
    setTouchEnabled(true);
    on_ = true;
    setSliderX(onSliderX());
    return true;
}

float ControlSwitch::onSliderX() const {
    return getContentSize().width - thumb_->getContentSize().width / 2.0f;
}

float ControlSwitch::offSliderX() const {
    return thumb_->getContentSize().width / 2.0f;
}

void ControlSwitch::setSliderX(float x) {
    sliderX_ = std::clamp(x, std::min(offSliderX(), onSliderX()), onSliderX());
    // The parts are drawn by the switch, not as children: its own content changed.
    markContentDirty();
    layoutTrack();
}

void ControlSwitch::layoutTrack() {
    // The on picture ends at the thumb's right edge and the off picture begins at its left
    // edge, so at rest one of them fills the mask exactly; they overlap under the thumb.
    // Each label sits in the middle of the part of the track it shows at rest.
    const Size size = getContentSize();
    const float middleY = size.height / 2.0f;
    const float halfThumb = thumb_->getContentSize().width / 2.0f;
    onSprite_->setPosition(sliderX_ + halfThumb, middleY);
    offSprite_->setPosition(sliderX_ - halfThumb, middleY);
    thumb_->setPosition(sliderX_, middleY);
    if (onLabel_) onLabel_->setPosition(sliderX_ - size.width / 2.0f, middleY);
    if (offLabel_) offLabel_->setPosition(sliderX_ + size.width / 2.0f, middleY);
}

void ControlSwitch::setOn(bool on, bool animated) {
    on_ = on;
    const float target = on ? onSliderX() : offSliderX();
    if (animated && isRunning() && target != sliderX_) {
        animationTarget_ = target;
        if (!animating_) {
            animating_ = true;
            scheduleUpdate();
        }
    } else {
        if (animating_) {
            animating_ = false;
            unscheduleUpdate();
        }
        setSliderX(target);
    }
    sendValueChanged();
}

void ControlSwitch::update(float dt) {
    if (!animating_) return;
    const float travel = std::max(1.0f, onSliderX() - offSliderX());
    const float stepSize = travel * dt / kSlideSeconds;
    const float remaining = animationTarget_ - sliderX_;
    if (std::fabs(remaining) <= stepSize) {
        setSliderX(animationTarget_);
        animating_ = false;
        unscheduleUpdate();
    } else {
        setSliderX(sliderX_ + (remaining > 0 ? stepSize : -stepSize));
    }
}

void ControlSwitch::setEnabled(bool enabled) {
    enabled_ = enabled;
    // A disabled switch looks dimmed.
    const uint8_t opacity = enabled ? 255 : 128;
    for (Node* part : std::initializer_list<Node*>{mask_.get(), onSprite_.get(), offSprite_.get(),
                                                   thumb_.get(), onLabel_.get(), offLabel_.get()}) {
        if (part) part->setOpacity(opacity);
    }
}

void ControlSwitch::addTargetWithActionForControlEvents(Ref* target, ControlHandler handler,
                                                        ControlEvent events) {
    targets_.push_back({target, handler, events});
}

void ControlSwitch::removeTargetWithActionForControlEvents(Ref* target, ControlHandler handler,
                                                           ControlEvent events) {
    targets_.erase(std::remove_if(targets_.begin(), targets_.end(),
                                  [&](const Target& t) {
                                      return t.target == target && t.handler == handler &&
                                             (t.events & events) != 0;
                                  }),
                   targets_.end());
}

void ControlSwitch::sendValueChanged() {
    const RefPtr<ControlSwitch> keepAlive(this);  // a handler may remove the switch
    // A copy: a handler may add or remove targets.
    const std::vector<Target> targets = targets_;
    for (const Target& t : targets) {
        if ((t.events & kControlEventValueChanged) && t.target && t.handler) {
            (t.target->*t.handler)(this, kControlEventValueChanged);
        }
    }
    if (valueChanged_) {
        auto callback = valueChanged_;
        callback(this);
    }
}

// ---- Touch -------------------------------------------------------------------------------

Rect ControlSwitch::touchRect() const {
    const Size& size = getContentSize();
    return Rect(0, 0, size.width, size.height).grownToAtLeast(minimumTouchSize_);
}

bool ControlSwitch::isTouchInside(Touch* touch) const {
    return touchRect().containsPoint(convertToNodeSpace(touch->getLocation()));
}

bool ControlSwitch::touchBegan(Touch* touch) {
    if (!enabled_ || !isRunning() || !isVisibleOnStage() || !isTouchInside(touch)) return false;
    moved_ = false;
    touchStartX_ = convertToNodeSpace(touch->getLocation()).x;
    sliderStartX_ = sliderX_;
    if (animating_) {
        animating_ = false;
        unscheduleUpdate();
    }
    return true;
}

void ControlSwitch::touchMoved(Touch* touch) {
    const float x = convertToNodeSpace(touch->getLocation()).x;
    if (!moved_ && std::fabs(x - touchStartX_) < kTapSlop) return;
    moved_ = true;
    setSliderX(sliderStartX_ + (x - touchStartX_));
}

void ControlSwitch::touchEnded(Touch*) {
    if (!moved_) {
        setOn(!on_, true);
        return;
    }
    // A drag settles on the side the thumb is nearer to.
    setOn(sliderX_ >= (onSliderX() + offSliderX()) / 2.0f, true);
}

void ControlSwitch::touchCancelled(Touch*) {
    // Back to where the state says, without reporting a change that did not happen.
    setSliderX(on_ ? onSliderX() : offSliderX());
}

// ---- Drawing -----------------------------------------------------------------------------

GLProgram* ControlSwitch::maskProgram() {
    return ShaderCache::getInstance()->getOrAddProgram(kMaskProgramName, kMaskVertex,
                                                       kMaskFragment);
}

void ControlSwitch::drawMaskedSprite(Renderer& renderer, Sprite* sprite,
                                     const AffineTransform& maskToWorld,
                                     const AffineTransform& switchToWorld) {
    Texture2D* texture = sprite->getTexture();
    Texture2D* maskTexture = mask_->getTexture();
    GLProgram* program = maskProgram();
    const GLuint maskName = maskTexture ? maskTexture->getName() : 0;
    if (!texture || !maskName || !program || !program->use()) {
        sprite->visit(renderer, switchToWorld);
        return;
    }
    const AffineTransform spriteToWorld = sprite->getNodeToParentTransform().concat(switchToWorld);
    V2F_C4B_T2F quad[4];
    sprite->buildQuad(spriteToWorld, quad);

    const Size maskSize = mask_->getContentSize();
    const Rect maskWorld = maskToWorld.applyToRect(Rect(0, 0, maskSize.width, maskSize.height));
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    mask_->textureCoordAt(0, 0, &u0, &v0);
    mask_->textureCoordAt(1, 1, &u1, &v1);

    renderer.flush();
    program->use();
    glUniform4f(program->getUniformLocation("u_maskRect"), maskWorld.origin.x, maskWorld.origin.y,
                std::max(1e-3f, maskWorld.size.width), std::max(1e-3f, maskWorld.size.height));
    glUniform4f(program->getUniformLocation("u_maskCoords"), u0, v0, u1 - u0, v1 - v0);
    glUniform1i(program->getUniformLocation("u_mask"), 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, maskName);
    glActiveTexture(GL_TEXTURE0);
    renderer.drawQuads(texture, program, quad, 1);
    renderer.flush();
}

void ControlSwitch::addDrawnRects(const AffineTransform& nodeToWorld, std::vector<Rect>& out) {
    // The track and labels inside its rectangle, the thumb over its edges.
    out.push_back(contentRectInWorld(nodeToWorld));
    const AffineTransform thumbToWorld = thumb_->getNodeToParentTransform().concat(nodeToWorld);
    out.push_back(thumbToWorld.applyToRect(
        Rect(0, 0, thumb_->getContentSize().width, thumb_->getContentSize().height)));
}

void ControlSwitch::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    const AffineTransform switchToWorld = getNodeToParentTransform().concat(parentToWorld);
    const AffineTransform maskToWorld = mask_->getNodeToParentTransform().concat(switchToWorld);
    const Size size = getContentSize();
    renderer.pushClipRect(switchToWorld.applyToRect(Rect(0, 0, size.width, size.height)));
    // The picture of the side the thumb is nearer to goes on top, so the ring of track
    // round the thumb shows that side's colour.
    const bool nearOn = sliderX_ >= (onSliderX() + offSliderX()) / 2.0f;
    Sprite* below = (nearOn ? offSprite_ : onSprite_).get();
    Sprite* above = (nearOn ? onSprite_ : offSprite_).get();
    drawMaskedSprite(renderer, below, maskToWorld, switchToWorld);
    drawMaskedSprite(renderer, above, maskToWorld, switchToWorld);
    if (onLabel_) onLabel_->visit(renderer, switchToWorld);
    if (offLabel_) offLabel_->visit(renderer, switchToWorld);
    renderer.popClipRect();
    thumb_->visit(renderer, switchToWorld);
    // Anything a caller added as a child draws on top.
    for (Node* child : getChildren()) child->visit(renderer, switchToWorld);
}

}  // namespace engine
