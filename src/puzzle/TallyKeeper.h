// Where the statistics' tally is kept (PlayerTally: games played and won, the daily
// puzzles and their streak). The play scene records each game that ends; the lobby and
// the statistics screen read it. The application installs a keeper over the database
// at launch; without one nothing is counted.
#pragma once

#include <functional>

#include "puzzle/PlayerTally.h"

class TallyKeeper {
public:
    virtual ~TallyKeeper() = default;

    virtual const PlayerTally& tally() const = 0;
    // Changes the tally and saves it.
    virtual void record(const std::function<void(PlayerTally&)>& change) = 0;

    // The keeper the game uses (not owned; it must outlive its use), or null.
    static TallyKeeper* installed() { return installed_; }
    static void install(TallyKeeper* keeper) { installed_ = keeper; }

private:
    inline static TallyKeeper* installed_ = nullptr;
};
