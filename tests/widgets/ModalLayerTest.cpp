// Modal layers and menus on the touch ladder, the pop-in background, the busy
// indicator's one stop per indicator and its timeout, and the flash layer's life.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "audio/AudioPlayer.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/desktop/FontconfigFontLookup.h"
#include "engine/platform/desktop/RecordingAudioBackend.h"
#include "engine/render/FontLookup.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "runtime/Event.h"
#include "runtime/EventListener.h"
#include "widgets/FlashModalLayer.h"
#include "widgets/IndicatorLayer.h"
#include "widgets/ModalLayer.h"
#include "widgets/ModalMenu.h"

namespace widgettest {
namespace {

// Alpha 128 is the opacity that the background has to reach again after popping in.
const engine::Color4B kDim(0, 0, 0, 128);

class ModalLayerTest : public WidgetFixture {
protected:
    // Audio is set up before the base fixture, so the recorder is in place before a scene can play
    // anything. Fonts are needed for the indicator's labels, and the shipped assets for the sound
    // table that loadConfig reads.
    void SetUp() override {
        if (!engine::getFontLookup()) engine::FontconfigFontLookup::install();
        engine::FileUtils::getInstance()->setAssetsRoot(WORDSEARCH_ASSETS_DIR);
        auto backend = std::make_unique<engine::RecordingAudioBackend>();
        // The engine owns the backend after the move, so the plain pointer is taken first. It is
        // borrowed and must not be used once TearDown has replaced the backend.
        recorder_ = backend.get();
        engine::AudioEngine::getInstance()->setBackend(std::move(backend));
        AudioPlayer::getInstance()->resetTable();
        AudioPlayer::getInstance()->loadConfig();
        WidgetFixture::SetUp();
    }
    // The files of the effects played since the last call, relative to the assets.
    std::vector<std::string> takeEffects() {
        std::vector<std::string> files;
        for (const auto& effect : recorder_->takeRecord().effects) {
            // Keeps what follows the last slash. For a path without one, rfind gives npos, and
            // npos + 1 wraps to 0, so the whole string is kept.
            files.push_back(effect.path.substr(effect.path.rfind('/') + 1));
        }
        return files;
    }
    engine::RecordingAudioBackend* recorder_ = nullptr;
    void TearDown() override {
        // The indicator and its stop dispatcher are static, not part of the fixture. They are
        // cleared while the scene still exists, so neither an indicator nor a listener reaches the
        // next test.
        IndicatorLayer::stop();
        IndicatorLayer::stopDispatcher().removeAllListeners();
        WidgetFixture::TearDown();
        engine::AudioEngine::getInstance()->setBackend(nullptr);
        AudioPlayer::getInstance()->resetTable();
    }

