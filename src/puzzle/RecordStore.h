// Where the word-search rules keep the player's best results. The rules decide when a
// result becomes the record (GameConfigs::checkGameOver) and how records read on
// screen; a store only keeps them. The application wires in a store over the player
// records database; the rules themselves know no database.
#pragma once

// One category's best result in one game slot; -1 in both fields means none yet.
struct BestResult {
    float star = -1.0f;  // 0-5
    float time = -1.0f;  // seconds used

    bool operator==(const BestResult& other) const {
        return star == other.star && time == other.time;
    }
    bool operator!=(const BestResult& other) const { return !(*this == other); }
};

class RecordStore {
public:
    virtual ~RecordStore() = default;

    // The stored result of a category in a slot (game type x 3 + difficulty), or none.
    virtual BestResult readBest(int subjectId, int slot) const = 0;
    // Stores a new record for the category and slot, replacing what was there.
    virtual void writeBest(int subjectId, int slot, const BestResult& result) = 0;
};
