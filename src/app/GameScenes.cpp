// The game's scene table: the lobby, the category selection, the play scene, the pause,
// result and settings scenes.
#include "app/GameScenes.h"

#include "puzzle/WordGameScene.h"
#include "runtime/SceneFlow.h"
#include "scenes/WordGameFinishedScene.h"
#include "scenes/WordGameLobby.h"
#include "scenes/WordGamePausedScene.h"
#include "scenes/WordGameSelectSubjectScene.h"
#include "scenes/WordGameSetting.h"

void installGameScenes() {
    SceneFlow::Table& table = SceneFlow::table();
    table.lobby = &WordGameLobby::scene;
    table.selectSubject = &WordGameSelectSubjectScene::scene;
    table.play = [] { return WordGameScene::scene(); };
    table.pause = &WordGamePausedScene::scene;
    table.result = &WordGameFinishedScene::scene;
    table.settings = &WordGameSetting::scene;
}
