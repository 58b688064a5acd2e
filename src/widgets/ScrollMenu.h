// A menu for items on scrolling content. It does not swallow touches, so the scroller
// under it sees the same finger, and it lets go of a press once the finger travels more
// than 10 points from where it went down (or leaves the optional clip rectangle): the
// item is deselected and nothing fires, so dragging the content never activates an item.
// The slop is shorter than a scroll layer's 30-point drag threshold, so the menu has let
// go before the content starts to move. With a clip rectangle set (world points), touches
// that begin outside it are not taken, as when the menu's content is scrolled out of a
// clipped view. Each variant is registered one step in front of the scroll layers of its
// level, so it sees a touch before the layer under it: ScrollMenu at -1 (before the plain
// layers at 0), ModalScrollMenu at -130 and Modal2ScrollMenu at -131.
#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Menu.h"
#include "widgets/TouchPriority.h"

namespace engine {
class MenuItem;
}

class ScrollMenu : public engine::Menu {
public:
    // View points the finger may travel before the press is called off.
    static constexpr float kSlop = 10.0f;

    // ScrollMenu::menuWithItems(first, second, nullptr): the items, nulls skipped.
    template <class... Rest>
    static ScrollMenu* menuWithItems(engine::MenuItem* first, Rest... rest) {
        return menuWithArray({first, static_cast<engine::MenuItem*>(rest)...});
    }
    static ScrollMenu* menuWithItem(engine::MenuItem* item) { return menuWithArray({item}); }
    // A scroll menu registered at `priority` on the touch ladder (the modal levels are
    // ModalScrollMenu's and Modal2ScrollMenu's).
    static ScrollMenu* menuWithArray(const std::vector<engine::MenuItem*>& items,
                                     int priority = kScrollMenuPriority);

    // Touches are taken and kept only inside rect (world points).
    void setClipRect(const engine::Rect& rect);
    void clearClipRect() { hasClipRect_ = false; }
    bool hasClipRect() const { return hasClipRect_; }
    const engine::Rect& getClipRect() const { return clipRect_; }
    bool isTracking() const { return tracking_; }

    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

    std::string getDescription() const override { return "ScrollMenu"; }

protected:
    friend class engine::RefFactory;
    ScrollMenu() = default;
    bool initScrollMenu(const std::vector<engine::MenuItem*>& items, int priority);

    template <class T>
    static T* createScrollMenu(const std::vector<engine::MenuItem*>& items, int priority) {
        return engine::createAutoreleased<T>(&T::initScrollMenu, items, priority);
    }

private:
    bool outsideClip(const engine::Touch* touch) const;

    bool tracking_ = false;
    engine::Vec2 touchBeginPoint_;  // view points
    engine::Rect clipRect_;         // world points
    bool hasClipRect_ = false;
};

// The scroll menu fixed at one level of the touch ladder: the modal levels' names.
template <int Priority>
class ScrollMenuAt : public ScrollMenu {
public:
    template <class... Rest>
    static ScrollMenuAt* menuWithItems(engine::MenuItem* first, Rest... rest) {
        return menuWithArray({first, static_cast<engine::MenuItem*>(rest)...});
    }
    static ScrollMenuAt* menuWithItem(engine::MenuItem* item) { return menuWithArray({item}); }
    static ScrollMenuAt* menuWithArray(const std::vector<engine::MenuItem*>& items) {
        return createScrollMenu<ScrollMenuAt>(items, Priority);
    }

protected:
    friend class engine::RefFactory;
    ScrollMenuAt() = default;
};

using ModalScrollMenu = ScrollMenuAt<kModalMenuPriority>;
using Modal2ScrollMenu = ScrollMenuAt<kModal2MenuPriority>;
