// The answer check of a puzzle in play: cells, lines between them, matching either way
// round and the found state.
#include "puzzle/Board.h"

#include "puzzle/wordsearch.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {
// Turns a selection of two cells into letters and looks them up among the words to find.
// answerFor() only reports an index and changes nothing; markFound() must follow to record it, and
// isFinished() then compares the count it keeps with the number of words. The helper below gives
// the step of -1, 0 or 1 along each axis.
int sign(int value) {
    return (value > 0) - (value < 0);
}
}  // namespace

Board::Board(std::vector<std::string> rowsBottomFirst, const std::vector<std::string>& words)
    : rows_(std::move(rowsBottomFirst)) {
    for (const std::string& word : words) questions_.emplace_back(word);
}

Board Board::fromGenerator(const wordsearch& generator, const std::vector<std::string>& words) {
    // A negative YSize() would turn into a huge size_t, so it is raised to 0 first.
    std::vector<std::string> rows(static_cast<size_t>(std::max(generator.YSize(), 0)));
    for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
        for (int x = 0; x < generator.XSize(); ++x) rows[y].push_back(generator.Letter(x, y));
    }
    return Board(std::move(rows), words);
}

bool Board::contains(const Grid& cell) const {
    return cell.row >= 0 && cell.row < rows() && cell.col >= 0 && cell.col < columns();
}

char Board::letterAt(const Grid& cell) const {
    return contains(cell) ? rows_[cell.row][cell.col] : '\0';
}

bool Board::onOneLine(const Grid& from, const Grid& to) {
    const int dRow = to.row - from.row;
    const int dCol = to.col - from.col;
    return dRow == 0 || dCol == 0 || std::abs(dRow) == std::abs(dCol);
}

std::string Board::lettersBetween(const Grid& from, const Grid& to) const {
    if (!onOneLine(from, to)) return std::string();
    const int dRow = to.row - from.row;
    const int dCol = to.col - from.col;
    // From row 2, column 5 to row 5, column 2 the differences are 3 and -3, giving 4 cells: (2,5),
    // (3,4), (4,3), (5,2). The same cell twice gives 1.
    const int count = std::max(std::abs(dRow), std::abs(dCol)) + 1;
    std::string letters;
    Grid cell = from;
    for (int i = 0; i < count; ++i) {
        // Cells off the board answer 0 and are skipped, so the text can be shorter than count.
        if (const char letter = letterAt(cell)) letters.push_back(letter);
        cell.row += sign(dRow);
        cell.col += sign(dCol);
    }
    return letters;
}

int Board::answerFor(const Grid& from, const Grid& to) const {
    const std::string letters = lettersBetween(from, to);
    if (letters.empty()) return -1;
    const std::string reversed(letters.rbegin(), letters.rend());
    for (size_t i = 0; i < questions_.size(); ++i) {
        const Question& question = questions_[i];
        if (question.text == letters || question.text == reversed) {
            // The first word that matches decides, even when already found, so a later word with
            // the same or reversed letters is never returned.
            return question.found ? -1 : static_cast<int>(i);
        }
    }
    return -1;
}

bool Board::markFound(int index) {
    if (index < 0 || index >= static_cast<int>(questions_.size())) return false;
    Question& question = questions_[index];
    // Refusing a repeat keeps foundCount_ equal to the number of found words, which isFinished()
    // relies on.
    if (question.found) return false;
    question.found = true;
    ++foundCount_;
    return true;
}

bool Board::isFinished() const {
    return !questions_.empty() && foundCount_ == static_cast<int>(questions_.size());
}
