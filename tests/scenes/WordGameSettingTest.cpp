// The settings scene: the sound switch applied to the effects volume and kept in the
// engine's persistent settings ("effect_on"), across a restart of the application object
// too; the notifications switch that changes nothing; the layout of the two lines.
#include "scenes/WordGameSetting.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MenuSceneFixture.h"
#include "app/GameApplication.h"
#include "engine/base/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/UserDefault.h"
#include "engine/platform/desktop/FontconfigFontLookup.h"
#include "engine/platform/desktop/RecordingAudioBackend.h"
#include "engine/render/FontLookup.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "puzzle/GameConfigs.h"
#include "scenes/WordGameLobby.h"
#include "support/TempDir.h"

namespace scenestest {
namespace {

using engine::Vec2;

// Reads the volume from the audio engine itself, so a check sees what was applied and not merely
// how the switch is drawn.
float effectsVolume() {
    return engine::AudioEngine::getInstance()->getEffectsVolume();
}

// The sound choice as the file on disk holds it (a second store over the same file).
bool storedEffectOn(bool fallback) {
    // The callers pass the opposite of the value they expect as the fallback, so a key missing
    // from the file fails the check: EXPECT_TRUE goes with false, EXPECT_FALSE with true.
    engine::UserDefault onDisk(engine::UserDefault::getInstance()->getFilePath());
    return onDisk.getBoolForKey(WordGameSetting::kEffectOnKey, fallback);
}

// Carries the node's own box, from (0, 0) to its content size, into world coordinates and takes
// the middle. An unscaled 100 by 40 node with its lower left corner at (200, 300) gives (250,
// 320), whatever its anchor or parents.
Vec2 centreOf(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    const engine::Rect rect =
        node->getNodeToWorldTransform().applyToRect(engine::Rect(0, 0, size.width, size.height));
    return Vec2(rect.getMidX(), rect.getMidY());
}

class WordGameSettingTest : public MenuSceneFixture {
protected:
    // The returned pointer belongs to the scene now running. After replaceScene() it has to be
    // fetched again with running<WordGameSetting>().
    WordGameSetting* open() {
        runFirst(WordGameSetting::scene());
        return running<WordGameSetting>();
    }
};

TEST_F(WordGameSettingTest, OnTheFirstRunSoundIsOnAndStoredAtOnce) {
    ASSERT_FALSE(engine::UserDefault::getInstance()->hasKey(WordGameSetting::kEffectOnKey));
    // 0.3 is neither the "on" volume (1) nor the "off" volume (0), so the 1.0 below can only come
    // from opening the scene.
    engine::AudioEngine::getInstance()->setEffectsVolume(0.3f);
    WordGameSetting* settings = open();
    EXPECT_TRUE(settings->getSoundSwitch()->isOn());
    EXPECT_EQ(effectsVolume(), 1.0f);
    EXPECT_TRUE(storedEffectOn(false));
}

TEST_F(WordGameSettingTest, TurningSoundOffIsAppliedStoredAndShownOnReopening) {
    WordGameSetting* settings = open();
    tap(centreOf(settings->getSoundSwitch()));
    EXPECT_FALSE(settings->getSoundSwitch()->isOn());
    EXPECT_EQ(effectsVolume(), 0.0f);
    EXPECT_FALSE(storedEffectOn(true));

    // frame() has to run before the new scene is looked up, and the old pointer is overwritten
    // because its scene has been replaced.
    engine::Director::getInstance()->replaceScene(WordGameSetting::scene());
    frame();
    settings = running<WordGameSetting>();
    EXPECT_FALSE(settings->getSoundSwitch()->isOn());
    EXPECT_EQ(effectsVolume(), 0.0f);

    tap(centreOf(settings->getSoundSwitch()));
    EXPECT_EQ(effectsVolume(), 1.0f);
    EXPECT_TRUE(storedEffectOn(false));
}

TEST_F(WordGameSettingTest, TheNotificationsSwitchOpensOnAndChangesNothing) {
    // Sound starts off here because on is what a first run gives. If the notifications switch
    // touched the sound setting, or opening the scene restored the default, the volume and the
    // stored value would no longer be 0 and false.
    engine::UserDefault::getInstance()->setBoolForKey(WordGameSetting::kEffectOnKey, false);
    WordGameSetting* settings = open();
    EXPECT_TRUE(settings->getNotificationSwitch()->isOn());
    tap(centreOf(settings->getNotificationSwitch()));
    EXPECT_FALSE(settings->getNotificationSwitch()->isOn());
    EXPECT_EQ(effectsVolume(), 0.0f);
    EXPECT_FALSE(storedEffectOn(true));
    EXPECT_TRUE(takeSounds().empty());

    // The switch was left off above and comes back on, which shows that its state is not kept
    // between openings.
    engine::Director::getInstance()->replaceScene(WordGameSetting::scene());
    frame();
    EXPECT_TRUE(running<WordGameSetting>()->getNotificationSwitch()->isOn());
}

TEST_F(WordGameSettingTest, TheSwitchesLineUpBesideTheirCaptions) {
    WordGameSetting* settings = open();
    const engine::ControlSwitch* notifications = settings->getNotificationSwitch();
    const engine::ControlSwitch* sound = settings->getSoundSwitch();
    // Both switches share one column. The y axis points up, so the smaller y puts sound below
    // notifications.
    EXPECT_EQ(sound->getPositionX(), notifications->getPositionX());
    EXPECT_LT(sound->getPositionY(), notifications->getPositionY());
    const auto& rows = settings->getMenuItems();
    ASSERT_EQ(rows.size(), 4u) << "Email Support, Language, Display, then Statistics";
    // A row's y plus kRowHeight is its top edge, so the whole menu has to start below the sound
    // switch.
    EXPECT_LT(rows[0].node->getPositionY() + TrackedMenuScene::kRowHeight, sound->getPositionY());
    // Rows run downwards without gaps: the top of each is the bottom of the one before. With a row
    // height of 100 and row 0 at y 400, row 1 must be at 300.
    for (size_t i = 1; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].node->getPositionY() + TrackedMenuScene::kRowHeight,
                  rows[i - 1].node->getPositionY());
    }
    EXPECT_EQ(settings->getMenuRect().size,
              engine::Size(playtest::kFrameWidth, 4 * TrackedMenuScene::kRowHeight));
}

