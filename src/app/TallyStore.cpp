// Reading and merging the tally document.
#include "app/TallyStore.h"

#include <string>

#include "engine/platform/Log.h"
#include "storage/DBController.h"

namespace {
// Keeps two copies of the tally, one as last agreed with the database and one with local changes,
// and saves by merging what sets them apart into whatever is stored at that moment. A successful
// save makes both equal again.
constexpr const char* kTag = "PlayerTally";
}  // namespace

void TallyStore::load() {
    std::string text;
    if (!db_->readPlayerTally(text)) {
        ENGINE_LOGW(kTag, "the tally could not be read (%s); it is read again before a save",
                    db_->lastErrorMessage().c_str());
        return;
    }
    read_ = true;
    // Empty text still counts as read; both copies stay as they are.
    if (text.empty()) return;
    PlayerTally stored;
    if (!PlayerTally::fromText(text, stored)) {
        ENGINE_LOGW(kTag, "the stored tally is not one; it starts again");
        return;
    }
    base_ = mine_ = stored;
}

void TallyStore::record(const std::function<void(PlayerTally&)>& change) {
    change(mine_);
    if (!save()) {
        ENGINE_LOGW(kTag, "the tally could not be saved (%s); it is saved with the next game",
                    db_->lastErrorMessage().c_str());
    }
}

bool TallyStore::save() {
    PlayerTally result;
    const bool saved =
        db_->updatePlayerTallyMerged([&](const std::string& stored, std::string& out) {
            PlayerTally current;
            if (!stored.empty() && !PlayerTally::fromText(stored, current)) return false;
            // Before the first successful read or save, mine_ grew from an empty tally, so it is
            // merged against an empty base.
            result = PlayerTally::merged(current, read_ ? base_ : PlayerTally(), mine_);
            out = result.toText();
            return true;
        });
    if (!saved) return false;
    // Moved only after the update succeeded: a failure leaves mine_ ahead of base_, so the next
    // save merges the same changes again.
    base_ = mine_ = result;
    read_ = true;
    return true;
}
