// The launch sequence (the director's settings, the catalogue, the player records and
// the rules' record store over them, the sound table and sound choice, then the lobby as
// the first scene) and what background and foreground do to a running game.
#include "app/GameApplication.h"

#include "app/GameRecordStore.h"
#include "app/GameScenes.h"
#include "audio/AudioPlayer.h"
#include "engine/base/Director.h"
#include "engine/platform/GLView.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Scene.h"
#include "puzzle/GameConfigs.h"
#include "scenes/WordGameLobby.h"
#include "storage/Game.h"

bool GameApplication::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    director->setOpenGLView(engine::GLView::getInstance());
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60.0);

    initGame();

    installGameScenes();
    director->runWithScene(WordGameLobby::scene());
    return true;
}

void GameApplication::initGame() {
    GameConfigs* configs = GameConfigs::getInstance();
    configs->loadSubjectsConfig();
    // Loads the records and the settings document (opening or creating the database), so
    // a later settings save never writes defaults over what the player has stored.
    Game::getInstance()->getGameDataFromDB();
    // The rules keep the player's best results in those records.
    static GameRecordStore records(Game::getInstance());
    configs->setRecordStore(&records);

    AudioPlayer* audio = AudioPlayer::getInstance();
    audio->loadConfig();
    const bool effectOn = engine::UserDefault::getInstance()->getBoolForKey(kEffectOnKey, true);
    audio->setEffectsVolume(effectOn ? 1.0f : 0.0f);
}

void GameApplication::applicationDidEnterBackground() {
    // Only the frames stop: sounds and records are left as they are.
    engine::Director::getInstance()->stopAnimation();
}

void GameApplication::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
}
