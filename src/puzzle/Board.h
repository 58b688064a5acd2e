// The rules of one puzzle in play, apart from how it is drawn: the letter in each cell,
// the words to find and which of them are found. A selection runs from one cell to
// another along one of the eight lines through the first (its row, its column or one of
// its two diagonals); its letters, read either way round, answer a word not found yet.
// The puzzle is finished once every word is found. A cell holds one letter of any script
// (see Letters.h), compared by its code. A plain value type with no engine.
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
    // `rowsBottomFirst` holds one UTF-8 string per row, row 0 (the bottom one) first; every
    // row has as many letters as the first. `words` are the words to find, in their list
    // order, as the list shows them (a word's spaces and hyphens take no cell).
    Board(std::vector<std::string> rowsBottomFirst, const std::vector<std::string>& words);
    // The generator's grid (its XSize() columns and YSize() rows) with these words.
    static Board fromGenerator(const wordsearch& generator, const std::vector<std::string>& words);

    int rows() const { return static_cast<int>(rows_.size()); }
    int columns() const { return rows_.empty() ? 0 : static_cast<int>(rows_[0].size()); }
    bool contains(const Grid& cell) const;
    // The code of the letter in a cell (an ASCII letter's is its byte), 0 outside the
    // board; letterTextAt gives the letter as UTF-8, "" outside.
    char32_t letterAt(const Grid& cell) const;
    std::string letterTextAt(const Grid& cell) const;

    // Whether `to` lies on one of the eight lines through `from` (`from` itself does).
    static bool onOneLine(const Grid& from, const Grid& to);
    // The letters from `from` to `to`, both included, of the cells on the board, as UTF-8;
    // empty when the two are not on one line.
    std::string lettersBetween(const Grid& from, const Grid& to) const;
    // The index of the word not found yet that the selection spells forwards or
    // backwards, or -1 when there is none.
    int answerFor(const Grid& from, const Grid& to) const;
    // The index of the word already found that the selection spells either way round,
    // or -1 when there is none.
    int foundWordFor(const Grid& from, const Grid& to) const;

    // Marks a word found; false (and nothing changes) when it already was or there is
    // no such word.
    bool markFound(int index);
    const std::vector<Question>& questions() const { return questions_; }
    int foundCount() const { return foundCount_; }
    // Every word found (a board without words never is).
    bool isFinished() const;

private:
    std::u32string codesBetween(const Grid& from, const Grid& to) const;
    // The first word the selection spells either way round, or -1.
    int wordSpelledBy(const Grid& from, const Grid& to) const;

    std::vector<std::u32string> rows_;  // letter codes, row 0 first
    std::vector<Question> questions_;
    std::vector<std::u32string> questionCodes_;  // each question's letters as the grid has them
    int foundCount_ = 0;
};
