// A row (or column) of equal pages that the player turns by dragging. While the finger is
// down the pages follow it one to one from the current page's resting place; on release
// they snap to a page: a drag of more than a third of a page turns to the next one (left
// or down goes forward), whole pages dragged count as such, and the result is clamped to
// the first and last page. The snap is a 0.3 s linear move. Every change of the layer's
// position, each touch move and each frame of a move included, is announced to the
// layer's own listeners as one "kEventTypeScroll" event (the layer is its own
// EventDispatcher), so page indicators can follow it.
//
// Page p rests at (-p x pageLength, 0) for horizontal pages and (0, -p x pageLength) for
// vertical ones. The layer claims every touch that reaches it and swallows it.
// ModalPagedScrollLayer and Modal2PagedScrollLayer differ only in touch priority (in
// front of the engine's menus, and in front of a first modal level).
#pragma once

#include <cstdint>

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"
#include "runtime/EventDispatcher.h"
#include "widgets/ScrollLayer.h"
#include "widgets/TouchPriority.h"

class PagedScrollLayer : public engine::Layer, public EventDispatcher {
public:
    static constexpr const char* kEventTypeScroll = "kEventTypeScroll";
    static constexpr float kPageMoveSeconds = 0.3f;
    // The tag of the running page move, so a new move or a finger replaces it.
    static constexpr int kPageMoveActionTag = 0x5041;

    // Null when the layer cannot be initialised.
    // A paged layer registered at `priority` on the touch ladder (the modal levels are
    // ModalPagedScrollLayer's and Modal2PagedScrollLayer's).
    static PagedScrollLayer* layerWithPages(ScrollOrientation orientation, int32_t pageCount,
                                            float pageLength, int priority = kScrollLayerPriority);
    bool initWithPages(ScrollOrientation orientation, int32_t pageCount, float pageLength);

    // Goes to the page, clamped to the first and last; animated by a 0.3 s linear move,
    // otherwise at once. The current page is the clamped page straight away.
    void moveToPage(int32_t page, bool animated);

    // Sets the position as any node does, then dispatches one "kEventTypeScroll" event.
    void setPosition(const engine::Vec2& position) override;
    using Node::setPosition;

    ScrollOrientation getOrientation() const { return orientation_; }
    float getPageLength() const { return pageLength_; }
    int32_t getCurrentPage() const { return currentPage_; }
    int32_t getPageCount() const { return pageCount_; }
    int32_t getMinPage() const { return minPage_; }
    int32_t getMaxPage() const { return maxPage_; }
    // Where page p rests.
    engine::Vec2 restingPosition(int32_t page) const;

    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

    std::string getDescription() const override { return "PagedScrollLayer"; }

protected:
    friend class engine::RefFactory;
    PagedScrollLayer() = default;

    template <class T>
    static T* createPaged(ScrollOrientation orientation, int32_t pageCount, float pageLength,
                          int priority) {
        return engine::createAutoreleased<T>([&](T& layer) {
            layer.touchPriority_ = priority;
            return layer.initWithPages(orientation, pageCount, pageLength);
        });
    }

private:
    float along(const engine::Vec2& point) const;
    // The page a release d points along the axis from the touch-down ends on, unclamped.
    int32_t pageAfterDrag(float d) const;

    int touchPriority_ = kScrollLayerPriority;
    ScrollOrientation orientation_ = kScrollHorizontal;
    float pageLength_ = 0;
    int32_t currentPage_ = 0;
    int32_t pageCount_ = 0;
    int32_t minPage_ = 0;
    int32_t maxPage_ = 0;
    float touchStart_ = 0;
};

// The paged layer fixed at one level of the touch ladder: the modal levels' names.
template <int Priority>
class PagedScrollLayerAt : public PagedScrollLayer {
public:
    static PagedScrollLayerAt* layerWithPages(ScrollOrientation orientation, int32_t pageCount,
                                              float pageLength) {
        return createPaged<PagedScrollLayerAt>(orientation, pageCount, pageLength, Priority);
    }

protected:
    friend class engine::RefFactory;
    PagedScrollLayerAt() = default;
};

using ModalPagedScrollLayer = PagedScrollLayerAt<kModalScrollLayerPriority>;
using Modal2PagedScrollLayer = PagedScrollLayerAt<kModal2ScrollLayerPriority>;
