// The GL-free half of the launch, done once under a lock.
#include "app/LaunchPreparation.h"

#include <mutex>

#include "app/KeptPuzzleStore.h"
#include "puzzle/GameConfigs.h"
#include "storage/DBController.h"
#include "storage/Game.h"

namespace {

std::mutex gMutex;
bool gDone = false;
// Made by the half and kept for the process, as the launch's other stores are.
KeptPuzzleStore* gKeptPuzzle = nullptr;

void readGameData() {
    GameConfigs* configs = GameConfigs::getInstance();
    configs->setLanguage(GameConfigs::chosenLanguage());
    configs->loadSubjectsConfig();
    // Loads the records and the settings document (opening or creating the database), so
    // a later settings save never writes defaults over what the player has stored.
    Game::getInstance()->getGameDataFromDB();
    // The puzzle in progress when an earlier run ended, offered back by the lobby.
    gKeptPuzzle = new KeptPuzzleStore(DBController::getInstance());
    // A puzzle kept before the language was changed is still one to continue.
    gKeptPuzzle->load(configs->getSubjectsOfEveryLanguage());
}

}  // namespace

void LaunchPreparation::ensureDone() {
    std::lock_guard<std::mutex> lock(gMutex);
    if (gDone) return;
    readGameData();
    gDone = true;
}

KeptPuzzleStore& LaunchPreparation::keptPuzzleStore() {
    std::lock_guard<std::mutex> lock(gMutex);
    return *gKeptPuzzle;
}
