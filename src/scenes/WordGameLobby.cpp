// The lobby: its layout from the window size, the arrows over the game type and the
// difficulty, and the ways on to a game and to the settings.
#include "scenes/WordGameLobby.h"

#include <algorithm>
#include <cctype>

#include "audio/AudioPlayer.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "puzzle/GameConfigs.h"
#include "puzzle/PuzzleKeeper.h"
#include "runtime/SceneFlow.h"
#include "scenes/MenuPalette.h"
#include "services/AdPlaces.h"
#include "widgets/ScreenFrame.h"

using engine::LabelTTF;
using engine::Vec2;

namespace {

const char* const kSettingsPicture = "common/lobby/wordsearch_lobby_settings.png";
const char* const kEmailPicture = "common/lobby/wordsearch_lobby_email.png";
const char* const kArrowPicture = "common/lobby/wordsearch_lobby_arrow.png";
const char* const kQuickPlayPicture = "common/lobby/wordsearch_quickplay.png";

void playEffect(const char* key) {
    AudioPlayer::getInstance()->playEffectByKey(key);
}

}  // namespace

WordGameLobby* WordGameLobby::create() {
    return engine::createAutoreleased<WordGameLobby>();
}

engine::Scene* WordGameLobby::scene() {
    return sceneWith(create());
}

void WordGameLobby::initUI() {
    const engine::Size win = winSize();
    addBackground();
    addCornerButtons();

    LabelTTF* title = text("WORD SEARCH", MenuPalette::kLightFont, 66, MenuPalette::kTitleGreen);
    title->setPosition(Vec2(win.width * 0.5f, win.height - 240));
    addChild(title);

    const GameConfigs* configs = GameConfigs::getInstance();
    const float typeY = title->getPositionY() - title->getContentSize().height * 0.5f - 120;
    gameTypeLabel_ = addChoice(configs->getCurrentGameTypeName(), typeY,
                               engine::menuHandler(&WordGameLobby::menuGameTypeMinusCallback),
                               engine::menuHandler(&WordGameLobby::menuGameTypeAddCallback));
    // The rows are a thumb's height apart, so their arrows' touch areas do not overlap.
    const float modeY = typeY - std::max(gameTypeLabel_->getContentSize().height + 50,
                                         screenframe::kMinimumTouchPoints);
    gameModeLabel_ = addChoice(configs->getCurrentGameMode().name, modeY,
                               engine::menuHandler(&WordGameLobby::menuGameModeMinusCallback),
                               engine::menuHandler(&WordGameLobby::menuGameModeAddCallback));
    const float startY = addStartButtons(modeY, gameModeLabel_->getContentSize().height);
    const PuzzleKeeper* keeper = PuzzleKeeper::installed();
    if (keeper && keeper->kept()) {
        // On a short world the block rises into the room above the title, so the kept
        // puzzle's line stays clear of the band.
        const float lowest = addContinueRow(*keeper->kept(), startY);
        if (lowest < kBandHeight + kContinueClearance) {
            raiseBlock(kBandHeight + kContinueClearance - lowest);
        }
    }
    // The title, the choices, "START GAME" and "CONTINUE" in the middle of the space above
    // the band.
    centreBlock(win.height, kBandHeight);
}

void WordGameLobby::addBackground() {
    const engine::Size win = winSize();
    engine::LayerColor* upper =
        engine::LayerColor::create(MenuPalette::kWhite, win.width, win.height - kBandHeight);
    upper->setAnchorPoint(Vec2(0, 0));
    upper->setPosition(Vec2(0, kBandHeight));
    addChild(upper);
    pin(upper);
    engine::LayerColor* band =
        engine::LayerColor::create(MenuPalette::kLobbyBand, win.width, kBandHeight);
    band->setPosition(Vec2(0, 0));
    addChild(band);
    pin(band);
}

