// The settings scene: its layout from the window size, the two switches (the sound one
// applied to the effects volume and stored) and the e-mail row and close button.
#include "scenes/WordGameSetting.h"

#include <algorithm>

#include "audio/AudioPlayer.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "puzzle/GameConfigs.h"
#include "puzzle/PlayLook.h"
#include "runtime/SceneFlow.h"
#include "scenes/MenuPalette.h"
#include "widgets/ScreenFrame.h"

using engine::LabelTTF;
using engine::Vec2;

namespace {

const char* const kNotificationsPicture = "common/setting/wordsearch_settings_notifications.png";
const char* const kSoundPicture = "common/setting/wordsearch_settings_sound.png";
const char* const kEmailPicture = "common/setting/wordsearch_settings_emailsupport.png";
const char* const kLanguagePicture = "common/setting/wordsearch_settings_language.png";
const char* const kStatisticsPicture = "common/setting/wordsearch_settings_statistics.png";
const char* const kLookPicture = "common/setting/wordsearch_settings_display.png";
const char* const kSwitchMask = "common/setting/wordsearch_settings_onoff_bg.png";
const char* const kSwitchOn = "common/setting/wordsearch_settings_on.png";
const char* const kSwitchOff = "common/setting/wordsearch_settings_off.png";
const char* const kSwitchThumb = "common/setting/wordsearch_settings_onoff_cir.png";
// The colours the switch's on and off pictures are painted in, under its white labels.
const engine::Color3B kSwitchOnColour(39, 173, 96);
const engine::Color3B kSwitchOffColour(154, 154, 154);
// What the switch's labels reach against their track in the high-contrast look.
constexpr float kSwitchLabelContrast = 5.0f;

// The grey a sprite of one colour is tinted with (its colour multiplies its texels) so it
// shows that colour darkened until white on it reaches the switch labels' contrast.
engine::Color3B tintDarkeningForWhite(const engine::Color3B& colour) {
    const engine::Color3B dark = PlayLook::darkenedForWhite(colour, kSwitchLabelContrast);
    const uint8_t strongest = std::max({colour.r, colour.g, colour.b});
    const uint8_t darkStrongest = std::max({dark.r, dark.g, dark.b});
    const auto level = static_cast<uint8_t>(strongest == 0 ? 255 : 255 * darkStrongest / strongest);
    return engine::Color3B(level, level, level);
}

// A caption centred on y with its left edge 10 points right of the icon.
void placeBesideIcon(LabelTTF* caption, const engine::Sprite* icon) {
    // Both nodes are placed by their centres, hence the two half widths. An icon at x 195 and 40
    // wide with a caption 120 wide gives 195 + 20 + 10 + 60 = 285. The caption must already have
    // its text, and both must share a parent, since the icon's position is used as it stands.
    caption->setPosition(Vec2(icon->getPositionX() + icon->getContentSize().width * 0.5f + 10 +
                                  caption->getContentSize().width * 0.5f,
                              icon->getPositionY()));
}

}  // namespace

WordGameSetting* WordGameSetting::create() {
    return engine::createAutoreleased<WordGameSetting>();
}

engine::Scene* WordGameSetting::scene() {
    return sceneWith(create());
}

void WordGameSetting::initUI() {
    const engine::Size win = winSize();
    addWhitePage(engine::menuHandler(&WordGameSetting::menuCloseCallback));

    LabelTTF* title = text("Settings", MenuPalette::kBoldFont, 40, MenuPalette::kTextGrey);
    title->setPosition(Vec2(win.width * 0.5f, win.height - 150));
    addChild(title);

    const Vec2 notificationsAt(win.width * 0.5f - 125, title->getPositionY() - 200);
    const SwitchLine notifications =
        addSwitchLine(kNotificationsPicture, "Notifications", notificationsAt, 0,
                      engine::controlHandler(&WordGameSetting::notificationValueChanged));
    notificationSwitch_ = notifications.control;
    notificationValueChanged(notificationSwitch_, engine::kControlEventValueChanged);

    // The lines are a thumb's height apart, so the switches' touch areas do not overlap.
    const Vec2 soundAt(
        notificationsAt.x,
        notificationsAt.y - std::max(notifications.icon->getContentSize().height * 0.5f + 40,
                                     screenframe::kMinimumTouchPoints));
    const SwitchLine sound =
        addSwitchLine(kSoundPicture, "Sound", soundAt,
                      notificationSwitch_ ? notificationSwitch_->getPositionX() : 0,
                      engine::controlHandler(&WordGameSetting::soundValueChanged));
    soundSwitch_ = sound.control;
    // Setting the stored state reports a value change: the volume follows the stored
    // choice and the value is written back at once.
    if (soundSwitch_) {
        soundSwitch_->setOn(engine::UserDefault::getInstance()->getBoolForKey(kEffectOnKey, true));
    }
    notificationValueChanged(soundSwitch_, engine::kControlEventValueChanged);

    // The rows start below the sound switch's touch area.
    const float emailY =
        soundAt.y -
        std::max(sound.icon->getContentSize().height, screenframe::kMinimumTouchPoints) * 0.5f -
        rowHeight();
    engine::LayerColor* email = addEmailRow(emailY, soundAt.x - rowLeft());
    engine::LayerColor* language = addLanguageRow(emailY - rowHeight(), soundAt.x - rowLeft());
    engine::LayerColor* look = addLookRow(emailY - 2 * rowHeight(), soundAt.x - rowLeft());
    engine::LayerColor* statistics =
        addStatisticsRow(emailY - 3 * rowHeight(), soundAt.x - rowLeft());
    closeRows();
    shareHeight(
        {{title}, notifications.block(), sound.block(), {email, language, look, statistics}},
        win.height, 0);
}

