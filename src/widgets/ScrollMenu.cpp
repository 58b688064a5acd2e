// The scroll menu's press tracking: the clip rectangle, the 10-point slop and the engine
// menu's own selection and activation underneath.
#include "widgets/ScrollMenu.h"

#include "engine/input/Touch.h"
#include "engine/scene/MenuItem.h"
#include "widgets/TouchPriority.h"

ScrollMenu* ScrollMenu::menuWithArray(const std::vector<engine::MenuItem*>& items) {
    return createScrollMenu<ScrollMenu>(items);
}

ModalScrollMenu* ModalScrollMenu::menuWithArray(const std::vector<engine::MenuItem*>& items) {
    return createScrollMenu<ModalScrollMenu>(items);
}

Modal2ScrollMenu* Modal2ScrollMenu::menuWithArray(const std::vector<engine::MenuItem*>& items) {
    return createScrollMenu<Modal2ScrollMenu>(items);
}

int ScrollMenu::classTouchPriority() const {
    return kScrollMenuPriority;
}

int ModalScrollMenu::classTouchPriority() const {
    return kModalMenuPriority;
}

int Modal2ScrollMenu::classTouchPriority() const {
    return kModal2MenuPriority;
}

bool ScrollMenu::initScrollMenu(const std::vector<engine::MenuItem*>& items) {
    if (!initWithArray(items)) return false;
    setTouchPriority(classTouchPriority());
    setSwallowsTouches(false);
    tracking_ = false;
    return true;
}

void ScrollMenu::setClipRect(const engine::Rect& rect) {
    clipRect_ = rect;
    hasClipRect_ = true;
}

bool ScrollMenu::outsideClip(const engine::Touch* touch) const {
    return hasClipRect_ && !clipRect_.containsPoint(touch->getLocation());
}

bool ScrollMenu::touchBegan(engine::Touch* touch) {
    if (outsideClip(touch)) return false;
    if (!Menu::touchBegan(touch)) return false;
    tracking_ = true;
    touchBeginPoint_ = touch->getLocationInView();
    return true;
}

void ScrollMenu::touchMoved(engine::Touch* touch) {
    if (!tracking_) return;
    const bool slid = touch->getLocationInView().distance(touchBeginPoint_) > kSlop;
    if (slid || outsideClip(touch)) {
        tracking_ = false;
        Menu::touchCancelled(touch);
        return;
    }
    Menu::touchMoved(touch);
}

void ScrollMenu::touchEnded(engine::Touch* touch) {
    if (!tracking_) return;
    tracking_ = false;
    Menu::touchEnded(touch);
}

void ScrollMenu::touchCancelled(engine::Touch* touch) {
    if (!tracking_) return;
    tracking_ = false;
    Menu::touchCancelled(touch);
}
