// Page turning by drag: following the finger, the one-third-page rule on release, the
// clamped page move and the scroll event of every position change.
#include "widgets/PagedScrollLayer.h"

#include <cmath>

#include "engine/actions/MoveTo.h"
#include "engine/input/Touch.h"
#include "runtime/Event.h"
#include "widgets/TouchPriority.h"

PagedScrollLayer* PagedScrollLayer::layerWithPages(ScrollOrientation orientation, int32_t pageCount,
                                                   float pageLength, int priority) {
    return createPaged<PagedScrollLayer>(orientation, pageCount, pageLength, priority);
}

bool PagedScrollLayer::initWithPages(ScrollOrientation orientation, int32_t pageCount,
                                     float pageLength) {
    if (!Layer::init()) return false;
    setTouchPriority(touchPriority_);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    orientation_ = orientation;
    currentPage_ = 0;
    pageCount_ = pageCount;
    minPage_ = 0;
    maxPage_ = pageCount - 1;
    pageLength_ = pageLength;
    return true;
}

void PagedScrollLayer::setPosition(const engine::Vec2& position) {
    Layer::setPosition(position);
    Event event(kEventTypeScroll);
    dispatchEvent(&event);
}

engine::Vec2 PagedScrollLayer::restingPosition(int32_t page) const {
    const float offset = -static_cast<float>(page) * pageLength_;
    return orientation_ == kScrollHorizontal ? engine::Vec2(offset, 0) : engine::Vec2(0, offset);
}

void PagedScrollLayer::moveToPage(int32_t page, bool animated) {
    // Below the first page means the first; beyond the last means the last (with no
    // pages at all that is page 0).
    if (page > maxPage_) page = maxPage_;
    if (page < minPage_) page = minPage_;
    const engine::Vec2 target = restingPosition(page);
    stopActionByTag(kPageMoveActionTag);
    if (animated) {
        engine::Action* move = engine::MoveTo::create(kPageMoveSeconds, target);
        move->setTag(kPageMoveActionTag);
        runAction(move);
    } else {
        setPosition(target);
    }
    currentPage_ = page;
}

float PagedScrollLayer::along(const engine::Vec2& point) const {
    return orientation_ == kScrollHorizontal ? point.x : point.y;
}

int32_t PagedScrollLayer::pageAfterDrag(float d) const {
    if (!(pageLength_ > 0)) return currentPage_;
    const float wholePages = std::trunc(d / pageLength_);
    const float rest = d - wholePages * pageLength_;
    int32_t page = currentPage_ - static_cast<int32_t>(wholePages);
    if (rest < -pageLength_ / 3) {
        page += 1;
    } else if (rest > pageLength_ / 3) {
        page -= 1;
    }
    return page;
}

bool PagedScrollLayer::touchBegan(engine::Touch* touch) {
    // The finger takes the pages over from a page move still under way.
    stopActionByTag(kPageMoveActionTag);
    touchStart_ = along(touch->getLocation());
    return true;
}

void PagedScrollLayer::touchMoved(engine::Touch* touch) {
    const float followed =
        along(restingPosition(currentPage_)) + (along(touch->getLocation()) - touchStart_);
    setPosition(orientation_ == kScrollHorizontal ? engine::Vec2(followed, 0)
                                                  : engine::Vec2(0, followed));
}

void PagedScrollLayer::touchEnded(engine::Touch* touch) {
    moveToPage(pageAfterDrag(along(touch->getLocation()) - touchStart_), true);
}

void PagedScrollLayer::touchCancelled(engine::Touch*) {
    // The drag is called off (the system or another widget took the touch): the pages
    // go back to the current one rather than rest between two.
    moveToPage(currentPage_, true);
}
