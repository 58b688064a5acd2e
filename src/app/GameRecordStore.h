// The word-search rules' record store on the player records (Game): what the rules read
// and write as best results goes to and comes from the records database. The
// application wires one in at launch; tests wire one over a Game of their own.
#pragma once

#include "puzzle/RecordStore.h"

class Game;

class GameRecordStore : public RecordStore {
public:
    // Reads and writes through `records` (not owned; it must outlive this store).
    explicit GameRecordStore(Game* records) : records_(records) {}

    BestResult readBest(int subjectId, int slot) const override;
    // Stores the result and saves every record to the database.
    void writeBest(int subjectId, int slot, const BestResult& result) override;

private:
    Game* records_;
};
