// Scroll menus driven by fingers through the GL view: the 10-point slop that calls a
// press off, the clip rectangle, touches shared with what lies under the menu, menus laid
// on paged layers at each level of the ladder and on a scroll layer, and which of the
// variants and the layers of the ladder takes a finger.
#include <gtest/gtest.h>

#include <functional>

#include "WidgetFixture.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "widgets/PagedScrollLayer.h"
#include "widgets/ScrollLayer.h"
#include "widgets/ScrollMenu.h"
#include "widgets/TouchPriority.h"

namespace {

using engine::Rect;
using engine::Vec2;

// Each test lays a menu with one counting item in the running scene, sends fingers through the
// view and reads activations_ to see whether the press fired. gtest builds a new fixture for every
// test, so the count starts at zero; tests that loop over a table reset it themselves.
class ScrollMenuTest : public widgettest::WidgetFixture {
protected:
    // A 100 x 50 item centred on the window's centre (360, 640), counting activations.
    engine::MenuItem* countingItem() {
        // The size and the centred anchor make the item cover x 310 to 410 and y 615 to 665. The
        // touch points in the tests rely on these edges.
        engine::MenuItem* item = engine::MenuItem::create(nullptr, nullptr);
        item->setContentSize(engine::Size(100, 50));
        item->setAnchorPoint(Vec2(0.5f, 0.5f));
        // The callback holds a bare pointer to the fixture, so the item must not fire once the
        // test object is gone.
        item->setCallback([this](engine::Ref*) { ++activations_; });
        return item;
    }
    ScrollMenu* addMenu() {
        ScrollMenu* menu = ScrollMenu::menuWithItems(countingItem(), nullptr);
        scene_->addChild(menu);
        return menu;
    }

    int activations_ = 0;
};

// The limit itself still counts as a press: a slide of exactly 10 activates, 11 does not. Every
// slide ends inside the item, the furthest at x 371 or y 651, so only the distance can call the
// press off.
TEST_F(ScrollMenuTest, PressThatSlidesMoreThanTenPointsIsCalledOff) {
    const struct {
        Vec2 slide;
        bool activates;
    } cases[] = {
        {Vec2(0, 0), true},   {Vec2(9, 0), true},   {Vec2(0, -10), true},
        {Vec2(11, 0), false}, {Vec2(0, 11), false}, {Vec2(-8, 8), false},  // 11.3 diagonally
    };
    ScrollMenu* menu = addMenu();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "slide " << c.slide.x << ", " << c.slide.y);
        activations_ = 0;
        down(360, 640);
        EXPECT_TRUE(menu->isTracking());
        move(360 + c.slide.x, 640 + c.slide.y);
        // Checked before the finger lifts, because the press is dropped on the move itself and the
        // selected item goes with it.
        EXPECT_EQ(menu->isTracking(), c.activates);
        EXPECT_EQ(menu->getSelectedItem() != nullptr, c.activates);
        up(360 + c.slide.x, 640 + c.slide.y);
        EXPECT_EQ(activations_, c.activates ? 1 : 0);
    }
}

// The finger ends where it began, so a check of the final distance alone would let the press fire.
// The call-off at 20 points has to last for the rest of the touch.
TEST_F(ScrollMenuTest, PressCalledOffStaysOffWhenTheFingerComesBack) {
    ScrollMenu* menu = addMenu();
    down(360, 640);
    move(380, 640);
    move(360, 640);
    EXPECT_FALSE(menu->isTracking());
    up(360, 640);
    EXPECT_EQ(activations_, 0);
    // A cancel from the system while pressed fires nothing either.
    down(360, 640);
    // The finger has not moved, so nothing but the cancel can keep the item from firing.
    cancel(360, 640);
    EXPECT_FALSE(menu->isTracking());
    EXPECT_EQ(activations_, 0);
}

TEST_F(ScrollMenuTest, PressMustBeginInsideTheClipRectangle) {
    ScrollMenu* menu = addMenu();
    menu->setClipRect(Rect(0, 650, 720, 100));  // the item's top 15 points are inside
    // y 640 lies on the item but below the clip's lower edge at 650; 660 lies in both.
    down(360, 640);
    EXPECT_FALSE(menu->isTracking());
    up(360, 640);
    down(360, 660);
    EXPECT_TRUE(menu->isTracking());
    up(360, 660);
    EXPECT_EQ(activations_, 1);
}

TEST_F(ScrollMenuTest, LeavingTheClipRectangleWithinTheSlopCallsThePressOff) {
    ScrollMenu* menu = addMenu();
    menu->setClipRect(Rect(0, 650, 720, 100));
    down(360, 654);
    // y 648 is still on the item, whose lower edge is 615, so leaving the clip is the only reason
    // to drop the press.
    move(360, 648);  // 6 points, but out of the clip rectangle
    EXPECT_FALSE(menu->isTracking());
    up(360, 648);
    EXPECT_EQ(activations_, 0);
    down(360, 660);
    move(360, 655);
    up(360, 655);
    EXPECT_EQ(activations_, 1);
    menu->clearClipRect();
    // The same point was outside the clip a moment ago; with the clip cleared it fires, taking the
    // running count to 2.
    down(360, 640);
    up(360, 640);
    EXPECT_EQ(activations_, 2);
}

