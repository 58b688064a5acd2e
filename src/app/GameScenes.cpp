// The game's scene table: the lobby, the category selection, the play scene, the pause,
// result and settings scenes; and what the back key does on each of them and on a pop-up
// over them.
#include "app/GameScenes.h"

#include "puzzle/PuzzleKeeper.h"
#include "puzzle/WordGameScene.h"
#include "runtime/SceneFlow.h"
#include "scenes/WordGameFinishedScene.h"
#include "scenes/WordGameLobby.h"
#include "scenes/WordGamePausedScene.h"
#include "scenes/WordGameSelectSubjectScene.h"
#include "scenes/WordGameSetting.h"
#include "scenes/WordGameStatisticsScene.h"
#include "widgets/IndicatorLayer.h"
#include "widgets/ModalLayer.h"

void installGameScenes() {
    SceneFlow::Table& table = SceneFlow::table();
    table.lobby = &WordGameLobby::scene;
    table.selectSubject = &WordGameSelectSubjectScene::scene;
    table.play = [] { return WordGameScene::scene(); };
    table.continuePlay = []() -> engine::Scene* {
        const PuzzleKeeper* keeper = PuzzleKeeper::installed();
        const KeptPuzzle* kept = keeper ? keeper->kept() : nullptr;
        return kept ? WordGameScene::sceneFromKept(KeptPuzzle(*kept)) : nullptr;
    };
    table.pause = &WordGamePausedScene::scene;
    table.result = &WordGameFinishedScene::scene;
    table.settings = &WordGameSetting::scene;
    table.statistics = &WordGameStatisticsScene::scene;
    installBackSteps();
}

void installBackSteps() {
    SceneFlow::backTable().clear();
    // In play the key opens the pause (as the pause button does); once the game has ended
    // it is still the game's, so the host does not leave under the result's arrival.
    SceneFlow::onBack<WordGameScene>([](WordGameScene& play) {
        play.pauseBtnCallBack(nullptr);
        return true;
    });
    SceneFlow::onBack<WordGamePausedScene>([](WordGamePausedScene& pause) {
        pause.menuResumeCallback(nullptr);
        return true;
    });
    // The category band and the settings go back one screen, as their back buttons do; the
    // result has no screen behind it and goes to the lobby, as its lobby row does.
    SceneFlow::onBack<WordGameSelectSubjectScene>([](WordGameSelectSubjectScene& select) {
        select.menubackLobbyCallback(nullptr);
        return true;
    });
    SceneFlow::onBack<WordGameSetting>([](WordGameSetting& settings) {
        settings.menuCloseCallback(nullptr);
        return true;
    });
    SceneFlow::onBack<WordGameStatisticsScene>([](WordGameStatisticsScene& statistics) {
        statistics.menuCloseCallback(nullptr);
        return true;
    });
    SceneFlow::onBack<WordGameFinishedScene>([](WordGameFinishedScene& result) {
        result.menuLobbyCallback(nullptr);
        return true;
    });
    // A pop-up over the screen (a modal layer a widget or the framework opened) is closed
    // by the key, as a dialog is; a busy indicator takes the key and stays, since the
    // work behind it goes on. Asked before the screen beneath, being above it.
    SceneFlow::onBack<IndicatorLayer>([](IndicatorLayer&) { return true; });
    SceneFlow::onBack<ModalLayer>([](ModalLayer& popup) {
        popup.removeFromParent();
        return true;
    });
    // In the lobby the key is the host's: it leaves the application.
    SceneFlow::onBack<WordGameLobby>([](WordGameLobby&) { return false; });
}
