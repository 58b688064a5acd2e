// Menus driven through the GL view and the touch dispatcher: which item a finger
// selects, when an item fires, and how menus rank against other touch layers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/base/MenuHandler.h"
#include "engine/input/Touch.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"

namespace {

using namespace engine;
using uitest::CatchAllLayer;

// A scene layer that records which menu callbacks ran, with which sender.
class RecordingLayer : public Layer {
public:
    static RecordingLayer* create() { return createAutoreleased<RecordingLayer>(); }
    void menuFirstCallback(Ref* sender) { fired.push_back({"first", sender}); }
    void menuSecondCallback(Ref* sender) { fired.push_back({"second", sender}); }

    struct Call {
        std::string name;
        Ref* sender;
    };
    std::vector<Call> fired;
};

MenuItem* boxItem(RecordingLayer* target, MenuHandler handler, float x, float y) {
    MenuItem* item = MenuItem::create(target, handler);
    item->setContentSize(Size(100, 50));
    item->setPosition(x, y);
    return item;
}

class MenuTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        layer_ = RecordingLayer::create();
        scene_->addChild(layer_);
        // Two items 100 x 50 centred at (100, 300) and (100, 360) in the scene: the menu
        // sits at the origin so item positions are scene positions.
        first_ = boxItem(layer_, menuHandler(&RecordingLayer::menuFirstCallback), 100, 300);
        second_ = boxItem(layer_, menuHandler(&RecordingLayer::menuSecondCallback), 100, 360);
        menu_ = Menu::create({first_, second_});
        menu_->setPosition(0, 0);
        layer_->addChild(menu_);
        frame();
    }

    std::vector<std::string> firedNames() const {
        std::vector<std::string> names;
        for (const auto& call : layer_->fired) names.push_back(call.name);
        return names;
    }

    RecordingLayer* layer_ = nullptr;
    Menu* menu_ = nullptr;
    MenuItem* first_ = nullptr;
    MenuItem* second_ = nullptr;
};

TEST_F(MenuTest, ItemUnderTheFingerIsSelectedOnDownAndFiresOnRelease) {
    down(120, 310);
    EXPECT_TRUE(first_->isSelected());
    EXPECT_FALSE(second_->isSelected());
    EXPECT_TRUE(layer_->fired.empty());
    move(125, 305);
    EXPECT_TRUE(first_->isSelected());
    up(125, 305);
    ASSERT_EQ(layer_->fired.size(), 1u);
    EXPECT_EQ(layer_->fired[0].name, "first");
    EXPECT_EQ(layer_->fired[0].sender, first_);
    EXPECT_FALSE(first_->isSelected());
    EXPECT_EQ(menu_->getState(), Menu::State::Waiting);
}

TEST_F(MenuTest, FingerPathsDecideWhatFires) {
    struct Path {
        const char* name;
        std::vector<Vec2> points;  // down, moves..., up
        std::vector<std::string> fired;
    };
    const std::vector<Path> paths = {
        {"released beside the item", {{100, 300}, {300, 300}}, {}},
        {"slid off and released outside", {{100, 300}, {300, 300}, {300, 600}}, {}},
        {"slid onto the other item", {{100, 300}, {100, 330}, {100, 362}}, {"second"}},
        {"slid off and back", {{100, 300}, {300, 300}, {110, 290}}, {"first"}},
        {"down between nothing", {{400, 700}, {100, 300}}, {}},
        // Edges count as inside: the first item spans x 50..150, y 275..325.
        {"on the corner", {{50, 275}, {50, 275}}, {"first"}},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        layer_->fired.clear();
        down(path.points.front().x, path.points.front().y);
        for (size_t i = 1; i + 1 < path.points.size(); ++i)
            move(path.points[i].x, path.points[i].y);
        up(path.points.back().x, path.points.back().y);
        EXPECT_EQ(firedNames(), path.fired);
        EXPECT_FALSE(first_->isSelected());
        EXPECT_FALSE(second_->isSelected());
    }
}

TEST_F(MenuTest, SelectionFollowsTheFingerBetweenItems) {
    down(100, 300);
    move(100, 360);
    EXPECT_FALSE(first_->isSelected());
    EXPECT_TRUE(second_->isSelected());
    move(300, 500);
    EXPECT_FALSE(second_->isSelected());
    EXPECT_EQ(menu_->getSelectedItem(), nullptr);
    cancel(300, 500);
    EXPECT_EQ(menu_->getState(), Menu::State::Waiting);
    EXPECT_TRUE(layer_->fired.empty());
}

