// Hints on a board of their own: each word's first letter as the word reads, whichever
// way it lies; the words not found in list order, each once, then again from the first;
// none when every word is found or a word is not on the board. And the hints used as
// the kept puzzle carries them: the document is the one a build without hints writes,
// with one member more.
#include "puzzle/HintPicker.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <string>
#include <vector>

#include "base/JsonText.h"
#include "puzzle/KeptPuzzle.h"

namespace {

//                        row 3  G O D Y
//                        row 2  W A X D
//                        row 1  O X O X
//                        row 0  C A T S
// CAT along row 0, COW up column 0, DOG leftwards along row 3, SOAG on the diagonal
// from the bottom right corner; ELK nowhere.
Board sampleBoard() {
    return Board({"CATS", "OXOX", "WAXD", "GODY"}, {"CAT", "COW", "DOG", "SOAG", "ELK"});
}

TEST(HintPickerTest, AWordIsLocatedFromItsFirstLetterAsItReads) {
    struct Case {
        int word;
        bool onBoard;
        Grid first, last;
    };
    const Case cases[] = {
        {0, true, {0, 0}, {0, 2}}, {1, true, {0, 0}, {2, 0}}, {2, true, {3, 2}, {3, 0}},
        {3, true, {0, 3}, {3, 0}}, {4, false, {}, {}},
    };
    const Board board = sampleBoard();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        Grid first, last;
        ASSERT_EQ(HintPicker::locate(board, c.word, first, last), c.onBoard);
        if (!c.onBoard) continue;
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
        EXPECT_EQ(board.answerFor(first, last), c.word);
    }
}

TEST(HintPickerTest, HintsGoThroughTheWordsNotFoundThenStartOver) {
    Board board = sampleBoard();
    ASSERT_TRUE(board.markFound(1));  // COW
    std::vector<int> hinted;
    std::vector<int> words;
    for (int i = 0; i < 4; ++i) {
        const Hint hint = HintPicker::next(board, hinted);
        hinted.push_back(hint.word);
        words.push_back(hint.word);
    }
    EXPECT_EQ(words, (std::vector<int>{0, 2, 3, 0})) << "ELK, not on the board, gets none";
    for (int word : {0, 2, 3}) board.markFound(word);
    EXPECT_EQ(HintPicker::next(board, hinted).word, -1);
}

TEST(HintPickerTest, TheKeptPuzzleCarriesItsHintsAsOneMemberMore) {
    KeptPuzzle kept;
    kept.subjectId = 3;
    kept.rowsTopFirst.assign(9, std::string(9, 'Z'));
    kept.rowsTopFirst[8] = "CATZZZZZZ";
    kept.words = {{"CAT", true, Grid(0, 0), Grid(0, 2)}};
    kept.clock = 12;
    const std::string without = kept.toText();
    kept.hints = 2;
    const std::string with = kept.toText();

    KeptPuzzle restored;
    std::string why;
    ASSERT_TRUE(KeptPuzzle::fromText(with, restored, why)) << why;
    EXPECT_EQ(restored.hints, 2);
    ASSERT_TRUE(KeptPuzzle::fromText(without, restored, why)) << why;
    EXPECT_EQ(restored.hints, 0) << "a document without hints has none";

    Json::Value root;
    ASSERT_TRUE(parseJsonText(with, root));
    root.removeMember("hints");
    Json::Value old;
    ASSERT_TRUE(parseJsonText(without, old));
    EXPECT_EQ(root, old) << "a build that knows no hints reads the same document";

    for (const char* bad : {"-1", "1001", "\"two\""}) {
        SCOPED_TRACE(bad);
        ASSERT_TRUE(parseJsonText(with, root));
        Json::Value value;
        ASSERT_TRUE(parseJsonText(bad, value));
        root["hints"] = value;
        EXPECT_FALSE(KeptPuzzle::fromText(compactJsonText(root), restored, why));
    }
}

}  // namespace
