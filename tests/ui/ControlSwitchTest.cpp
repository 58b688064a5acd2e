// The on/off switch: how taps, drags and setOn() change its state and what they report,
// driven through the GL view like a player's finger; and how it looks, drawn for real.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/base/Director.h"
#include "engine/scene/ControlSwitch.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "render/RenderFixture.h"

namespace {

using namespace engine;

std::string picture(const std::string& name) {
    return std::string(WORDSEARCH_ASSETS_DIR) + "/common/setting/wordsearch_settings_" + name +
           ".png";
}

ControlSwitch* makeSwitch() {
    return ControlSwitch::create(Sprite::create(picture("onoff_bg")), Sprite::create(picture("on")),
                                 Sprite::create(picture("off")),
                                 Sprite::create(picture("onoff_cir")),
                                 LabelTTF::create("On", "Helvetica-Light", 16),
                                 LabelTTF::create("Off", "Helvetica-Light", 16));
}

// A scene layer receiving the switch's value changes like the settings scene does.
class SettingsLikeLayer : public Layer {
public:
    static SettingsLikeLayer* create() { return createAutoreleased<SettingsLikeLayer>(); }
    void soundValueChanged(Ref* sender, ControlEvent event) {
        reports.push_back(static_cast<ControlSwitch*>(sender)->isOn());
        lastEvent = event;
    }
    std::vector<bool> reports;
    ControlEvent lastEvent = 0;
};

class ControlSwitchTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        layer_ = SettingsLikeLayer::create();
        scene_->addChild(layer_);
        switch_ = makeSwitch();
        ASSERT_NE(switch_, nullptr);
        // 100 x 40 centred at (240, 400): spans x 190..290, y 380..420.
        switch_->setPosition(240, 400);
        switch_->addTargetWithActionForControlEvents(
            layer_, controlHandler(&SettingsLikeLayer::soundValueChanged),
            kControlEventValueChanged);
        layer_->addChild(switch_);
        frame();
    }

    SettingsLikeLayer* layer_ = nullptr;
    ControlSwitch* switch_ = nullptr;
};

