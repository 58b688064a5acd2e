// A puzzle in progress as it is kept while the game is away, so the player can continue
// it after the process was ended: its category, game type and difficulty, its letters,
// its words (with the cells the generator hid them in), the words found so far with the
// line the player drew over each and its colour, in the order they were found, and the
// clock. Kept as one JSON document of its own; reading one checks everything a play
// scene would rely on, so a damaged or foreign document is refused with the reason
// rather than shown. Cells are the play grid's: row counted upward from the bottom,
// column rightward from the left, both from 0. No engine and no storage.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "puzzle/GameConfigs.h"
#include "puzzle/Grid.h"

struct KeptPuzzle {
    static constexpr int kVersion = 1;

    struct Word {
        std::string text;
        bool placed = false;  // the generator hid it; start and end are its letters' cells
        Grid start;
        Grid end;
    };
    struct Colour {
        float red = 0, green = 0, blue = 0, alpha = 1;
    };
    struct FoundWord {
        int word = -1;  // index into words
        Grid from;      // the ends of the line the player drew
        Grid to;
        Colour colour;
    };

    int32_t subjectId = 0;
    int32_t gameType = GameConfigs::kGameTypeClassical;
    int32_t difficulty = GameConfigs::kGameModeEasy;
    std::vector<std::string> rowsTopFirst;  // one UTF-8 string per grid row, as seen on screen
    std::vector<Word> words;                // the words to find, in the list's order
    std::vector<FoundWord> found;           // in the order they were found
    float clock = 0;  // the game clock: seconds used (classical) or left (blitz)
    // Hints used so far. Written as a member of its own, which a build that knows no
    // hints passes over; a document without it has none.
    int32_t hints = 0;
    static constexpr int32_t kMostHints = 1000;
    // The day of the daily puzzle this is (DailyPuzzle's day numbers), -1 for any other;
    // a member of its own like the hints.
    int64_t dailyDay = -1;

    // The document's text.
    std::string toText() const;
    // Reads a document written by toText. False, with the reason in why, when the text is
    // not such a document or does not describe a puzzle that can still be played: a grid
    // that does not match its difficulty, a cell that is not one letter, a word the
    // catalogue could not deal (see letters::isPlayableWord), a word or line off the
    // grid or not spelling its word, a word found twice or every word found, a clock out
    // of its range, an unknown game type or difficulty.
    static bool fromText(const std::string& text, KeptPuzzle& out, std::string& why);
    // Whether the category and each of the words are still in the catalogue; false with
    // the reason when one is gone.
    bool fitsCatalogue(const std::map<int32_t, Subject>& subjects, std::string& why) const;

    // The letter in a cell as UTF-8; "" outside the grid.
    std::string letterAt(const Grid& cell) const;
    // The letters along a straight line of cells (a row, a column or a diagonal) from one
    // end to the other, one text a cell; empty when the two cells are not on one.
    std::vector<std::string> lettersBetween(const Grid& from, const Grid& to) const;
};
