// Forwards the rules' record reads and writes to the player records.
#include "app/GameRecordStore.h"

#include "puzzle/GameConfigs.h"
#include "storage/Game.h"

// Raising the catalogue's limit past the records' limit stops the build here.
static_assert(GameConfigs::kMaxSubjectId <= Game::kMaxCategoryId,
              "every category the catalogue takes has its place in the records");

BestResult GameRecordStore::readBest(int subjectId, int slot) const {
    const GameData stored = records_->getGameData(subjectId, slot);
    return BestResult{stored.star, stored.time};
}

void GameRecordStore::writeBest(int subjectId, int slot, const BestResult& result) {
    // Time goes before star here, the reverse of the order in which readBest fills BestResult.
    records_->updateGameData(result.time, result.star, subjectId, slot);
}
