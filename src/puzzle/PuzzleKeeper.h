// Where the puzzle in progress is kept while the game is away. The play scene keeps its
// state at the moments the process may end unseen (going to the background, the pause,
// each word found) and drops it when its game is over or given up; the lobby offers the
// kept puzzle back. The application installs a keeper over the database at launch;
// without one nothing is kept and nothing is offered.
#pragma once

#include <functional>

#include "puzzle/KeptPuzzle.h"

class PuzzleKeeper {
public:
    virtual ~PuzzleKeeper() = default;

    // The puzzle the player can continue, or null.
    virtual const KeptPuzzle* kept() const = 0;
    // Keeps the puzzle, in place of any kept before.
    virtual void keep(const KeptPuzzle& puzzle) = 0;
    // Forgets the kept puzzle, if there is one.
    virtual void drop() = 0;
    // Forgets the kept puzzle as its game ends: storeResult stores the game's result, and
    // a keeper over the records' database deletes the kept puzzle in the same commit, so
    // a game whose result is stored is never offered to be continued.
    virtual void dropWithResult(const std::function<void()>& storeResult) {
        storeResult();
        drop();
    }

    // The keeper the game uses (not owned; it must outlive its use), or null.
    static PuzzleKeeper* installed() { return installed_; }
    static void install(PuzzleKeeper* keeper) { installed_ = keeper; }

private:
    inline static PuzzleKeeper* installed_ = nullptr;
};
