// The paged scroll layer driven by fingers through the GL view: pages follow the finger,
// the one-third-page rule and whole pages on release, the clamp at both ends, the 0.3 s
// page move, one scroll event for every position change, and which of the three variants
// and the layers of the ladder takes a finger.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "WidgetFixture.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Menu.h"
#include "runtime/Event.h"
#include "runtime/EventListener.h"
#include "ui/UiFixture.h"
#include "widgets/PagedScrollLayer.h"
#include "widgets/TouchPriority.h"

namespace {

using engine::Vec2;

// Records the layer's position at every scroll event.
class ScrollRecorder : public EventListener {
public:
    explicit ScrollRecorder(PagedScrollLayer* layer) : layer_(layer) {
        layer->addEventListener(PagedScrollLayer::kEventTypeScroll, this,
                                eventHandler(&ScrollRecorder::onScroll), 0);
    }
    void onScroll(Event*) { positions.push_back(layer_->getPosition()); }

    std::vector<Vec2> positions;

private:
    PagedScrollLayer* layer_;
};

class PagedScrollLayerTest : public uitest::UiFixture {
protected:
    static constexpr float kPage = 300.0f;

    // Five horizontal pages of 300 points (or vertical ones) on the running scene.
    PagedScrollLayer* addLayer(ScrollOrientation orientation = kScrollHorizontal) {
        PagedScrollLayer* layer = PagedScrollLayer::layerWithPages(orientation, 5, kPage);
        scene_->addChild(layer);
        return layer;
    }

    // A finger dragged d points along x from the middle of the screen, in steps, then lifted.
    void dragAlongX(float d) {
        down(240, 400);
        move(240 + d / 2, 400);
        move(240 + d, 400);
        up(240 + d, 400);
    }

    // Frames until a 0.3 s move is over, and a few more.
    void settle() { frame(30); }
};

TEST_F(PagedScrollLayerTest, PagesFollowTheFingerFromTheCurrentPage) {
    PagedScrollLayer* layer = addLayer();
    layer->moveToPage(2, false);
    down(240, 400);
    move(200, 430);
    EXPECT_EQ(layer->getPosition(), Vec2(-600 - 40, 0));  // along the axis only
    move(300, 380);
    EXPECT_EQ(layer->getPosition(), Vec2(-600 + 60, 0));
    up(300, 380);
}

TEST_F(PagedScrollLayerTest, ReleaseTurnsByTheOneThirdRuleAndWholePages) {
    struct Case {
        int from;
        float drag;  // points along x, negative to the left
        int page;
    };
    const Case cases[] = {
        {1, -120, 2},  // more than a third to the left: the next page
        {1, -90, 1},   // less than a third: back to the page
        {1, -420, 3},  // one page and 120 more: two pages
        {1, 120, 0},  {1, 90, 1},
        {1, 420, 0},   // would be page -1: the clamp keeps the first page
        {4, -120, 4},  // past the last page: it springs back to the last
        {0, 100, 0},  {2, -650, 4},
    };
    PagedScrollLayer* layer = addLayer();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from page " << c.from << ", drag " << c.drag);
        layer->moveToPage(c.from, false);
        dragAlongX(c.drag);
        EXPECT_EQ(layer->getCurrentPage(), c.page);
        settle();
        EXPECT_EQ(layer->getPosition(), Vec2(-c.page * kPage, 0));
    }
}

TEST_F(PagedScrollLayerTest, VerticalPagesTurnForwardWhenTheFingerMovesDown) {
    PagedScrollLayer* layer = addLayer(kScrollVertical);
    down(240, 500);
    move(260, 440);
    EXPECT_EQ(layer->getPosition(), Vec2(0, -60));
    move(260, 380);
    up(260, 380);
    EXPECT_EQ(layer->getCurrentPage(), 1);
    settle();
    EXPECT_EQ(layer->getPosition(), Vec2(0, -kPage));
}

TEST_F(PagedScrollLayerTest, MoveToPageClampsToTheFirstAndLastPage) {
    const struct {
        int asked;
        int page;
    } cases[] = {{-1, 0}, {-7, 0}, {0, 0}, {3, 3}, {4, 4}, {5, 4}, {99, 4}};
    PagedScrollLayer* layer = addLayer();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        layer->moveToPage(c.asked, false);
        EXPECT_EQ(layer->getCurrentPage(), c.page);
        EXPECT_EQ(layer->getPosition(), Vec2(-c.page * kPage, 0));
    }
}

TEST_F(PagedScrollLayerTest, AnimatedMoveTakesAThirdOfASecondAndTheCurrentPageAtOnce) {
    PagedScrollLayer* layer = addLayer();
    layer->moveToPage(2, true);
    EXPECT_EQ(layer->getCurrentPage(), 2);
    EXPECT_EQ(layer->getPosition(), Vec2(0, 0));
    frame(9);  // 0.15 s: halfway, moving linearly
    EXPECT_NEAR(layer->getPositionX(), -300, 1);
    frame(9);
    EXPECT_FLOAT_EQ(layer->getPositionX(), -600);
}

