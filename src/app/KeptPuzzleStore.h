// The game's puzzle keeper over the database: the kept puzzle is the document of its own
// table ("kept_puzzle"), written and read through the database controller like the
// records and settings. At launch the stored document is read once and offered only if
// it is a sound puzzle that still fits the catalogue; one that is not is deleted with a
// log line, and a read that fails offers nothing and deletes nothing, so neither blocks
// the launch or touches the records. Its statements wait for another process's lock a
// moment only (kLockWaitMs), so the game never stands still for it; a delete that could
// not be made is made at the next keep or drop, or on going to the background.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>

#include "puzzle/PuzzleKeeper.h"

class DBController;

class KeptPuzzleStore : public PuzzleKeeper {
public:
    // Keeps in `database` (not owned; it must outlive the store).
    explicit KeptPuzzleStore(DBController* database) : db_(database) {}

    // Reads the stored puzzle; see the summary above.
    void load(const std::map<int32_t, Subject>& catalogue);

    const KeptPuzzle* kept() const override { return kept_.get(); }
    void keep(const KeptPuzzle& puzzle) override;
    void drop() override;
    // The delete goes into the result's commit; when no result was written (the game beat
    // no record) it is made alone, and when the result's save failed it waits for that
    // save's retry.
    void dropWithResult(const std::function<void()>& storeResult) override;
    // Makes a delete that could not be made before, if there is one.
    void retryPending();

    static constexpr int kLockWaitMs = 100;
    // The largest kept document read: far above any real puzzle (a few KB), so a document
    // beyond it is refused before it is parsed and never delays the launch.
    static constexpr size_t kMaxDocumentBytes = 256 * 1024;

private:
    DBController* db_;
    std::unique_ptr<KeptPuzzle> kept_;
    // Whether a row may be stored (and must be deleted on a drop).
    bool stored_ = false;
};
