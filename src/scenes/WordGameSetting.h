// The settings screen pushed over the lobby, the category selection, the pause or the
// result scene: a "Sound" switch that turns the sound effects on or off and keeps the
// choice in the engine's persistent settings ("effect_on"), a "Notifications" switch
// that only gives feedback, an "Email Support" row and a close button that pops back to
// whichever scene opened it, and a "Language" row that moves on to the next language of
// the catalogue and keeps the choice ("language"). Every time the scene is built the stored sound choice is
// applied to the effects volume (and written back).
#pragma once

#include <string>

#include "engine/scene/ControlSwitch.h"
#include "scenes/TrackedMenuScene.h"

namespace engine {
class LabelTTF;
class Scene;
}  // namespace engine

class WordGameSetting : public TrackedMenuScene {
public:
    static WordGameSetting* create();
    static engine::Scene* scene();

    // The persistent engine setting holding the sound choice (default on).
    static constexpr const char* kEffectOnKey = "effect_on";

    void soundValueChanged(engine::Ref* sender, engine::ControlEvent event);
    void notificationValueChanged(engine::Ref* sender, engine::ControlEvent event);
    void menuEmailCallback(engine::Ref* sender);
    // The "Statistics" row: the statistics screen over the settings.
    void menuStatisticsCallback(engine::Ref* sender);
    // The "Display" row: the next look (PlayLook), remembered.
    void menuLookCallback(engine::Ref* sender);
    engine::LabelTTF* getLookLabel() const { return lookLabel_; }
    static std::string lookName();
    // Moves on to the next language: the categories, their names and words follow it,
    // and the choice is kept for the next launches.
    void menuLanguageCallback(engine::Ref* sender);
    engine::LabelTTF* getLanguageLabel() const { return languageLabel_; }
    void menuCloseCallback(engine::Ref* sender);

    engine::ControlSwitch* getSoundSwitch() const { return soundSwitch_; }
    engine::ControlSwitch* getNotificationSwitch() const { return notificationSwitch_; }

protected:
    friend class engine::RefFactory;
    WordGameSetting() = default;

    void initUI() override;
    // Two switches and a row are too few for two columns: the screen keeps one, its
    // lines spread over the height, on every world.
    bool rowsBesideHeadings() const override { return false; }
    // The row plays no tracker sound here: its callback sounds itself.
    bool clicksAfterRow() const override { return false; }

private:
    struct SwitchLine {
        engine::Sprite* icon;
        engine::LabelTTF* caption;
        engine::ControlSwitch* control;  // null when a switch picture is missing
        Block block() const;
    };
    // An icon, its caption 10 points to its right and a switch 100 points past the
    // caption (or at switchX when not 0), all centred on the icon's y.
    SwitchLine addSwitchLine(const char* iconFile, const char* caption,
                             const engine::Vec2& iconPosition, float switchX,
                             engine::ControlHandler handler);
    static engine::ControlSwitch* makeSwitch();
    engine::LayerColor* addEmailRow(float y, float iconX);
    engine::LayerColor* addLanguageRow(float y, float iconX);
    engine::LayerColor* addStatisticsRow(float y, float iconX);
    engine::LayerColor* addLookRow(float y, float iconX);
    static std::string currentLanguageName();

    // Children of the layer (the switches report through their value-changed action).
    engine::ControlSwitch* notificationSwitch_ = nullptr;
    engine::ControlSwitch* soundSwitch_ = nullptr;
    engine::LabelTTF* languageLabel_ = nullptr;  // a child of the language row
    engine::LabelTTF* lookLabel_ = nullptr;
};