MenuScene::Block WordGameSetting::SwitchLine::block() const {
    return {icon, caption, control};
}

engine::ControlSwitch* WordGameSetting::makeSwitch() {
    engine::Sprite* mask = engine::Sprite::create(kSwitchMask);
    engine::Sprite* on = engine::Sprite::create(kSwitchOn);
    engine::Sprite* off = engine::Sprite::create(kSwitchOff);
    engine::Sprite* thumb = engine::Sprite::create(kSwitchThumb);
    if (!mask || !on || !off || !thumb) return nullptr;
    if (PlayLook::highContrast()) {
        on->setColor(tintDarkeningForWhite(kSwitchOnColour));
        off->setColor(tintDarkeningForWhite(kSwitchOffColour));
    }
    engine::ControlSwitch* control = engine::ControlSwitch::create(
        mask, on, off, thumb, LabelTTF::create("On", MenuPalette::kLightFont, 24),
        LabelTTF::create("Off", MenuPalette::kLightFont, 24));
    if (control) control->setMinimumTouchSize(screenframe::minimumTouchSize());
    return control;
}

WordGameSetting::SwitchLine WordGameSetting::addSwitchLine(const char* iconFile,
                                                           const char* caption,
                                                           const Vec2& iconPosition, float switchX,
                                                           engine::ControlHandler handler) {
    engine::Sprite* icon = picture(iconFile);
    icon->setPosition(iconPosition);
    addChild(icon);
    LabelTTF* label = text(caption, MenuPalette::kLightFont, 24, MenuPalette::kTitleGreen);
    placeBesideIcon(label, icon);
    addChild(label);

    engine::ControlSwitch* control = makeSwitch();
    if (!control) return SwitchLine{icon, label, nullptr};
    // The first switch stands 100 points past its caption; the second lines up under it.
    const float x =
        switchX != 0 ? switchX : label->getPositionX() + label->getContentSize().width * 0.5f + 100;
    control->setPosition(Vec2(x, label->getPositionY()));
    addChild(control);
    control->addTargetWithActionForControlEvents(this, handler, engine::kControlEventValueChanged);
    return SwitchLine{icon, label, control};
}

engine::LayerColor* WordGameSetting::addEmailRow(float y, float iconX) {
    engine::LayerColor* row = addRow(y, engine::menuHandler(&WordGameSetting::menuEmailCallback));
    engine::Sprite* icon = addRowIcon(row, kEmailPicture, iconX, false);
    LabelTTF* caption =
        text("Email Support", MenuPalette::kLightFont, 24, MenuPalette::kTitleGreen);
    placeBesideIcon(caption, icon);
    row->addChild(caption);
    return row;
}

// "Display" and the look in use; a tap moves on to the next of the four (the default,
// high contrast, larger letters, both), remembered, and the settings are built again in it.
engine::LayerColor* WordGameSetting::addLookRow(float y, float iconX) {
    engine::LayerColor* row = addRow(y, engine::menuHandler(&WordGameSetting::menuLookCallback));
    engine::Sprite* icon = addRowIcon(row, kLookPicture, iconX, false);
    LabelTTF* caption = text("Display", MenuPalette::kLightFont, 24, MenuPalette::kTitleGreen);
    placeBesideIcon(caption, icon);
    row->addChild(caption);
    lookLabel_ = text(lookName(), MenuPalette::kLightFont, 24, MenuPalette::kTextGrey);
    lookLabel_->setAnchorPoint(Vec2(0, 0.5f));
    lookLabel_->setPosition(
        Vec2(caption->getPositionX() + caption->getContentSize().width * 0.5f + 30,
             caption->getPositionY()));
    row->addChild(lookLabel_);
    return row;
}