// The settings button in the top right corner and the e-mail button just left of it.
void WordGameLobby::addCornerButtons() {
    const engine::Size win = winSize();
    engine::Menu* settings =
        addImageButton(kSettingsPicture, engine::menuHandler(&WordGameLobby::menuSettingCallback),
                       Vec2(win.width - 60, win.height - 60), 1);
    if (!settings) return;
    pin(settings);
    // At least a thumb's width apart, so the two touch areas do not overlap.
    const float settingsWidth = settings->getChildren().front()->getContentSize().width;
    const float apart = std::max(settingsWidth + 30, screenframe::kMinimumTouchPoints);
    pin(addImageButton(kEmailPicture, engine::menuHandler(&WordGameLobby::menuEmailCallback),
                       Vec2(settings->getPositionX() - apart, settings->getPositionY()), 1));
}

LabelTTF* WordGameLobby::addChoice(const std::string& current, float y, engine::MenuHandler minus,
                                   engine::MenuHandler add) {
    LabelTTF* label = LabelTTF::create(current, MenuPalette::kLightFont, 29,
                                       engine::Size(kChoiceBoxWidth, kChoiceBoxHeight),
                                       engine::TextHAlignment::Center);
    label->setColor(MenuPalette::kTextGrey);
    label->setPosition(Vec2(winSize().width * 0.5f, y));
    addChild(label);
    addArrows(label);
    addHotZone(label, true, add);
    addHotZone(label, false, minus);
    return label;
}

// The unmirrored arrow points left; its mirrored copy points right. Both sit 20 points
// outside the label's box.
void WordGameLobby::addArrows(const LabelTTF* choice) {
    const Vec2 centre = choice->getPosition();
    const float halfWidth = choice->getContentSize().width * 0.5f;
    engine::Sprite* right = picture(kArrowPicture);
    engine::Sprite* left = engine::Sprite::createWithSpriteFrame(right->getSpriteFrame());
    if (!left) left = engine::Sprite::create();
    right->setFlipX(true);
    right->setPosition(Vec2(centre.x + halfWidth + 20, centre.y));
    left->setPosition(Vec2(centre.x - halfWidth - 20, centre.y));
    addChild(right);
    addChild(left);
}

// An invisible 100 x 60 target beside the label's box: a label item showing one space.
void WordGameLobby::addHotZone(const LabelTTF* choice, bool right, engine::MenuHandler handler) {
    LabelTTF* blank = LabelTTF::create(" ", MenuPalette::kLightFont, 36,
                                       engine::Size(kHotZoneWidth, kHotZoneHeight),
                                       engine::TextHAlignment::Center, engine::TextVAlignment::Top);
    engine::MenuItemLabel* item = engine::MenuItemLabel::create(blank, this, handler);
    item->setAnchorPoint(Vec2(right ? 0.0f : 1.0f, 0.5f));
    item->setMinimumTouchSize(screenframe::minimumTouchSize());
    const float halfWidth = choice->getContentSize().width * 0.5f;
    engine::Menu* menu = engine::Menu::createWithItem(item);
    menu->setPosition(
        Vec2(choice->getPositionX() + (right ? halfWidth : -halfWidth), choice->getPositionY()));
    addChild(menu, 1);
}

// A green word as wide as the window that calls handler, alone in a menu at z-order 0.
engine::Menu* WordGameLobby::addWordButton(const char* words, engine::MenuHandler handler) {
    LabelTTF* label =
        LabelTTF::create(words, MenuPalette::kLightFont, 36, engine::Size(winSize().width, 50),
                         engine::TextHAlignment::Center, engine::TextVAlignment::Top);
    label->setColor(MenuPalette::kTitleGreen);
    engine::MenuItemLabel* item = engine::MenuItemLabel::create(label, this, handler);
    item->setMinimumTouchSize(screenframe::minimumTouchSize());
    engine::Menu* menu = engine::Menu::createWithItem(item);
    addChild(menu, 0);
    return menu;
}

float WordGameLobby::addStartButtons(float difficultyY, float difficultyHeight) {
    const engine::Size win = winSize();
    engine::Menu* startMenu =
        addWordButton("START GAME", engine::menuHandler(&WordGameLobby::menuStartGameCallback));
    startMenu->setPosition(
        Vec2(win.width * 0.5f,
             difficultyY - std::max(difficultyHeight + 50, screenframe::kMinimumTouchPoints)));

    pin(addImageButton(kQuickPlayPicture,
                       engine::menuHandler(&WordGameLobby::menuQuickStartCallback),
                       Vec2(win.width * 0.5f, kQuickPlayY), 1));
    return startMenu->getPositionY();
}

