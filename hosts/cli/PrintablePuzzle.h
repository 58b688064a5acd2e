// One generated puzzle as a printed sheet and the tool's JSON show it: its category and
// difficulty, its letters row by row from the top, and each placed word with the cells
// of its first and last letter. Rows count down from the top and columns rightward from
// the left, both from 0, so cells[row][column] is the letter of a cell (a letter of any
// script, as UTF-8). Words the
// generator could not place are left out: a printed list asks only for words that are
// in the grid.
#pragma once

#include <json/value.h>

#include <string>
#include <vector>

class wordsearch;

struct PrintablePuzzle {
    struct Cell {
        int column = 0;
        int row = 0;
    };
    struct PlacedWord {
        std::string text;
        int colourIndex = 0;  // the word's position in the puzzle's word list
        Cell start;
        Cell end;
    };

    std::string category;
    std::string difficulty;
    std::vector<std::string> rows;                // top row first, as UTF-8 text
    std::vector<std::vector<std::string>> cells;  // the same, one letter a cell
    std::vector<PlacedWord> words;                // in the order of the puzzle's word list

    int columnCount() const { return cells.empty() ? 0 : static_cast<int>(cells.front().size()); }
    int rowCount() const { return static_cast<int>(rows.size()); }

    // The filled generator's grid and placed words; a word's index is its position in
    // the word list.
    static PrintablePuzzle fromGenerator(const wordsearch& generator, const std::string& category,
                                         const std::string& difficulty);
    // {"category", "difficulty", "rows": [...], "words": [{"word", "start": {"column",
    // "row"}, "end": {...}}]}
    Json::Value toJson() const;
};