std::string WordGameSetting::lookName() {
    const bool contrast = PlayLook::highContrast();
    const bool large = PlayLook::largeLetters();
    if (contrast && large) return "High contrast, larger letters";
    if (contrast) return "High contrast";
    if (large) return "Larger letters";
    return "Default";
}

void WordGameSetting::menuLookCallback(engine::Ref*) {
    AudioPlayer::getInstance()->playEffectByKey("btn-click");
    // Default, high contrast, larger letters, both, and round again.
    const int look = (PlayLook::highContrast() ? 1 : 0) + (PlayLook::largeLetters() ? 2 : 0);
    const int next = (look + 1) % 4;
    PlayLook::setHighContrast((next & 1) != 0);
    PlayLook::setLargeLetters((next & 2) != 0);
    lookLabel_->setString(lookName());
    // The settings again, in the new look, in this one's place.
    SceneFlow::replace(this, SceneFlow::table().settings);
}

// "Statistics": the statistics screen pushed over the settings.
engine::LayerColor* WordGameSetting::addStatisticsRow(float y, float iconX) {
    engine::LayerColor* row =
        addRow(y, engine::menuHandler(&WordGameSetting::menuStatisticsCallback));
    engine::Sprite* icon = addRowIcon(row, kStatisticsPicture, iconX, false);
    LabelTTF* caption = text("Statistics", MenuPalette::kLightFont, 24, MenuPalette::kTitleGreen);
    placeBesideIcon(caption, icon);
    row->addChild(caption);
    return row;
}

void WordGameSetting::menuStatisticsCallback(engine::Ref*) {
    AudioPlayer::getInstance()->playEffectByKey("btn-click");
    SceneFlow::push(this, SceneFlow::table().statistics);
}

// "Language" and the name of the one in use, in that language; a tap moves on to the
// next language the catalogue has.
engine::LayerColor* WordGameSetting::addLanguageRow(float y, float iconX) {
    engine::LayerColor* row =
        addRow(y, engine::menuHandler(&WordGameSetting::menuLanguageCallback));
    engine::Sprite* icon = addRowIcon(row, kLanguagePicture, iconX, false);
    LabelTTF* caption = text("Language", MenuPalette::kLightFont, 24, MenuPalette::kTitleGreen);
    placeBesideIcon(caption, icon);
    row->addChild(caption);
    languageLabel_ =
        text(currentLanguageName(), MenuPalette::kLightFont, 24, MenuPalette::kTextGrey);
    languageLabel_->setAnchorPoint(Vec2(0, 0.5f));
    languageLabel_->setPosition(
        Vec2(caption->getPositionX() + caption->getContentSize().width * 0.5f + 30,
             caption->getPositionY()));
    row->addChild(languageLabel_);
    return row;
}

std::string WordGameSetting::currentLanguageName() {
    GameConfigs* configs = GameConfigs::getInstance();
    for (const auto& language : configs->getLanguages()) {
        if (language.first == configs->getLanguage()) return language.second;
    }
    return "English";
}

void WordGameSetting::menuLanguageCallback(engine::Ref*) {
    AudioPlayer::getInstance()->playEffectByKey("btn-click");
    GameConfigs* configs = GameConfigs::getInstance();
    const auto languages = configs->getLanguages();
    std::size_t next = 0;
    for (std::size_t i = 0; i < languages.size(); ++i) {
        if (languages[i].first == configs->getLanguage()) next = (i + 1) % languages.size();
    }
    configs->chooseLanguage(languages[next].first);
    if (languageLabel_) languageLabel_->setString(currentLanguageName());
}

// Runs for a player's flip and for the stored state set in initUI alike. Switching off sets the
// volume to 0 and stores false; the next visit reads false and mutes again. A sender that is not a
// switch, null included, changes nothing.
void WordGameSetting::soundValueChanged(engine::Ref* sender, engine::ControlEvent) {
    auto* control = dynamic_cast<engine::ControlSwitch*>(sender);
    if (!control) return;
    const bool on = control->isOn();
    // Sound is turned off through the volume alone, so callers go on asking for effects without
    // looking at the setting.
    AudioPlayer::getInstance()->setEffectsVolume(on ? 1.0f : 0.0f);
    engine::UserDefault::getInstance()->setBoolForKey(kEffectOnKey, on);
}

void WordGameSetting::notificationValueChanged(engine::Ref*, engine::ControlEvent) {
    // The game sends no notifications: the switch's state is read by nothing.
}

void WordGameSetting::menuEmailCallback(engine::Ref*) {
    AudioPlayer::getInstance()->playEffectByKey("btn-click");
}

void WordGameSetting::menuCloseCallback(engine::Ref*) {
    AudioPlayer::getInstance()->playEffectByKey("btn-click");
    // Returns to whichever scene pushed the settings, such as the pause or the category selection.
    // Nothing is saved here, as the sound choice is stored at each change.
    SceneFlow::pop(this);
}