// The language row names the language in use and a tap on it moves on to the next one the
// catalogue has: the categories follow, and the choice is what the next launch starts in.
TEST_F(WordGameSettingTest, TheLanguageRowMovesOnToTheNextLanguageAndKeepsIt) {
    GameConfigs* configs = GameConfigs::getInstance();
    // GameConfigs is a singleton, so the starting language is set explicitly and does not depend
    // on what ran earlier.
    configs->setLanguage(GameConfigs::kEnglish);
    const auto languages = configs->getLanguages();
    ASSERT_EQ(languages.size(), 6u) << "the shipped catalogue's six languages";
    WordGameSetting* settings = open();
    ASSERT_NE(settings->getLanguageLabel(), nullptr);
    EXPECT_EQ(settings->getLanguageLabel()->getString(), "English");
    // Index 1 is the Language row. Its centre is taken once and reused, which relies on the rows
    // staying in place when the language changes.
    const Vec2 row = centreOf(settings->getMenuItems()[1].node);
    tap(row);
    EXPECT_EQ(settings->getLanguageLabel()->getString(), "Deutsch");
    EXPECT_EQ(configs->getLanguage(), "de");
    EXPECT_EQ(configs->getSubjects().at(1).name, "Tiere");
    EXPECT_EQ(GameConfigs::chosenLanguage(), "de") << "kept for the next launch";
    // The first tap reached index 1, so this loop makes five more for i from 2 to 6. At i = 6 the
    // remainder 6 % 6 is 0, which is the wrap back to the first language.
    for (std::size_t i = 2; i <= languages.size(); ++i) {
        tap(row);
        EXPECT_EQ(configs->getLanguage(), languages[i % languages.size()].first);
    }
    EXPECT_EQ(settings->getLanguageLabel()->getString(), "English") << "round to the first";
    EXPECT_EQ(GameConfigs::chosenLanguage(), "en");
    engine::UserDefault::getInstance()->setStringForKey(GameConfigs::kLanguageKey, "");
}