// The layer underneath claims whatever reaches it, so its counts of 1 show that the menu took the
// press without swallowing it.
TEST_F(ScrollMenuTest, TouchIsSharedWithTheLayerUnderTheMenu) {
    addMenu();
    widgettest::CatchAllLayer* under = widgettest::CatchAllLayer::create(kScrollLayerPriority);
    scene_->addChild(under);
    down(360, 640);
    up(360, 640);
    EXPECT_EQ(activations_, 1);
    EXPECT_EQ(under->began, 1);
    EXPECT_EQ(under->ended, 1);
}

TEST_F(ScrollMenuTest, MenuOnAPagedLayerFiresOnATapAndTurnsNoPageOnADrag) {
    // Factories rather than ready objects, so each layer and its menu are built inside the loop,
    // after the previous level has been removed. Each row pairs a layer with the menu variant of
    // its own level.
    const struct {
        std::function<PagedScrollLayer*()> layer;
        std::function<ScrollMenu*(engine::MenuItem*)> menu;
    } levels[] = {
        {[] { return PagedScrollLayer::layerWithPages(kScrollHorizontal, 3, 300); },
         [](engine::MenuItem* item) { return ScrollMenu::menuWithItem(item); }},
        {[] { return ModalPagedScrollLayer::layerWithPages(kScrollHorizontal, 3, 300); },
         [](engine::MenuItem* item) { return ModalScrollMenu::menuWithItem(item); }},
        {[] { return Modal2PagedScrollLayer::layerWithPages(kScrollHorizontal, 3, 300); },
         [](engine::MenuItem* item) { return Modal2ScrollMenu::menuWithItem(item); }},
    };
    int level = 0;
    for (const auto& l : levels) {
        SCOPED_TRACE(level++);
        scene_->removeAllChildren();
        activations_ = 0;
        PagedScrollLayer* pages = l.layer();
        pages->addChild(l.menu(countingItem()));  // on the first page
        scene_->addChild(pages);
        down(360, 640);
        up(360, 640);
        EXPECT_EQ(activations_, 1);
        EXPECT_EQ(pages->getCurrentPage(), 0);
        down(360, 640);
        // The first move is 60 points, well past the menu's slop, so the count stays at 1. The
        // whole drag of 130 points to the left takes the layer from page 0 to page 1.
        move(300, 640);
        move(230, 640);
        up(230, 640);
        EXPECT_EQ(activations_, 1);
        EXPECT_EQ(pages->getCurrentPage(), 1);
    }
}

TEST_F(ScrollMenuTest, MenuOnAScrollLayerLetsGoBeforeTheContentScrolls) {
    ScrollLayer* content = ScrollLayer::create();
    // Content three windows tall leaves 2560 points to scroll, so the upward drag from position 0
    // moves within the range and not against an end.
    content->setParam(kScrollVertical, engine::Size(kWidth, kHeight), 3 * kHeight);
    ScrollMenu* menu = ScrollMenu::menuWithItem(countingItem());
    content->addChild(menu);
    scene_->addChild(content);
    down(360, 640);
    up(360, 640);
    EXPECT_EQ(activations_, 1);
    // Past the menu's 10-point slop the press is off; past 30 points the layer drags.
    down(360, 640);
    later(20);
    // 15 points falls between the two thresholds: the menu has let go and the layer has not yet
    // started. The next move, 60 points from the start, passes the second.
    move(360, 655);
    EXPECT_FALSE(menu->isTracking());
    EXPECT_FALSE(content->isDragging());
    later(20);
    move(360, 700);
    EXPECT_TRUE(content->isDragging());
    frame(3);
    EXPECT_GT(content->getScrollPosition(), 0);
    up(360, 700);
    EXPECT_EQ(activations_, 1);
}

// Which of two overlapping layers takes a finger: each variant's item fires ahead of a
// full-screen layer of its own level and leaves the touch to it as well, and a layer of
// the level in front takes the touch from it. Every layer is registered before the menu,
// so a menu that only tied with a layer would lose the touch to it.
TEST_F(ScrollMenuTest, EachVariantSeesTheFingerBeforeItsLevelAndAfterTheLevelInFront) {
    const struct {
        const char* variant;
        std::function<ScrollMenu*(engine::MenuItem*)> menu;
        int ownLevel, levelInFront;
    } cases[] = {
        {"plain", [](engine::MenuItem* item) { return ScrollMenu::menuWithItem(item); },
         kScrollLayerPriority, engine::kMenuHandlerPriority},
        {"modal", [](engine::MenuItem* item) { return ModalScrollMenu::menuWithItem(item); },
         kModalScrollLayerPriority, kModal2MenuPriority},
        {"second modal",
         [](engine::MenuItem* item) { return Modal2ScrollMenu::menuWithItem(item); },
         kModal2ScrollLayerPriority, kIndicatorPriority},
    };
    for (const auto& c : cases) {
        for (const bool covered : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.variant << (covered ? ", covered" : ""));
            scene_->removeAllChildren();
            activations_ = 0;
            auto* own = widgettest::CatchAllLayer::create(c.ownLevel);
            scene_->addChild(own);
            widgettest::CatchAllLayer* inFront = nullptr;
            if (covered) {
                inFront = widgettest::CatchAllLayer::create(c.levelInFront);
                scene_->addChild(inFront);
            }
            scene_->addChild(c.menu(countingItem()));
            down(360, 640);
            up(360, 640);
            EXPECT_EQ(activations_, covered ? 0 : 1);
            EXPECT_EQ(own->began, covered ? 0 : 1) << "the menu passes the touch on";
            if (inFront) {
                EXPECT_EQ(inFront->began, 1);
            }
        }
    }
}

}  // namespace
