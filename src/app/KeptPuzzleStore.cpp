// Reading, writing and deleting the kept puzzle document.
#include "app/KeptPuzzleStore.h"

#include "engine/platform/Log.h"
#include "storage/DBController.h"

namespace {

// Keeps two facts apart: kept_ is the puzzle that can be offered, stored_ is whether a row may
// still need deleting. Loading fills kept_ only from text that passes the size, parse and
// catalogue checks. Dropping clears kept_ at once, but stored_ stays true until the delete
// succeeds, so retryPending can be called repeatedly and picks up whatever is left.
constexpr const char* kTag = "KeptPuzzle";

// The controller's statements wait at most kLockWaitMs in all while one lives.
class ShortLockWait {
public:
    explicit ShortLockWait(DBController* db) : db_(db) {
        db_->startLockBudget(KeptPuzzleStore::kLockWaitMs);
    }
    ~ShortLockWait() { db_->endLockBudget(); }
    // A copy would end the same budget twice.
    ShortLockWait(const ShortLockWait&) = delete;
    ShortLockWait& operator=(const ShortLockWait&) = delete;

private:
    DBController* db_;
};

}  // namespace

void KeptPuzzleStore::load(const std::map<int32_t, Subject>& catalogue) {
    kept_.reset();
    ShortLockWait wait(db_);
    std::string text;
    if (!db_->readKeptPuzzle(text)) {
        ENGINE_LOGW(kTag, "the kept puzzle could not be read (%s); none is offered",
                    db_->lastErrorMessage().c_str());
        stored_ = true;  // a later drop still deletes it
        return;
    }
    // Set before the checks below, since their drop() deletes through retryPending, which does
    // nothing while stored_ is false.
    stored_ = !text.empty();
    if (text.empty()) return;
    if (text.size() > kMaxDocumentBytes) {
        ENGINE_LOGW(kTag, "the kept puzzle is dropped: %zu bytes, more than any puzzle holds",
                    text.size());
        drop();
        return;
    }
    auto puzzle = std::make_unique<KeptPuzzle>();
    std::string why;
    if (!KeptPuzzle::fromText(text, *puzzle, why) || !puzzle->fitsCatalogue(catalogue, why)) {
        ENGINE_LOGW(kTag, "the kept puzzle is dropped: %s", why.c_str());
        drop();
        return;
    }
    kept_ = std::move(puzzle);
}

void KeptPuzzleStore::keep(const KeptPuzzle& puzzle) {
    kept_ = std::make_unique<KeptPuzzle>(puzzle);
    // Stays true even if the write fails, as an earlier row may still be there to delete.
    stored_ = true;
    ShortLockWait wait(db_);
    if (!db_->updateKeptPuzzle(puzzle.toText())) {
        ENGINE_LOGW(kTag, "the puzzle in progress could not be kept: %s",
                    db_->lastErrorMessage().c_str());
    }
}

void KeptPuzzleStore::drop() {
    kept_.reset();
    retryPending();
}

void KeptPuzzleStore::dropWithResult(const std::function<void()>& storeResult) {
    kept_.reset();
    // Queued before storeResult runs, so the write made there can carry the delete.
    if (stored_) db_->deleteWithNextWrite(DBController::kKeptPuzzleTable);
    storeResult();
    // Nothing pending means the delete was committed or never queued; pending without a failed
    // write means storeResult wrote nothing.
    if (!db_->hasPendingDeletes()) {
        stored_ = false;
    } else if (!db_->writeFailedWhileDeletePending()) {
        retryPending();
    }
}

void KeptPuzzleStore::retryPending() {
    // While a puzzle is held its row must survive, so a retry on going to the background leaves it
    // alone.
    if (kept_ || !stored_) return;
    if (db_->hasPendingDeletes()) {
        // A result whose save failed carries the delete: the two go together.
        if (db_->writeFailedWhileDeletePending()) return;
        ShortLockWait wait(db_);
        if (db_->flushPendingDeletes()) stored_ = false;
        return;
    }
    ShortLockWait wait(db_);
    if (db_->deleteKeptPuzzle()) {
        stored_ = false;
    } else {
        ENGINE_LOGW(kTag, "the kept puzzle could not be deleted (%s); it is deleted later",
                    db_->lastErrorMessage().c_str());
    }
}