// Two runs of the application object over one writable directory: the choice made in the
// settings of the first holds from the launch of the second.
TEST(SoundChoiceAcrossARestart, TheStoredChoiceHoldsFromTheNextLaunch) {
    // The first directory holds the store that both runs share; the second only serves to draw the
    // store away from it between them.
    TempDir dir;
    TempDir elsewhere;
    // This is a plain TEST without the menu fixture, so assets, writable path, fonts, audio and
    // view are set up by hand here and largely undone at the end.
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setAssetsRoot(WORDSEARCH_ASSETS_DIR);
    ASSERT_TRUE(files->setWritablePath(dir.path()));
    engine::FontconfigFontLookup::install();
    engine::AudioEngine::getInstance()->setBackend(
        std::make_unique<engine::RecordingAudioBackend>());
    engine::Director* director = engine::Director::getInstance();
    engine::GLView* view = engine::GLView::getInstance();
    view->setFrameSize(720, 1280);
    // World y points up and touch y points down, hence the flip: a point at y 1220 is sent as 60.
    // Begin and end share touch id 1 and the same spot, and one main loop follows so that the
    // effect of the tap is in place on return.
    auto tapAt = [&](const Vec2& p) {
        view->handleTouchBegin(1, p.x, 1280 - p.y);
        view->handleTouchEnd(1, p.x, 1280 - p.y);
        director->mainLoop();
    };
    // Taps (660, 1220), 60 in from the right and top edges of the 720 by 1280 frame. A failed
    // ASSERT_NE leaves only this lambda, so callers check the settings pointer themselves.
    auto openSettings = [&] {
        auto* lobby =
            dynamic_cast<WordGameLobby*>(director->getRunningScene()->getChildren().front());
        ASSERT_NE(lobby, nullptr);
        tapAt(Vec2(720 - 60, 1280 - 60));
    };
    auto runningSettings = [&] {
        return dynamic_cast<WordGameSetting*>(director->getRunningScene()->getChildren().front());
    };

    {
        // The inner block ends the life of the first application before the second is built.
        director->reset();
        GameApplication first;
        ASSERT_TRUE(first.run());
        director->mainLoop();
        EXPECT_EQ(effectsVolume(), 1.0f);
        openSettings();
        WordGameSetting* settings = runningSettings();
        ASSERT_NE(settings, nullptr);
        tapAt(centreOf(settings->getSoundSwitch()));
        EXPECT_EQ(effectsVolume(), 0.0f);
    }

    // A new process: nothing in memory, the volume back at its start.
    director->reset();
    // The value read is thrown away. The read matters because it happens while the path points at
    // the other directory, so the first run's choice is not simply still held in memory.
    files->setWritablePath(elsewhere.path());
    engine::UserDefault::getInstance()->getBoolForKey(WordGameSetting::kEffectOnKey);
    files->setWritablePath(dir.path());
    // With the volume back at 1, the 0 expected after run() must come from the second launch.
    engine::AudioEngine::getInstance()->setEffectsVolume(1.0f);
    {
        GameApplication second;
        ASSERT_TRUE(second.run());
        // Checked before the main loop turns and before the settings are opened, so neither of
        // them can be what applied the choice.
        EXPECT_EQ(effectsVolume(), 0.0f) << "the launch applies the stored choice";
        director->mainLoop();
        openSettings();
        WordGameSetting* settings = runningSettings();
        ASSERT_NE(settings, nullptr);
        EXPECT_FALSE(settings->getSoundSwitch()->isOn());
        EXPECT_EQ(effectsVolume(), 0.0f);
    }

    // These singletons outlive the test, so the scene state is dropped first, and then the view,
    // configuration, audio backend and font lookup are let go.
    director->reset();
    director->setOpenGLView(nullptr);
    GameConfigs::getInstance()->reset();
    engine::AudioEngine::getInstance()->setBackend(nullptr);
    engine::setFontLookup(nullptr);
}

}  // namespace
}  // namespace scenestest
