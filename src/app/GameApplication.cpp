// The launch sequence (the director's settings, the catalogue, the player records and
// the puzzle kept from an earlier run unless the host had them read already
// (LaunchPreparation), the rules' record store over the records, the sound table and
// sound choice, the rating prompt, analytics and the ads controller, then the lobby as
// the first scene), or the framework's start-up in its place, and what background and
// foreground do to a running game.
#include "app/GameApplication.h"

#include "app/GameRecordStore.h"
#include "app/GameScenes.h"
#include "app/KeptPuzzleStore.h"
#include "app/LaunchPreparation.h"
#include "app/TallyStore.h"
#include "audio/AudioPlayer.h"
#include "engine/base/Director.h"
#include "engine/base/NotificationCenter.h"
#include "engine/platform/GLView.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Scene.h"
#include "platform/FlurryHelper.h"
#include "platform/RateHelper.h"
#include "puzzle/GameConfigs.h"
#include "puzzle/WordGameScene.h"
#include "scenes/AsyncSlotLoadingScene.h"
#include "scenes/WordGameLobby.h"
#include "services/AdsController.h"
#include "services/HostActivities.h"
#include "services/LogicMan.h"
#include "storage/DBController.h"
#include "storage/Game.h"

bool GameApplication::frameworkStartUp_ = false;

namespace {
// The kept puzzle's store, once the game's launch made it.
KeptPuzzleStore* keptPuzzleStore = nullptr;
}  // namespace

bool GameApplication::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    director->setOpenGLView(engine::GLView::getInstance());
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60.0);

    if (frameworkStartUp_) {
        LogicMan::getInstance()->startLoadingGame(&AsyncSlotLoadingScene::scene);
        return true;
    }
    initGame();

    installGameScenes();
    director->runWithScene(WordGameLobby::scene());
    return true;
}

void GameApplication::initGame() {
    // The catalogue, the records and the kept puzzle, read here unless the host had them
    // read before its GL context existed.
    LaunchPreparation::ensureDone();
    GameConfigs* configs = GameConfigs::getInstance();
    // The rules keep the player's best results in those records.
    static GameRecordStore records(Game::getInstance());
    configs->setRecordStore(&records);
    keptPuzzleStore = &LaunchPreparation::keptPuzzleStore();
    PuzzleKeeper::install(keptPuzzleStore);
    // The statistics' tally of games and daily puzzles.
    static TallyStore tally(DBController::getInstance());
    tally.load();
    TallyKeeper::install(&tally);

    AudioPlayer* audio = AudioPlayer::getInstance();
    audio->loadConfig();
    audio->preloadEffects();
    const bool effectOn = engine::UserDefault::getInstance()->getBoolForKey(kEffectOnKey, true);
    audio->setEffectsVolume(effectOn ? 1.0f : 0.0f);

    RateHelper::getInstance()->init(3, 1, 0.5f, 0.5f, true);
    FlurryHelper::startSession();
    FlurryHelper::logEvent(FlurryHelper::kEnterGameEvent);
    // Starts the ad places' tick and applies the ad control the player settings keep.
    AdsController::getInstance()->onStart();
}

void GameApplication::applicationDidEnterBackground() {
    // The frames stop and an interstitial is loaded for the return; what a failed save
    // left unsaved is saved now, and a game in play keeps its puzzle, since the process
    // may not come back. The game's own ad covering it pauses it too: that is not a trip
    // to the background, but the game is out of sight all the same.
    HostActivities::hostPaused();
    engine::Director::getInstance()->stopAnimation();
    Game::getInstance()->saveUnsaved();
    AdsController::getInstance()->cacheInterstitial();
    engine::NotificationCenter::getInstance()->postNotification(
        WordGameScene::kEnterBackgroundEvent);
    if (keptPuzzleStore) keptPuzzleStore->retryPending();
}

void GameApplication::applicationWillEnterForeground() {
    HostActivities::hostResumed();
    engine::Director::getInstance()->startAnimation();
    // Closing the game's own ad is no return from the background: one ad per entry.
    if (HostActivities::isReturnFromBackground()) AdsController::getInstance()->enterForeShowAd();
}
