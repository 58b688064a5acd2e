// The answer check of a puzzle in play: cells, lines between them, matching either way
// round and the found state.
#include "puzzle/Board.h"

#include "puzzle/Letters.h"
#include "puzzle/wordsearch.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {
int sign(int value) {
    return (value > 0) - (value < 0);
}

// A row's or a word's codes; text that is not letters keeps one code per byte, as the
// generator does, so such a word still matches the cells it was written into.
std::u32string codesOrBytes(const std::string& text) {
    std::u32string codes;
    if (letters::codesOf(text, codes)) return codes;
    // Drops anything codesOf left behind before failing, so the byte codes start from an empty
    // string.
    codes.clear();
    // The cast keeps a byte above 127 within 128-255; where char is signed, byte 0xC4 would
    // otherwise widen to 0xFFFFFFC4.
    for (char c : text) codes.push_back(static_cast<unsigned char>(c));
    return codes;
}

}  // namespace

Board::Board(std::vector<std::string> rowsBottomFirst, const std::vector<std::string>& words) {
    for (const std::string& row : rowsBottomFirst) rows_.push_back(codesOrBytes(row));
    for (const std::string& word : words) {
        questions_.emplace_back(word);
        // Pushed in step with questions_, so one index names a word and its codes; wordSpelledBy
        // relies on it.
        questionCodes_.push_back(codesOrBytes(word));
    }
}

Board Board::fromGenerator(const wordsearch& generator, const std::vector<std::string>& words) {
    Board board({}, words);
    // A negative size counts as 0; cast straight to size_t it would ask for a huge vector.
    board.rows_.resize(static_cast<size_t>(std::max(generator.YSize(), 0)));
    for (int y = 0; y < board.rows(); ++y) {
        for (int x = 0; x < generator.XSize(); ++x) {
            board.rows_[static_cast<size_t>(y)].push_back(generator.Letter(x, y));
        }
    }
    return board;
}

bool Board::contains(const Grid& cell) const {
    return cell.row >= 0 && cell.row < rows() && cell.col >= 0 && cell.col < columns();
}

char32_t Board::letterAt(const Grid& cell) const {
    return contains(cell) ? rows_[cell.row][cell.col] : letters::kNone;
}

std::string Board::letterTextAt(const Grid& cell) const {
    return letters::textOf(letterAt(cell));
}

bool Board::onOneLine(const Grid& from, const Grid& to) {
    const int dRow = to.row - from.row;
    const int dCol = to.col - from.col;
    // Three rows and three columns apart is a diagonal; two rows and one column apart lies on no
    // line and is refused.
    return dRow == 0 || dCol == 0 || std::abs(dRow) == std::abs(dCol);
}

std::u32string Board::codesBetween(const Grid& from, const Grid& to) const {
    if (!onOneLine(from, to)) return std::u32string();
    const int dRow = to.row - from.row;
    const int dCol = to.col - from.col;
    // The longer leg counts the steps and the 1 adds the starting cell: column 1 to column 4 of a
    // row gives 3 + 1 = 4 cells, and a cell to itself gives 1.
    const int count = std::max(std::abs(dRow), std::abs(dCol)) + 1;
    std::u32string codes;
    Grid cell = from;
    for (int i = 0; i < count; ++i) {
        // A cell off the board reads as code 0 and is skipped while the walk goes on, so a
        // selection that overshoots the edge still yields its cells on the board.
        if (const char32_t letter = letterAt(cell)) codes.push_back(letter);
        cell.row += sign(dRow);
        cell.col += sign(dCol);
    }
    return codes;
}

std::string Board::lettersBetween(const Grid& from, const Grid& to) const {
    return letters::textOfCodes(codesBetween(from, to));
}

int Board::wordSpelledBy(const Grid& from, const Grid& to) const {
    // Compared letter by letter, so a word read backwards keeps each letter whole.
    const std::u32string codes = codesBetween(from, to);
    // Without this stop, a selection off any line or wholly off the board would match a word that
    // has no codes.
    if (codes.empty()) return -1;
    const std::u32string reversed(codes.rbegin(), codes.rend());
    for (size_t i = 0; i < questions_.size(); ++i) {
        if (questionCodes_[i] == codes || questionCodes_[i] == reversed) return static_cast<int>(i);
    }
    return -1;
}

int Board::answerFor(const Grid& from, const Grid& to) const {
    const int word = wordSpelledBy(from, to);
    // foundWordFor applies the opposite test to the same word, so for one selection at most one of
    // the two gives an index.
    return word >= 0 && !questions_[static_cast<size_t>(word)].found ? word : -1;
}

int Board::foundWordFor(const Grid& from, const Grid& to) const {
    const int word = wordSpelledBy(from, to);
    return word >= 0 && questions_[static_cast<size_t>(word)].found ? word : -1;
}

bool Board::markFound(int index) {
    if (index < 0 || index >= static_cast<int>(questions_.size())) return false;
    Question& question = questions_[index];
    if (question.found) return false;
    question.found = true;
    // Reached only when found turns from false to true, so the count stays equal to the number of
    // found questions, as isFinished needs.
    ++foundCount_;
    return true;
}

bool Board::isFinished() const {
    return !questions_.empty() && foundCount_ == static_cast<int>(questions_.size());
}
