// Choosing the hinted word and finding its first letter on the board.
#include "puzzle/HintPicker.h"

#include <algorithm>
#include <string>

namespace {

// Finds the next word to hint by reading the board itself, with no stored positions.
// HintPicker::next walks the questions in list order through firstHint, and HintPicker::locate
// looks for each candidate from every start cell along the eight steps below. Nothing is
// remembered between calls, so the caller must keep the list of hinted words and pass it in.
constexpr int kSteps[8][2] = {{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};

// The first word not found that satisfies `wanted` and lies on the board.
template <class Wanted>
Hint firstHint(const Board& board, const Wanted& wanted) {
    const std::vector<Question>& questions = board.questions();
    for (size_t i = 0; i < questions.size(); ++i) {
        const int word = static_cast<int>(i);
        Grid first, last;
        if (questions[i].found || !wanted(word)) continue;
        if (HintPicker::locate(board, word, first, last)) return Hint{word, first};
    }
    // A default Hint has word -1, which next tests to tell that a pass found nothing.
    return Hint();
}

}  // namespace

bool HintPicker::locate(const Board& board, int word, Grid& first, Grid& last) {
    if (word < 0 || word >= static_cast<int>(board.questions().size())) return false;
    const std::string& text = board.questions()[static_cast<size_t>(word)].text;
    for (int row = 0; row < board.rows(); ++row) {
        for (int col = 0; col < board.columns(); ++col) {
            const Grid start(row, col);
            for (const auto& step : kSteps) {
                for (Grid end = start; board.contains(end);
                     end = Grid(end.row + step[0], end.col + step[1])) {
                    const std::string letters = board.lettersBetween(start, end);
                    // A reading longer than the word can't equal it, so this direction is given
                    // up.
                    if (letters.size() > text.size()) break;
                    if (letters == text) {
                        first = start;
                        last = end;
                        return true;
                    }
                    if (step[0] == 0 && step[1] == 0) break;
                }
            }
        }
    }
    return false;
}

Hint HintPicker::next(const Board& board, const std::vector<int>& hinted) {
    const Hint fresh = firstHint(board, [&hinted](int word) {
        return std::find(hinted.begin(), hinted.end(), word) == hinted.end();
    });
    if (fresh.word >= 0) return fresh;
    // The hinted list is ignored here: with words 0 and 2 unfound and both hinted, word 0 comes
    // again.
    return firstHint(board, [](int) { return true; });
}
