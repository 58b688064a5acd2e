// The pause scene: its layout from the window size and its choices, each a scene change
// through SceneFlow so the stack is never deeper than it was before the pause.
#include "scenes/WordGamePausedScene.h"

#include "audio/AudioPlayer.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "puzzle/GameConfigs.h"
#include "puzzle/PuzzleKeeper.h"
#include "runtime/SceneFlow.h"
#include "scenes/MenuPalette.h"
#include "services/AdPlaces.h"

using engine::LabelTTF;
using engine::Vec2;

WordGamePausedScene* WordGamePausedScene::create() {
    return engine::createAutoreleased<WordGamePausedScene>();
}

engine::Scene* WordGamePausedScene::scene() {
    return sceneWith(create());
}

// Places the heading from the top down and the rows below it, then hands both to arrangeColumns.
// That call has to be last, since it takes the finished nodes and the block of rows that addRows
// makes.
void WordGamePausedScene::initUI() {
    const engine::Size win = winSize();
    addWhitePage(engine::menuHandler(&WordGamePausedScene::menuCloseCallback));

    LabelTTF* title = text("GAME PAUSED", MenuPalette::kLightFont, 45, MenuPalette::kTitleGreen);
    title->setPosition(Vec2(headingCentreX(), win.height - 100));
    addChild(title);
    LabelTTF* playing =
        text("Playing Category:", MenuPalette::kLightFont, 24, MenuPalette::kTextGrey);
    playing->setPosition(Vec2(title->getPositionX(), title->getPositionY() - 100));
    addChild(playing);
    subjectLabel_ = text(GameConfigs::getInstance()->getCurrentSubject().name,
                         MenuPalette::kLightFont, 32, MenuPalette::kTextGrey);
    // The two texts are 5 points apart.
    subjectLabel_->setPosition(Vec2(
        playing->getPositionX(), playing->getPositionY() - playing->getContentSize().height * 0.5f -
                                     subjectLabel_->getContentSize().height * 0.5f - 5));
    addChild(subjectLabel_);

    // The rows start 150 points below the category's lower edge. With the category at 600 and 40
    // high: 600 - 20 - 150 = 430.
    addRows(subjectLabel_->getPositionY() - subjectLabel_->getContentSize().height * 0.5f - 150);
    arrangeColumns({{title}, {playing, subjectLabel_}}, {rowsBlock()}, win.height, 0);
}

// The icons' x lies kIconOffset to the left of the middle of the row's width.
void WordGamePausedScene::addRows(float firstRowY) {
    addIconRows(firstRowY, rowWidth() * 0.5f - kIconOffset,
                {
                    {"common/pause/wordsearch_paused_resume.png", false, "Resume",
                     engine::menuHandler(&WordGamePausedScene::menuResumeCallback)},
                    {"common/pause/wordsearch_paused_restart.png", false, "Restart",
                     engine::menuHandler(&WordGamePausedScene::menuRestartCallback)},
                    {"common/pause/wordsearch_paused_settings.png", false, "Setting",
                     engine::menuHandler(&WordGamePausedScene::menuSettingCallback)},
                    {"common/pause/wordsearch_paused_lobby.png", false, "Lobby",
                     engine::menuHandler(&WordGamePausedScene::menuLobbyCallback)},
                });
}

// The paused game is the scene below on the stack, so taking this one off brings it back as it was
// left.
void WordGamePausedScene::menuResumeCallback(engine::Ref*) {
    SceneFlow::pop(this);
}

void WordGamePausedScene::menuRestartCallback(engine::Ref*) {
    // A fresh game in the same category, type and difficulty, where the paused one was.
    SceneFlow::popAndReplace(this, SceneFlow::table().play);
}

// Pushed over the pause scene, so leaving the settings leads back here and the game stays paused
// below.
void WordGamePausedScene::menuSettingCallback(engine::Ref*) {
    SceneFlow::push(this, SceneFlow::table().settings);
}

void WordGamePausedScene::menuLobbyCallback(engine::Ref*) {
    // Asked before anything else, because the two steps that follow cannot be taken back. A tap
    // that may not change the scene must neither report the choice to AdPlaces nor drop the kept
    // puzzle.
    if (!SceneFlow::mayChangeScene(this)) return;
    AdPlaces::pauseLobbyChosen();
    // The game is given up: it is not offered back.
    if (PuzzleKeeper* keeper = PuzzleKeeper::installed()) keeper->drop();
    // Removes the pause scene and puts the lobby in the place of the game below it. A plain
    // replace would leave the abandoned game on the stack under the lobby.
    SceneFlow::popAndReplace(this, SceneFlow::table().lobby);
}

// Closing here means resuming, while on the result screen the same button leads to the lobby. The
// click is played here because menuResumeCallback makes no sound itself.
void WordGamePausedScene::menuCloseCallback(engine::Ref* sender) {
    AudioPlayer::getInstance()->playEffectByKey("btn-click");
    menuResumeCallback(sender);
}

// As in the other scenes, the base class goes first and AdPlaces is told afterwards.
void WordGamePausedScene::onEnterTransitionDidFinish() {
    TrackedMenuScene::onEnterTransitionDidFinish();
    AdPlaces::pauseEntered();
}