    // A 100-point square item centred on (x, y) that counts its activations, in a menu
    // made by make (an engine menu, a modal menu...).
    engine::Menu* menuAt(float x, float y, int* fired,
                         const std::function<engine::Menu*(engine::MenuItem*)>& make) {
        engine::MenuItem* item = engine::MenuItem::create(nullptr, nullptr);
        // An item without pictures has no size of its own to hit, so the touch area is set by
        // hand. Centred on (200, 200), it covers 150 to 250 on both axes.
        item->setContentSize(engine::Size(100, 100));
        item->setPosition(x, y);
        // The item keeps a pointer to the test's counter, so it must not be tapped after that
        // variable is gone.
        item->setCallback([fired](engine::Ref*) { ++*fired; });
        engine::Menu* menu = make(item);
        // With the menu at the origin, the item's position is also its place on the screen.
        menu->setPosition(0, 0);
        return menu;
    }
    void tap(float x, float y) {
        down(x, y);
        frame();
        up(x, y);
        frame();
    }
};

TEST_F(ModalLayerTest, ModalLayerKillsTheMenuUnderItWhileAModalMenuOnItWorks) {
    int under = 0, onModal = 0;
    scene_->addChild(menuAt(200, 200, &under, &engine::Menu::createWithItem));
    CatchAllLayer* scene = CatchAllLayer::create(1);
    scene_->addChild(scene);
    // This tap shows that the menu works before the modal layer is there; otherwise a count that
    // stays put later would prove nothing.
    tap(200, 200);
    ASSERT_EQ(under, 1);

    ModalLayer* modal = ModalLayer::create(kDim);
    modal->addChild(menuAt(500, 500, &onModal, &ModalMenu::menuWithItem));
    scene_->addChild(modal, 10);
    frame();
    tap(200, 200);
    tap(600, 1000);  // outside every child: still swallowed
    tap(500, 500);
    EXPECT_EQ(under, 1);
    EXPECT_EQ(onModal, 1);
    // Covers all four taps: the first was taken by the menu, the others by the modal layer or the
    // menu on it.
    EXPECT_EQ(scene->began, 0);
}

TEST_F(ModalLayerTest, SecondModalLevelTakesASecondLevelMenu) {
    int first = 0, second = 0;
    Modal2Layer* modal2 = Modal2Layer::create(kDim);
    // Being a child of the layer doesn't help this menu: touch priority decides, and a first-level
    // menu comes after a second-level layer.
    modal2->addChild(menuAt(200, 200, &first, &ModalMenu::menuWithItem));
    modal2->addChild(menuAt(500, 500, &second, &Modal2Menu::menuWithItem));
    scene_->addChild(modal2, 20);
    frame();
    tap(200, 200);
    tap(500, 500);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(ModalLayerTest, BackgroundLivesBesideTheLayerFromEntryToExit) {
    ModalLayer* modal = ModalLayer::create(kDim, /*animated=*/true);
    scene_->addChild(modal, 5);
    engine::LayerColor* bg = modal->getBg();
    // The background is a sibling, not a child, so the layer's growing scale doesn't shrink it. It
    // also means the layer has to take it along when it leaves.
    ASSERT_EQ(bg->getParent(), scene_);
    EXPECT_EQ(bg->getLocalZOrder(), 5);
    const auto& children = scene_->getChildren();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0], bg);  // drawn first, under the layer
    EXPECT_EQ(children[1], modal);
    // Popping in: the background fades back to its opacity, the layer grows to full size.
    EXPECT_EQ(bg->getOpacity(), 0);
    EXPECT_FLOAT_EQ(modal->getScale(), ModalLayer::kPopInStartScale);
    EXPECT_EQ(takeEffects(), std::vector<std::string>{"fx-popup.ogg"});
    frame(30);
    EXPECT_EQ(bg->getOpacity(), 128);
    EXPECT_FLOAT_EQ(modal->getScale(), 1.0f);

    // Holds a reference so that bg can still be examined after the removal, which might otherwise
    // free it.
    const engine::RefPtr<engine::LayerColor> keep(bg);
    modal->removeFromParentAndCleanup(true);
    EXPECT_EQ(bg->getParent(), nullptr);
    EXPECT_TRUE(scene_->getChildren().empty());
}

class StopCounter : public EventListener {
public:
    void onStop(Event* event) {
        EXPECT_EQ(event->type, IndicatorLayer::kEventTypeIndicatorStop);
        ++stops;
    }
    // A listener hears the stop of the indicator shown when it registers, so this has to be called
    // after start; the next indicator needs a new registration.
    void listen() { IndicatorLayer::addStopListener(this, eventHandler(&StopCounter::onStop), 0); }
    int stops = 0;
};

TEST_F(ModalLayerTest, ReplacedIndicatorAnnouncesItsStopOnce) {
    StopCounter first, second;
    IndicatorLayer::start(nullptr, nullptr, nullptr, false, kDim);
    IndicatorLayer* shown = IndicatorLayer::current();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getParent(), scene_);
    first.listen();
    IndicatorLayer::start(nullptr, nullptr, nullptr, false, kDim);  // replaces it
    EXPECT_EQ(first.stops, 1);
    // The replaced indicator is not freed until the frame ends, so the new one can't have been
    // given the same address.
    EXPECT_NE(IndicatorLayer::current(), shown);
    // Registered after the replacement, this counter belongs to the new indicator; a late second
    // stop from the old one would show up here.
    second.listen();
    frame();  // the replaced indicator is freed at the frame's end: no second stop
    EXPECT_EQ(first.stops, 1);
    EXPECT_EQ(second.stops, 0);
    IndicatorLayer::stop();
    EXPECT_EQ(first.stops, 1);
    EXPECT_EQ(second.stops, 1);
    EXPECT_EQ(IndicatorLayer::current(), nullptr);
}