TEST_F(MenuTest, DisabledOrHiddenItemsAndMenusIgnoreTouches) {
    CatchAllLayer* below = CatchAllLayer::create(1);
    scene_->addChild(below);
    frame();
    struct Case {
        const char* name;
        std::function<void()> change;
        std::function<void()> undo;
    };
    const std::vector<Case> cases = {
        {"disabled item", [&] { first_->setEnabled(false); }, [&] { first_->setEnabled(true); }},
        {"hidden item", [&] { first_->setVisible(false); }, [&] { first_->setVisible(true); }},
        {"disabled menu", [&] { menu_->setEnabled(false); }, [&] { menu_->setEnabled(true); }},
        {"hidden menu", [&] { menu_->setVisible(false); }, [&] { menu_->setVisible(true); }},
        {"hidden parent", [&] { layer_->setVisible(false); }, [&] { layer_->setVisible(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        const int before = below->began;
        tap(100, 300);
        EXPECT_TRUE(layer_->fired.empty());
        // The menu did not claim the touch, so it went on to the layer below.
        EXPECT_EQ(below->began, before + 1);
        c.undo();
    }
    tap(100, 300);
    EXPECT_EQ(firedNames(), std::vector<std::string>{"first"});
}

TEST_F(MenuTest, MenuIsServedBeforeAPriorityOneLayer) {
    // Registered before the menu and swallowing everything, yet served after it.
    CatchAllLayer* tracker = CatchAllLayer::create(1);
    scene_->addChild(tracker, -1);
    // Re-adding the menu registers it after the tracker.
    menu_->retain();
    menu_->removeFromParent();
    layer_->addChild(menu_);
    menu_->release();
    frame();
    tap(100, 300);
    EXPECT_EQ(firedNames(), std::vector<std::string>{"first"});
    EXPECT_EQ(tracker->began, 0);
    tap(400, 100);
    EXPECT_EQ(tracker->began, 1);
    EXPECT_EQ(tracker->ended, 1);
}

TEST_F(MenuTest, ModalLayerBlocksOrdinaryMenusButNotModalOnes) {
    CatchAllLayer* modal = CatchAllLayer::create(-129);
    scene_->addChild(modal, 10);
    MenuItem* modalItem =
        boxItem(layer_, menuHandler(&RecordingLayer::menuSecondCallback), 300, 600);
    Menu* modalMenu = Menu::createWithItem(modalItem);
    modalMenu->setPosition(0, 0);
    modalMenu->setTouchPriority(-130);
    modal->addChild(modalMenu);
    frame();
    tap(100, 300);
    EXPECT_TRUE(layer_->fired.empty());
    EXPECT_EQ(modal->began, 1);
    tap(300, 600);
    EXPECT_EQ(firedNames(), std::vector<std::string>{"second"});
    EXPECT_EQ(modal->began, 1);

    // Raising the ordinary menu above the modal layer while it runs takes effect at once.
    menu_->setTouchPriority(-131);
    tap(100, 300);
    EXPECT_EQ(firedNames(), (std::vector<std::string>{"second", "first"}));
}

TEST_F(MenuTest, APriorityChangedThroughTheLayerMovesTheLiveRegistration) {
    CatchAllLayer* modal = CatchAllLayer::create(-129);
    scene_->addChild(modal, 10);
    frame();
    tap(100, 300);
    EXPECT_TRUE(layer_->fired.empty());  // the modal layer is served first

    // Code that knows the menu only as a layer (a switch, a scene's own layer) raises it.
    Layer& asLayer = *menu_;
    asLayer.setTouchPriority(-131);
    tap(100, 300);
    EXPECT_EQ(firedNames(), std::vector<std::string>{"first"});
    EXPECT_EQ(modal->began, 1);

    // Off stage the priority is kept and used when the menu registers again.
    menu_->retain();
    menu_->removeFromParent();
    asLayer.setTouchPriority(-120);
    layer_->addChild(menu_);
    menu_->release();
    tap(100, 300);
    EXPECT_EQ(firedNames(), std::vector<std::string>{"first"});
    EXPECT_EQ(modal->began, 2);
}

TEST_F(MenuTest, CallbackMayRemoveItsOwnMenu) {
    first_->setCallback([this](Ref*) { menu_->removeFromParent(); });
    tap(100, 300);
    EXPECT_EQ(firedNames(), std::vector<std::string>{"first"});
    frame();
    tap(100, 300);
    EXPECT_EQ(layer_->fired.size(), 1u);
}

TEST_F(MenuTest, AlignsItemsAroundTheMenuOrigin) {
    menu_->alignItemsVertically(10);
    // Two 50-high items with 10 between them: centres 30 above and below the origin.
    EXPECT_EQ(first_->getPosition(), Vec2(0, 30));
    EXPECT_EQ(second_->getPosition(), Vec2(0, -30));
    menu_->alignItemsHorizontally(20);
    EXPECT_EQ(first_->getPosition(), Vec2(-60, 0));
    EXPECT_EQ(second_->getPosition(), Vec2(60, 0));
}

TEST_F(MenuTest, ItemsSitOnTheMenuPositionByDefault) {
    MenuItem* item = boxItem(layer_, menuHandler(&RecordingLayer::menuFirstCallback), 0, 0);
    Menu* placed = Menu::create(item, nullptr);
    ASSERT_EQ(placed->getChildrenCount(), 1u);
    placed->setPosition(240, 100);
    layer_->addChild(placed);
    frame();
    tap(285, 120);  // inside 190..290 x 75..125
    EXPECT_EQ(firedNames(), std::vector<std::string>{"first"});
    EXPECT_EQ(layer_->fired[0].sender, item);
}

TEST_F(MenuTest, ImageItemShowsItsPressedAndDisabledLooks) {
    const std::string dir = std::string(WORDSEARCH_ASSETS_DIR) + "/common/";
    MenuItemImage* image = MenuItemImage::create(dir + "lobby/wordsearch_lobby_settings.png",
                                                 dir + "lobby/wordsearch_lobby_email.png",
                                                 dir + "pause/wordsearch_paused_close.png", layer_,
                                                 menuHandler(&RecordingLayer::menuFirstCallback));
    ASSERT_NE(image, nullptr);
    image->setPosition(300, 100);
    Menu* menu = Menu::createWithItem(image);
    menu->setPosition(0, 0);
    layer_->addChild(menu);
    frame();
    EXPECT_EQ(image->getContentSize(), image->getNormalImage()->getContentSize());
    EXPECT_TRUE(image->getNormalImage()->isVisible());
    EXPECT_FALSE(image->getSelectedImage()->isVisible());
    down(300, 100);
    EXPECT_FALSE(image->getNormalImage()->isVisible());
    EXPECT_TRUE(image->getSelectedImage()->isVisible());
    up(300, 100);
    EXPECT_TRUE(image->getNormalImage()->isVisible());
    EXPECT_EQ(firedNames(), std::vector<std::string>{"first"});
    image->setEnabled(false);
    EXPECT_TRUE(image->getDisabledImage()->isVisible());
    EXPECT_FALSE(image->getNormalImage()->isVisible());

    EXPECT_EQ(MenuItemImage::create(dir + "no/such.png", "", layer_, nullptr), nullptr);
}

TEST_F(MenuTest, LabelItemZoomsWhilePressedAndGreysWhenDisabled) {
    LabelTTF* text = LabelTTF::create("START GAME", "Helvetica-Light", 36);
    text->setColor(Color3B(39, 173, 96));
    MenuItemLabel* item =
        MenuItemLabel::create(text, layer_, menuHandler(&RecordingLayer::menuSecondCallback));
    item->setPosition(240, 500);
    Menu* menu = Menu::createWithItem(item);
    menu->setPosition(0, 0);
    layer_->addChild(menu);
    frame();
    EXPECT_GT(item->getContentSize().width, 0);
    down(240, 500);
    frame(12);
    EXPECT_FLOAT_EQ(item->getScale(), MenuItemLabel::kPressedZoom);
    move(10, 10);
    frame(12);
    EXPECT_FLOAT_EQ(item->getScale(), 1.0f);
    up(10, 10);
    EXPECT_TRUE(layer_->fired.empty());
    item->setEnabled(false);
    EXPECT_EQ(text->getColor(), item->getDisabledColor());
    tap(240, 500);
    EXPECT_TRUE(layer_->fired.empty());
    item->setEnabled(true);
    EXPECT_EQ(text->getColor(), Color3B(39, 173, 96));
    tap(240, 500);
    EXPECT_EQ(firedNames(), std::vector<std::string>{"second"});
    EXPECT_FLOAT_EQ(item->getScale(), 1.0f);
}

}  // namespace

// A minimum touch size grows the area that takes touches about the item's centre (the
// first item is 100 x 50 at (100, 300)); the item's own size, and so its picture, stays.
TEST_F(MenuTest, MinimumTouchSizeGrowsTheTouchAreaAboutTheCentre) {
    struct Tap {
        Vec2 at;
        bool withMinimum;
        bool fires;
    };
    const Tap taps[] = {
        {{100, 321}, false, true},   // on the item itself
        {{100, 260}, false, false},  // 40 below its centre: outside its 50 points
        {{100, 260}, true, true},    // inside the 96 about its centre
        {{100, 251}, true, false},   // 49 below: outside those too
        {{40, 300}, true, false},    // beside: the width was already more than 96
    };
    for (const Tap& tap : taps) {
        SCOPED_TRACE(std::to_string(tap.at.x) + "," + std::to_string(tap.at.y));
        first_->setMinimumTouchSize(tap.withMinimum ? Size(96, 96) : Size());
        layer_->fired.clear();
        down(tap.at.x, tap.at.y);
        up(tap.at.x, tap.at.y);
        EXPECT_EQ(!layer_->fired.empty() && layer_->fired[0].name == "first", tap.fires);
    }
    EXPECT_EQ(first_->getContentSize(), Size(100, 50));
}
