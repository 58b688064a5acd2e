// The board's rules without any drawing: cells and their letters, selections along the
// eight lines read either way round, words marked found once, and "finished".
#include "puzzle/Board.h"
#include "puzzle/wordsearch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Rows bottom first:     row 3  G O D Y
//                        row 2  W A X D
//                        row 1  O X O X
//                        row 0  C A T S
// CAT along row 0, COW up column 0, DOG leftwards along row 3, SOAG on the diagonal
// from the bottom right corner.
Board sampleBoard() {
    return Board({"CATS", "OXOX", "WAXD", "GODY"}, {"CAT", "COW", "DOG", "SOAG"});
}

TEST(BoardTest, SelectionsAnswerTheirWordEitherWayRoundAndNothingElse) {
    struct Case {
        const char* name;
        Grid from, to;
        int answer;
    };
    const Case cases[] = {
        {"a row forwards", {0, 0}, {0, 2}, 0},
        {"a row backwards", {0, 2}, {0, 0}, 0},
        {"a column upwards", {0, 0}, {2, 0}, 1},
        {"a column downwards", {2, 0}, {0, 0}, 1},
        {"the word read the other way", {3, 0}, {3, 2}, 2},
        {"a diagonal", {0, 3}, {3, 0}, 3},
        {"a diagonal backwards", {3, 0}, {0, 3}, 3},
        {"a prefix of a word", {0, 0}, {0, 1}, -1},
        {"a word and one letter more", {0, 0}, {0, 3}, -1},
        {"one cell", {0, 0}, {0, 0}, -1},
        {"off the eight lines", {0, 0}, {1, 2}, -1},
        {"outside the board", {5, 5}, {5, 7}, -1},
    };
    const Board board = sampleBoard();
    for (const Case& c : cases) EXPECT_EQ(board.answerFor(c.from, c.to), c.answer) << c.name;
}

TEST(BoardTest, CellsLettersAndLines) {
    const Board board = sampleBoard();
    EXPECT_EQ(board.rows(), 4);
    EXPECT_EQ(board.columns(), 4);
    EXPECT_EQ(board.letterAt({0, 3}), 'S');
    EXPECT_EQ(board.letterAt({3, 0}), 'G');
    for (const Grid outside : {Grid(-1, 0), Grid(0, -1), Grid(4, 0), Grid(0, 4)}) {
        EXPECT_FALSE(board.contains(outside));
        EXPECT_EQ(board.letterAt(outside), '\0');
    }
    EXPECT_EQ(board.lettersBetween({3, 3}, {0, 0}), "YXXC");
    EXPECT_EQ(board.lettersBetween({1, 1}, {1, 1}), "X");
    EXPECT_EQ(board.lettersBetween({0, 0}, {2, 1}), "") << "not on one line";
    EXPECT_TRUE(Board::onOneLine({2, 2}, {0, 0}));
    EXPECT_TRUE(Board::onOneLine({2, 2}, {0, 4}));
    EXPECT_FALSE(Board::onOneLine({2, 2}, {0, 3}));
}

TEST(BoardTest, WordsAreFoundOnceAndTheLastOneFinishesThePuzzle) {
    Board board = sampleBoard();
    EXPECT_FALSE(board.isFinished());
    ASSERT_TRUE(board.markFound(0));
    EXPECT_FALSE(board.markFound(0)) << "a word is found once";
    EXPECT_EQ(board.answerFor({0, 0}, {0, 2}), -1) << "a found word answers nothing";
    EXPECT_TRUE(board.questions()[0].found);
    EXPECT_EQ(board.foundCount(), 1);
    EXPECT_FALSE(board.markFound(-1));
    EXPECT_FALSE(board.markFound(4));
    EXPECT_EQ(board.foundCount(), 1);
    for (int i = 1; i < 4; ++i) {
        EXPECT_FALSE(board.isFinished());
        EXPECT_TRUE(board.markFound(i));
    }
    EXPECT_TRUE(board.isFinished());
    EXPECT_FALSE(Board().isFinished()) << "a board without words";
}

TEST(BoardTest, TakesTheGeneratorsLettersWithRowsCountedUp) {
    wordsearch generator;
    generator.setXSize(3);
    generator.setYSize(2);
    const char* rows[] = {"ABC", "DEF"};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) generator.placeLetter(rows[y][x], x, y);
    }
    const Board board = Board::fromGenerator(generator, {"FED"});
    EXPECT_EQ(board.rows(), 2);
    EXPECT_EQ(board.columns(), 3);
    EXPECT_EQ(board.letterAt({1, 0}), 'D');
    EXPECT_EQ(board.letterAt({0, 2}), 'C');
    EXPECT_EQ(board.answerFor({1, 0}, {1, 2}), 0);
}

}  // namespace