TEST_F(ModalLayerTest, IndicatorBlocksEvenModalMenus) {
    int fired = 0;
    ModalLayer* modal = ModalLayer::create(kDim);
    // Uses the second-level menu, which works even on a second-level modal layer, so the indicator
    // is tested against the stronger of the two modal menus.
    modal->addChild(menuAt(200, 200, &fired, &Modal2Menu::menuWithItem));
    scene_->addChild(modal);
    IndicatorLayer::start(nullptr, nullptr, nullptr, false, kDim);
    frame();
    tap(200, 200);
    EXPECT_EQ(fired, 0);
    IndicatorLayer::stop();
    frame();
    // The same tap now gets through, so it was the indicator that held back the first one and not
    // a misplaced item.
    tap(200, 200);
    EXPECT_EQ(fired, 1);
}

TEST_F(ModalLayerTest, TimeoutStopsTheIndicatorAndZeroCancelsIt) {
    StopCounter counter;
    IndicatorLayer::start(nullptr, nullptr, nullptr, false, kDim);
    counter.listen();
    IndicatorLayer::setTimeout(0.5f);
    IndicatorLayer::setTimeout(0.0f);
    // 60 frames are one second, twice the timeout that was cancelled, so a timer still running
    // would have fired.
    frame(60);
    EXPECT_NE(IndicatorLayer::current(), nullptr);
    IndicatorLayer::setTimeout(0.5f);
    // 25 frames are 0.42 s, just short of the 0.5 s timeout; the 10 after them bring it to 0.58 s.
    frame(25);
    EXPECT_NE(IndicatorLayer::current(), nullptr);
    frame(10);
    EXPECT_EQ(IndicatorLayer::current(), nullptr);
    EXPECT_EQ(counter.stops, 1);
}

TEST_F(ModalLayerTest, IndicatorShowsOneLabelAndSpinsItsSecondNode) {
    engine::Node* spinner = engine::Node::create();
    IndicatorLayer::start(nullptr, spinner, nullptr, true, kDim);
    IndicatorLayer* indicator = IndicatorLayer::current();
    ASSERT_EQ(spinner->getParent(), indicator);
    frame(15);
    // 15 frames are a quarter of a second, so 90 degrees means one full turn per second.
    EXPECT_NEAR(spinner->getRotation(), 90.0f, 1.0f);
    IndicatorLayer::setLabel(engine::LabelTTF::create("Loading", "Helvetica", 20));
    IndicatorLayer::setLabel(engine::LabelTTF::create("Still loading", "Helvetica", 20));
    int labels = 0;
    // Each comparison adds 0 or 1, which counts the children tagged 1. The second setLabel must
    // have removed the first label for this to be one.
    for (engine::Node* child : indicator->getChildren()) labels += child->getTag() == 1;
    EXPECT_EQ(labels, 1);
}

TEST_F(ModalLayerTest, FlashLayerLeavesAfterItsThreeTimes) {
    // The times are zoom in, hold and zoom out: 0.2 + 0.5 + 0.3 = 1 s. The checks fall after 13,
    // 43 and 63 frames, at about 0.22, 0.72 and 1.05 s.
    FlashModalLayer* flash = FlashModalLayer::create(kDim, 0.2f, 0.5f, 0.3f);
    // The layer removes itself from the scene, so the test needs its own reference to look at it
    // afterwards.
    const engine::RefPtr<FlashModalLayer> keep(flash);
    scene_->addChild(flash);
    EXPECT_FLOAT_EQ(flash->getScale(), FlashModalLayer::kZoomScale);
    EXPECT_EQ(flash->getBg()->getOpacity(), 0);  // it dims nothing
    EXPECT_EQ(takeEffects(), std::vector<std::string>{"fx-popup-flash.ogg"});
    frame(13);  // past the zoom in
    EXPECT_NEAR(flash->getScale(), 1.0f, 0.05f);
    frame(30);  // 0.72 s: zooming out
    EXPECT_EQ(flash->getParent(), scene_);
    // The layer grows again as it leaves, so a scale above 1 shows that the hold is over.
    EXPECT_GT(flash->getScale(), 1.05f);
    frame(20);
    EXPECT_EQ(flash->getParent(), nullptr);
}

}  // namespace
}  // namespace widgettest
