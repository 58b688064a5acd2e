// The rules of one puzzle in play, apart from how it is drawn: the letter in each cell,
// the words to find and which of them are found. A selection runs from one cell to
// another along one of the eight lines through the first (its row, its column or one of
// its two diagonals); its letters, read either way round, answer a word not found yet.
// The puzzle is finished once every word is found. A plain value type with no engine.
#pragma once

#include "puzzle/Grid.h"
#include "puzzle/Question.h"

#include <string>
#include <vector>

class wordsearch;

class Board {
public:
    // An empty board: no cells, no words.
    Board() = default;
    // `rowsBottomFirst` holds one string per row, row 0 (the bottom one) first; every row
    // is as long as the first. `words` are the words to find, in their list order.
    Board(std::vector<std::string> rowsBottomFirst, const std::vector<std::string>& words);
    // The generator's grid (its XSize() columns and YSize() rows) with these words.
    static Board fromGenerator(const wordsearch& generator, const std::vector<std::string>& words);

    int rows() const { return static_cast<int>(rows_.size()); }
    int columns() const { return rows_.empty() ? 0 : static_cast<int>(rows_[0].size()); }
    bool contains(const Grid& cell) const;
    // The letter in a cell, 0 outside the board.
    char letterAt(const Grid& cell) const;

    // Whether `to` lies on one of the eight lines through `from` (`from` itself does).
    static bool onOneLine(const Grid& from, const Grid& to);
    // The letters from `from` to `to`, both included, of the cells on the board; empty
    // when the two are not on one line.
    std::string lettersBetween(const Grid& from, const Grid& to) const;
    // The index of the word not found yet that the selection spells forwards or
    // backwards, or -1 when there is none.
    int answerFor(const Grid& from, const Grid& to) const;

    // Marks a word found; false (and nothing changes) when it already was or there is
    // no such word.
    bool markFound(int index);
    const std::vector<Question>& questions() const { return questions_; }
    int foundCount() const { return foundCount_; }
    // Every word found (a board without words never is).
    bool isFinished() const;

private:
    std::vector<std::string> rows_;  // row 0 first
    std::vector<Question> questions_;
    int foundCount_ = 0;
};
