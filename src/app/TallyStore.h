// The game's tally keeper over the database: the tally is the document of its own table
// ("player_tally"), read once at launch and saved after each change by a read-merge-write
// in one transaction, so two processes on one database each add their own games
// (PlayerTally::merged). A document that cannot be read is neither shown nor written
// over: the changes wait in memory and the read is tried again at the next save. A save
// that fails is made again with the next change.
#pragma once

#include "puzzle/TallyKeeper.h"

class DBController;

class TallyStore : public TallyKeeper {
public:
    // Keeps in `database` (not owned; it must outlive the store).
    explicit TallyStore(DBController* database) : db_(database) {}

    void load();
    const PlayerTally& tally() const override { return mine_; }
    void record(const std::function<void(PlayerTally&)>& change) override;
    bool hasUnsaved() const { return !(mine_ == base_); }

private:
    bool save();

    DBController* db_;
    PlayerTally base_;  // as last read or saved
    PlayerTally mine_;  // with this process's changes
    bool read_ = false;
};
