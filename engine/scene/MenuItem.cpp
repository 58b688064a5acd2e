// Menu item behaviour. An item keeps itself alive while its handler runs, because the
// handler may tear down the menu (a scene change removes the whole tree next frame, but
// a handler can also remove the item at once).
#include "engine/scene/MenuItem.h"

#include <algorithm>

#include "engine/platform/Log.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"

namespace engine {
namespace {
// Menu items keep enabled and selected flags, and activation sends the item itself to its target's
// handler and then to an optional callback. The sprite item swaps between up to three child nodes
// after each state change, and the image item loads those nodes from files before taking the same
// path. The label item wraps one child, scales itself through a keyed scheduler callback while
// pressed, and recolours the child when disabled. Overrides call the base method for the shared
// flags and add only their own look.
constexpr const char* kTag = "MenuItem";
enum ImageTag { kNormalTag = 1, kSelectedTag = 2, kDisabledTag = 3 };
}  // namespace

// ---- MenuItem --------------------------------------------------------------------------

MenuItem::MenuItem() {
    // Scaling happens about the anchor, so a centred anchor makes a pressed label item grow evenly
    // on all sides instead of away from one corner.
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

MenuItem* MenuItem::create(Ref* target, MenuHandler handler) {
    return createAutoreleased<MenuItem>(&MenuItem::initWithTarget, target, handler);
}

bool MenuItem::initWithTarget(Ref* target, MenuHandler handler) {
    if (!Node::init()) return false;
    setTarget(target, handler);
    return true;
}

void MenuItem::setTarget(Ref* target, MenuHandler handler) {
    target_ = target;
    handler_ = handler;
}

// The enabled flag is checked once, before the handler. A handler that disables the item therefore
// does not stop the callback that follows in the same activation.
void MenuItem::activate() {
    if (!enabled_) return;
    // Without this reference, a handler that removes the item could free it, and the reads of
    // callback_ below would touch freed memory.
    const RefPtr<MenuItem> keepAlive(this);
    invokeMenuHandler(target_, handler_, this);
    if (callback_) {
        // Runs a copy, because the callback may call setCallback() on this item and so destroy the
        // stored function while it is still executing.
        Callback callback = callback_;
        callback(this);
    }
}

void MenuItem::selected() {
    selected_ = true;
    markContentDirty();
}

void MenuItem::unselected() {
    selected_ = false;
    markContentDirty();
}

void MenuItem::setEnabled(bool enabled) {
    if (enabled != enabled_) markContentDirty();
    enabled_ = enabled;
}

// Works from position, anchor and size alone. At position (100, 50) with a centred anchor and size
// 40 x 20 the result starts at (80, 40). Scale does not enter, so the rectangle stays the same
// while a label item zooms.
Rect MenuItem::rect() const {
    const Vec2 anchor = getAnchorPointInPoints();
    const Size& size = getContentSize();
    return Rect(getPositionX() - anchor.x, getPositionY() - anchor.y, size.width, size.height);
}

Rect MenuItem::touchRect() const {
    const Size& size = getContentSize();
    return Rect(0, 0, size.width, size.height).grownToAtLeast(minimumTouchSize_);
}

// ---- MenuItemSprite --------------------------------------------------------------------

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Ref* target,
                                       MenuHandler handler) {
    return createAutoreleased<MenuItemSprite>(&MenuItemSprite::initWithNormalSprite, normal,
                                              selected, disabled, target, handler);
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Ref* target,
                                          MenuHandler handler) {
    if (!normal) {
        ENGINE_LOGW(kTag, "a sprite item needs a normal image");
        return false;
    }
    if (!initWithTarget(target, handler)) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

// The slot is a plain pointer; the reference that keeps the look alive is the one addChild()
// takes. The old look is removed with cleanup, which may free it, so the slot is overwritten right
// afterwards. A null image leaves the slot empty.
void MenuItemSprite::replaceImage(Node*& slot, Node* image, int tag) {
    if (slot == image) return;
    if (slot) removeChild(slot, true);
    slot = image;
    if (!image) return;
    // Each look fills the item: its bottom-left corner at the item's origin.
    image->setAnchorPoint(Vec2(0, 0));
    image->setPosition(0, 0);
    addChild(image, 0, tag);
}

// Only the normal look sets the item's size, so the touch area does not change when another look
// is shown. Removing the normal look keeps the last size.
void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(normal_, image, kNormalTag);
    if (normal_) setContentSize(normal_->getContentSize());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(selectedImage_, image, kSelectedTag);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(disabled_, image, kDisabledTag);
    updateImagesVisibility();
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

// Called after each change of a look or flag, since it works out visibility afresh from both. A
// disabled item without a disabled look shows the normal one even while selected.
void MenuItemSprite::updateImagesVisibility() {
    // The one look to show; missing looks fall back to the normal one.
    Node* shown = normal_;
    if (!isEnabled() && disabled_) {
        shown = disabled_;
    } else if (isEnabled() && isSelected() && selectedImage_) {
        shown = selectedImage_;
    }
    for (Node* image : {normal_, selectedImage_, disabled_}) {
        if (image) image->setVisible(image == shown);
    }
}

// ---- MenuItemImage ---------------------------------------------------------------------

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     Ref* target, MenuHandler handler) {
    return create(normalFile, selectedFile, "", target, handler);
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, Ref* target,
                                     MenuHandler handler) {
    return createAutoreleased<MenuItemImage>(&MenuItemImage::initWithFiles, normalFile,
                                             selectedFile, disabledFile, target, handler);
}

bool MenuItemImage::initWithFiles(const std::string& normalFile, const std::string& selectedFile,
                                  const std::string& disabledFile, Ref* target,
                                  MenuHandler handler) {
    // An empty name never reaches the loader. A missing normal picture fails the whole item, while
    // a missing selected or disabled one just leaves that look null, which the sprite item
    // accepts.
    Sprite* normal = normalFile.empty() ? nullptr : Sprite::create(normalFile);
    if (!normal) {
        ENGINE_LOGW(kTag, "no picture '%s' for an image item", normalFile.c_str());
        return false;
    }
    Sprite* selected = selectedFile.empty() ? nullptr : Sprite::create(selectedFile);
    Sprite* disabled = disabledFile.empty() ? nullptr : Sprite::create(disabledFile);
    return initWithNormalSprite(normal, selected, disabled, target, handler);
}

// ---- MenuItemLabel ---------------------------------------------------------------------

MenuItemLabel* MenuItemLabel::create(Node* label, Ref* target, MenuHandler handler) {
    return createAutoreleased<MenuItemLabel>(&MenuItemLabel::initWithLabel, label, target, handler);
}

bool MenuItemLabel::initWithLabel(Node* label, Ref* target, MenuHandler handler) {
    if (!label) {
        ENGINE_LOGW(kTag, "a label item needs a label");
        return false;
    }
    if (!initWithTarget(target, handler)) return false;
    originalScale_ = 1.0f;
    setLabel(label);
    return true;
}

// Setting the label already held does nothing, so its saved colour is kept. For a new one,
// colorBackup_ takes its current colour, which setEnabled() puts back after a disabled spell.
void MenuItemLabel::setLabel(Node* label) {
    if (label_ == label) return;
    if (label_) removeChild(label_, true);
    label_ = label;
    if (!label_) return;
    label_->setAnchorPoint(Vec2(0, 0));
    label_->setPosition(0, 0);
    addChild(label_);
    colorBackup_ = label_->getColor();
    setContentSize(label_->getContentSize());
}

void MenuItemLabel::setString(const std::string& text) {
    if (auto* ttf = dynamic_cast<LabelTTF*>(label_)) {
        ttf->setString(text);
        // The text changes the label's size, and the item's touch area and anchor point depend on
        // its own copy of that size.
        setContentSize(ttf->getContentSize());
    }
}

// Linear from the scale now to the given one, stepped by the scheduler (the actions sit
// above the scene layer, so a menu item does not run one).
void MenuItemLabel::zoomTo(float scale) {
    // Starts from the current scale, not the resting one, so a zoom that interrupts another
    // continues without a jump.
    zoomFrom_ = getScale();
    zoomTarget_ = scale;
    zoomElapsed_ = 0;
    schedule([this](float dt) { stepZoom(dt); }, 0.0f, kZoomKey);
}

void MenuItemLabel::stepZoom(float dt) {
    zoomElapsed_ += dt;
    // Capped at 1 so that a long frame cannot overshoot. Going from 1.0 to 1.2, 0.05 s gives t =
    // 0.5 and scale 1.1; a single step of 0.25 s gives t = 1 and scale 1.2.
    const float t = std::min(1.0f, zoomElapsed_ / kZoomSeconds);
    setScale(zoomFrom_ + (zoomTarget_ - zoomFrom_) * t);
    if (t >= 1.0f) unschedule(kZoomKey);
}

void MenuItemLabel::activate() {
    if (!isEnabled()) return;
    // Snap back to the resting size before the handler runs (it may change scenes).
    unschedule(kZoomKey);
    setScale(originalScale_);
    MenuItem::activate();
}

void MenuItemLabel::selected() {
    if (!isEnabled()) return;
    MenuItem::selected();
    // A zoom in progress means the current scale is not the resting one, so originalScale_ is left
    // alone. Pressing again at 1.1 on the way back to 1.0 still aims for 1.2; taking 1.1 as the
    // resting scale would aim for 1.32 and grow with each quick press.
    if (isScheduled(kZoomKey)) {
        unschedule(kZoomKey);
    } else {
        originalScale_ = getScale();
    }
    zoomTo(originalScale_ * kPressedZoom);
}

void MenuItemLabel::unselected() {
    if (!isEnabled()) return;
    MenuItem::unselected();
    zoomTo(originalScale_);
}

void MenuItemLabel::setEnabled(bool enabled) {
    // Acts only on a real change. Disabling twice would otherwise save the grey as the backup
    // colour, and enabling would then restore grey. The base call comes last because isEnabled()
    // must still give the old state here.
    if (isEnabled() != enabled && label_) {
        if (!enabled) {
            colorBackup_ = label_->getColor();
            label_->setColor(disabledColor_);
        } else {
            label_->setColor(colorBackup_);
        }
    }
    MenuItem::setEnabled(enabled);
}

}  // namespace engine
