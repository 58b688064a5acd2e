// Forwards the rules' record reads and writes to the player records.
#include "app/GameRecordStore.h"

#include "storage/Game.h"

BestResult GameRecordStore::readBest(int subjectId, int slot) const {
    const GameData stored = records_->getGameData(subjectId, slot);
    return BestResult{stored.star, stored.time};
}

void GameRecordStore::writeBest(int subjectId, int slot, const BestResult& result) {
    records_->updateGameData(result.time, result.star, subjectId, slot);
}