TEST_F(ControlSwitchTest, StartsOnAndEveryStateSetIsReported) {
    EXPECT_TRUE(switch_->isOn());
    switch_->setOn(true);  // same state: still reported, so a stored choice gets applied
    switch_->setOn(false, true);
    switch_->setOn(false, false);
    EXPECT_EQ(layer_->reports, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(layer_->lastEvent, kControlEventValueChanged);
    EXPECT_FALSE(switch_->isOn());
}

TEST_F(ControlSwitchTest, TapTogglesAndTheThumbSlidesAcross) {
    const float onX = switch_->getSliderX();
    tap(240, 400);
    EXPECT_FALSE(switch_->isOn());
    EXPECT_EQ(layer_->reports, std::vector<bool>{false});
    frame(3);
    EXPECT_LT(switch_->getSliderX(), onX);  // on its way
    frame(20);
    EXPECT_FLOAT_EQ(switch_->getSliderX(), 20.0f);  // half the thumb's width
    tap(200, 385);
    EXPECT_TRUE(switch_->isOn());
    frame(20);
    EXPECT_FLOAT_EQ(switch_->getSliderX(), onX);
    EXPECT_EQ(layer_->reports, (std::vector<bool>{false, true}));
}

TEST_F(ControlSwitchTest, DragSettlesOnTheNearerSide) {
    struct Drag {
        float toX;
        bool on;
    };
    // From on (thumb at 80 of 20..80): a short drag left stays on, a long one turns off.
    for (const Drag& d : {Drag{250, true}, Drag{180, false}}) {
        switch_->setOn(true);
        layer_->reports.clear();
        down(270, 400);
        move(260, 400);
        move(d.toX, 400);
        up(d.toX, 400);
        EXPECT_EQ(switch_->isOn(), d.on) << d.toX;
        EXPECT_EQ(layer_->reports, std::vector<bool>{d.on});
    }
}

TEST_F(ControlSwitchTest, ACancelledDragPutsTheThumbBackWithoutAReport) {
    struct Case {
        bool on;
        float downX, dragToX;
    };
    // Thumb centre runs 20 (off) .. 80 (on) in the switch, which starts at x 190.
    for (const Case& c : {Case{true, 270, 230}, Case{false, 210, 250}}) {
        switch_->setOn(c.on);
        layer_->reports.clear();
        const float restingX = switch_->getSliderX();
        down(c.downX, 400);
        move(c.dragToX, 400);
        ASSERT_NE(switch_->getSliderX(), restingX) << c.on;  // the drag moved the thumb
        cancel(c.dragToX, 400);
        EXPECT_FLOAT_EQ(switch_->getSliderX(), restingX) << c.on;
        EXPECT_EQ(switch_->isOn(), c.on);
        EXPECT_TRUE(layer_->reports.empty()) << c.on;
        // The next tap is a fresh touch: it toggles as usual.
        tap(240, 400);
        EXPECT_EQ(layer_->reports, std::vector<bool>{!c.on}) << c.on;
    }
}

TEST_F(ControlSwitchTest, HoldsItsPartsAndLetsThemGoWithItself) {
    Sprite* thumb = Sprite::create(picture("onoff_cir"));
    LabelTTF* label = LabelTTF::create("On", "Helvetica-Light", 16);
    thumb->retain();  // the test's own references, to watch the counts
    label->retain();
    ControlSwitch* control =
        ControlSwitch::create(Sprite::create(picture("onoff_bg")), Sprite::create(picture("on")),
                              Sprite::create(picture("off")), thumb, label, nullptr);
    ASSERT_NE(control, nullptr);
    layer_->addChild(control);
    frame();  // the pool lets go of its references
    EXPECT_EQ(thumb->getReferenceCount(), 2u);
    EXPECT_EQ(label->getReferenceCount(), 2u);
    control->removeFromParent();
    EXPECT_EQ(thumb->getReferenceCount(), 1u);
    EXPECT_EQ(label->getReferenceCount(), 1u);
    thumb->release();
    label->release();
}

TEST_F(ControlSwitchTest, IgnoresTouchesOutsideWhileDisabledOrHidden) {
    tap(100, 400);
    tap(240, 430);
    switch_->setEnabled(false);
    tap(240, 400);
    switch_->setEnabled(true);
    layer_->setVisible(false);
    tap(240, 400);
    EXPECT_TRUE(layer_->reports.empty());
    EXPECT_TRUE(switch_->isOn());
}

TEST_F(ControlSwitchTest, IsServedBeforeTheScenesTracker) {
    // The tracker registers first, as a scene layer entering before its children does.
    // A full-screen tracker at priority 1 that claims every touch, like the settings scene.
    uitest::CatchAllLayer* tracker = uitest::CatchAllLayer::create(1);
    ControlSwitch* second = makeSwitch();
    second->setPosition(100, 100);
    bool reported = false;
    second->setValueChangedCallback([&reported](ControlSwitch*) { reported = true; });
    tracker->addChild(second);
    scene_->addChild(tracker);
    frame();
    tap(100, 100);
    EXPECT_TRUE(reported);
    EXPECT_FALSE(second->isOn());
    EXPECT_EQ(tracker->began, 0);
    tap(400, 700);
    EXPECT_EQ(tracker->began, 1);
}

class ControlSwitchRenderTest : public rendertest::RenderFixture {};

TEST_F(ControlSwitchRenderTest, TrackIsClippedToTheRoundedMask) {
    if (!getFontLookup()) FontconfigFontLookup::install();
    ControlSwitch* control = makeSwitch();
    ASSERT_NE(control, nullptr);
    // The world is 100 x 80 points: the 100 x 40 switch fills the middle band.
    control->setPosition(50, 40);
    Node* root = Node::create();
    root->addChild(control);

    Image on = renderFrame(root);
    const rendertest::Rgba green{39, 173, 96, 255};
    const rendertest::Rgba grey{154, 154, 154, 255};
    // Left of the thumb: the on track. Its picture extends past the switch's left end, so
    // only the mask makes the corner round: the corner pixel stays background.
    EXPECT_TRUE(rendertest::colorNear(pixelAt(on, 8, 40), green));
    EXPECT_FALSE(isLit(on, 1, 21));
    EXPECT_FALSE(isLit(on, 1, 58));
    // The thumb (white) sits at the right end; nothing is drawn outside the switch.
    EXPECT_TRUE(rendertest::colorNear(pixelAt(on, 80, 40), {255, 255, 255, 255}, 6));
    // The thin ring of track round the thumb shows the on colour too.
    EXPECT_TRUE(rendertest::colorNear(pixelAt(on, 80, 58), green, 12));
    EXPECT_FALSE(isLit(on, 50, 10));
    EXPECT_FALSE(isLit(on, 50, 70));

    control->setOn(false);
    Image off = renderFrame(root);
    EXPECT_TRUE(rendertest::colorNear(pixelAt(off, 92, 40), grey));
    EXPECT_FALSE(isLit(off, 98, 21));
    EXPECT_TRUE(rendertest::colorNear(pixelAt(off, 20, 40), {255, 255, 255, 255}, 6));
    EXPECT_TRUE(rendertest::colorNear(pixelAt(off, 20, 58), grey, 12));
    // The "Off" label is drawn on the grey part: some pixels there are lighter than grey.
    int lighter = 0;
    for (int x = 45; x < 90; ++x) {
        for (int y = 32; y < 48; ++y) {
            if (pixelAt(off, x, y).r > 200) ++lighter;
        }
    }
    EXPECT_GT(lighter, 5);
}

}  // namespace

// A minimum touch size lets a tap just above the switch's mask turn it over; without one
// the same tap misses it.
TEST_F(ControlSwitchTest, MinimumTouchSizeTakesTapsAroundTheMask) {
    const engine::Rect mask = switch_->getNodeToWorldTransform().applyToRect(
        engine::Rect(0, 0, switch_->getContentSize().width, switch_->getContentSize().height));
    ASSERT_LT(mask.size.height, 80.0f);
    const engine::Vec2 above(mask.getMidX(), mask.getMaxY() + 4);
    tap(above.x, above.y);
    EXPECT_TRUE(switch_->isOn()) << "outside the mask, no minimum";
    switch_->setMinimumTouchSize(engine::Size(96, 96));
    tap(above.x, above.y);
    EXPECT_FALSE(switch_->isOn());
    EXPECT_EQ(switch_->getContentSize(), mask.size) << "the picture keeps its size";
}