// "CONTINUE" as "START GAME" is, a thumb's height under it, and below it in grey what the
// kept puzzle is: its category, type, difficulty and the words found. Returns the
// bottom of that line.
float WordGameLobby::addContinueRow(const KeptPuzzle& kept, float startY) {
    const engine::Size win = winSize();
    engine::Menu* menu =
        addWordButton("CONTINUE", engine::menuHandler(&WordGameLobby::menuContinueCallback));
    // A thumb's height apart, so the two touch areas do not overlap.
    menu->setPosition(Vec2(win.width * 0.5f, startY - screenframe::kMinimumTouchPoints));

    GameConfigs* configs = GameConfigs::getInstance();
    const auto subject = configs->getSubjects().find(kept.subjectId);
    const std::string type = kept.gameType == GameConfigs::kGameTypeBlitz ? "Blitz" : "Classical";
    std::string mode = GameConfigs::gameModeAt(kept.difficulty).name;
    for (size_t i = 1; i < mode.size(); ++i) mode[i] = static_cast<char>(std::tolower(mode[i]));
    const std::string about =
        (subject != configs->getSubjects().end() ? subject->second.name : std::string("Puzzle")) +
        "  \xC2\xB7  " + type + " " + mode + "  \xC2\xB7  " + std::to_string(kept.found.size()) +
        " of " + std::to_string(kept.words.size()) + " found";
    LabelTTF* line = text(about, MenuPalette::kLightFont, 22, MenuPalette::kTextGrey);
    line->setPosition(Vec2(win.width * 0.5f, menu->getPositionY() - 36));
    addChild(line);
    return line->getPositionY() - line->getContentSize().height * 0.5f;
}

// ---- Choices ---------------------------------------------------------------------------

void WordGameLobby::showGameType() {
    gameTypeLabel_->setString(GameConfigs::getInstance()->getCurrentGameTypeName());
}

void WordGameLobby::showGameMode() {
    gameModeLabel_->setString(GameConfigs::getInstance()->getCurrentGameMode().name);
}

void WordGameLobby::menuGameTypeAddCallback(engine::Ref*) {
    playEffect("fx-increase-bet");
    GameConfigs::getInstance()->addGameType();
    showGameType();
}

void WordGameLobby::menuGameTypeMinusCallback(engine::Ref*) {
    playEffect("fx-decrease-bet");
    GameConfigs::getInstance()->minusGameType();
    showGameType();
}

void WordGameLobby::menuGameModeAddCallback(engine::Ref*) {
    playEffect("fx-increase-bet");
    GameConfigs::getInstance()->addGameMode();
    showGameMode();
}

void WordGameLobby::menuGameModeMinusCallback(engine::Ref*) {
    playEffect("fx-decrease-bet");
    GameConfigs::getInstance()->minusGameMode();
    showGameMode();
}

void WordGameLobby::menuStartGameCallback(engine::Ref*) {
    playEffect("btn-click");
    SceneFlow::replace(this, SceneFlow::table().selectSubject);
}

void WordGameLobby::menuQuickStartCallback(engine::Ref*) {
    playEffect("btn-click");
    // The category is drawn only when the game really starts (not for a second tap).
    SceneFlow::replace(this, [] {
        GameConfigs::getInstance()->randomSetCurrentSubjectId();
        const SceneFlow::Factory& play = SceneFlow::table().play;
        return play ? play() : nullptr;
    });
}

void WordGameLobby::menuSettingCallback(engine::Ref*) {
    playEffect("btn-click");
    SceneFlow::push(this, SceneFlow::table().settings);
}

void WordGameLobby::menuEmailCallback(engine::Ref*) {
    playEffect("btn-click");
}

void WordGameLobby::menuContinueCallback(engine::Ref*) {
    playEffect("btn-click");
    SceneFlow::replace(this, SceneFlow::table().continuePlay);
}

void WordGameLobby::onEnterTransitionDidFinish() {
    MenuScene::onEnterTransitionDidFinish();
    AdPlaces::lobbyEntered();
}