TEST_F(PagedScrollLayerTest, ALaterMoveReplacesOneUnderWay) {
    PagedScrollLayer* layer = addLayer();
    layer->moveToPage(3, true);
    frame(5);
    layer->moveToPage(1, true);
    settle();
    EXPECT_EQ(layer->getPosition(), Vec2(-kPage, 0));
    layer->moveToPage(4, true);
    frame(5);
    layer->moveToPage(0, false);
    settle();
    EXPECT_EQ(layer->getPosition(), Vec2(0, 0));
}

TEST_F(PagedScrollLayerTest, EveryPositionChangeRaisesExactlyOneScrollEvent) {
    PagedScrollLayer* layer = addLayer();
    ScrollRecorder recorder(layer);
    layer->moveToPage(1, false);
    EXPECT_EQ(recorder.positions.size(), 1u);

    recorder.positions.clear();
    down(240, 400);
    move(220, 400);
    move(200, 400);
    move(120, 400);
    EXPECT_EQ(recorder.positions.size(), 3u);  // one per move, none for the touch-down
    up(120, 400);
    EXPECT_EQ(layer->getCurrentPage(), 2);

    // The move back to rest: one event per frame, each with the layer further on.
    recorder.positions.clear();
    int framesMoving = 0;
    while (layer->getNumberOfRunningActions() > 0) {
        ASSERT_LT(framesMoving, 600) << "the page move did not end";
        const size_t before = recorder.positions.size();
        frame();
        ++framesMoving;
        ASSERT_EQ(recorder.positions.size(), before + 1) << "frame " << framesMoving;
        if (before > 0) {
            EXPECT_LT(recorder.positions.back().x, recorder.positions[before - 1].x);
        }
    }
    EXPECT_NEAR(framesMoving, 18, 1);
    EXPECT_EQ(recorder.positions.back(), Vec2(-600, 0));
    frame(5);
    EXPECT_EQ(recorder.positions.size(), static_cast<size_t>(framesMoving));
}

TEST_F(PagedScrollLayerTest, AFingerStopsAPageMoveUnderWay) {
    PagedScrollLayer* layer = addLayer();
    layer->moveToPage(3, true);
    frame(6);
    down(240, 400);
    const float caught = layer->getPositionX();
    frame(10);
    EXPECT_EQ(layer->getPositionX(), caught);
    // The finger moves the pages from page 3's place; a short drag returns to page 3.
    move(250, 400);
    EXPECT_EQ(layer->getPosition(), Vec2(-900 + 10, 0));
    up(250, 400);
    settle();
    EXPECT_EQ(layer->getPosition(), Vec2(-900, 0));
}

TEST_F(PagedScrollLayerTest, CancelledDragReturnsToTheCurrentPage) {
    PagedScrollLayer* layer = addLayer();
    layer->moveToPage(1, false);
    down(240, 400);
    move(60, 400);
    cancel(60, 400);
    EXPECT_EQ(layer->getCurrentPage(), 1);
    settle();
    EXPECT_EQ(layer->getPosition(), Vec2(-kPage, 0));
}

// Which of two overlapping layers takes a finger: each variant turns a page under a drag
// that a full-screen layer of the level behind it would also take, and loses the drag to
// one of the level in front. Those layers are registered first, so a variant that only
// tied with one would lose the drag to it.
TEST_F(PagedScrollLayerTest, EachVariantTakesTheFingerFromTheLevelBehindNotFromTheOneInFront) {
    const struct {
        const char* variant;
        std::function<PagedScrollLayer*()> make;
        int levelBehind, levelInFront;
    } cases[] = {
        {"plain", [] { return PagedScrollLayer::layerWithPages(kScrollHorizontal, 5, kPage); },
         kScrollLayerPriority + 1, engine::kMenuHandlerPriority},
        {"modal", [] { return ModalPagedScrollLayer::layerWithPages(kScrollHorizontal, 5, kPage); },
         engine::kMenuHandlerPriority, kModal2LayerPriority},
        {"second modal",
         [] { return Modal2PagedScrollLayer::layerWithPages(kScrollHorizontal, 5, kPage); },
         kModalLayerPriority, kIndicatorPriority},
    };
    for (const auto& c : cases) {
        for (const bool covered : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.variant << (covered ? ", covered" : ""));
            scene_->removeAllChildren();
            auto* behind = widgettest::CatchAllLayer::create(c.levelBehind);
            scene_->addChild(behind);
            widgettest::CatchAllLayer* inFront = nullptr;
            if (covered) {
                inFront = widgettest::CatchAllLayer::create(c.levelInFront);
                scene_->addChild(inFront);
            }
            PagedScrollLayer* layer = c.make();
            scene_->addChild(layer);
            dragAlongX(-120);
            EXPECT_EQ(layer->getCurrentPage(), covered ? 0 : 1);
            EXPECT_EQ(behind->began, 0) << "the paged layer swallows what it takes";
            if (inFront) {
                EXPECT_EQ(inFront->began, 1);
            }
        }
    }
}

}  // namespace
