// The scroll menu's press tracking: the clip rectangle, the 10-point slop and the engine
// menu's own selection and activation underneath.
#include "widgets/ScrollMenu.h"

#include "engine/input/Touch.h"
#include "engine/scene/MenuItem.h"
#include "widgets/TouchPriority.h"

// Passes a press on to the engine menu for as long as it still counts as one. tracking_ is the
// gate: touchBegan sets it once Menu has taken the touch, and a slide, an end or a cancel clears
// it. Menu therefore gets one closing call per press.
ScrollMenu* ScrollMenu::menuWithArray(const std::vector<engine::MenuItem*>& items, int priority) {
    return createScrollMenu<ScrollMenu>(items, priority);
}

bool ScrollMenu::initScrollMenu(const std::vector<engine::MenuItem*>& items, int priority) {
    if (!initWithArray(items)) return false;
    setTouchPriority(priority);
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
    // Tested before Menu sees the touch, so a refused one leaves no selection to undo.
    if (outsideClip(touch)) return false;
    if (!Menu::touchBegan(touch)) return false;
    tracking_ = true;
    touchBeginPoint_ = touch->getLocationInView();
    return true;
}

void ScrollMenu::touchMoved(engine::Touch* touch) {
    if (!tracking_) return;
    // Straight-line distance from the start, not path length: an offset of (6, 8) is exactly 10
    // and still holds, (6, 9) lets go.
    const bool slid = touch->getLocationInView().distance(touchBeginPoint_) > kSlop;
    if (slid || outsideClip(touch)) {
        // The touch's later moves and its end now stop at the tracking_ check, so sliding back
        // cannot revive the press.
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
