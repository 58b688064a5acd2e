// The grid generator: placement along the eight directions, the border, crossings,
// the filler letters, the best partial solution and auto-resize.
#include "puzzle/wordsearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "puzzle/ScriptedRandom.h"

namespace {

// Sets up the size and the word list but does not call create, so the grid is still blank and a
// test can change directions or auto-resize first.
wordsearch makeGenerator(int xsize, int ysize, const std::vector<std::string>& texts) {
    wordsearch generator;
    generator.setXSize(xsize);
    generator.setYSize(ysize);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        Word word(texts[i]);
        // The index records the position in the input before create sorts the list. For TEN, CATS
        // the sorted list starts with CATS, which still carries index 1.
        word.index = static_cast<int>(i);
        generator.words.push_back(word);
    }
    return generator;
}

// The letters read from the grid along a placed word's recorded position.
std::string readAlong(const wordsearch& generator, const Word& word) {
    std::string text;
    // Word positions are 1-based while Letter takes 0-based cells, hence the subtraction below.
    // CATS at (1, 3) in direction 2 is read from the cells (0, 2) to (3, 2).
    int x = word.x, y = word.y;
    for (std::size_t i = 0; i < word.word.size(); ++i) {
        text += generator.Letter(x - 1, y - 1);
        x += wordsearch::kDirectionDX[word.direction];
        y += wordsearch::kDirectionDY[word.direction];
    }
    return text;
}

bool everyCellIsCapital(const wordsearch& generator) {
    for (int x = 0; x < generator.XSize(); ++x) {
        for (int y = 0; y < generator.YSize(); ++y) {
            const char c = generator.Letter(x, y);
            if (c < 'A' || c > 'Z') return false;
        }
    }
    return true;
}

// The pointer refers to an element of the generator's own list, so it must not be kept across
// another create or a change of that list. It is null when the text is absent.
const Word* findWord(const wordsearch& generator, const std::string& text) {
    for (const Word& word : generator.words) {
        if (word.word == text) return &word;
    }
    return nullptr;
}

TEST(WordsearchTest, NewGeneratorIsZeroColumnsByFiveRowsWithAllDirections) {
    wordsearch generator;
    EXPECT_EQ(generator.XSize(), 0);
    EXPECT_EQ(generator.YSize(), 5);
    EXPECT_FALSE(generator.AutoResize());
    EXPECT_TRUE(generator.words.empty());
    for (int d = 0; d < 8; ++d) EXPECT_TRUE(generator.DirectionAllowed(d)) << d;
    // The eight directions are 0 to 7, and a number on either side of that range reads as not
    // allowed.
    EXPECT_FALSE(generator.DirectionAllowed(8));
    EXPECT_FALSE(generator.DirectionAllowed(-1));
}

TEST(WordsearchTest, EmptyWordListGivesAGridOfRandomCapitals) {
    wordsearch generator = makeGenerator(9, 9, {});
    generator.create();
    EXPECT_TRUE(everyCellIsCapital(generator));
    EXPECT_TRUE(generator.words.empty());
}

// The filler letters of neighbouring cells are independent: in 1600 cells about one in
// 26 repeats the letter before it, and every letter of the alphabet turns up.
TEST(WordsearchTest, FillerLettersAreIndependentAndCoverTheAlphabet) {
    wordsearch generator = makeGenerator(40, 40, {});
    generator.create();
    int repeats = 0;
    std::string seen;
    // Zero is not a letter, so the first cell cannot count as a repeat. From then on each cell is
    // compared with the one before it, also across the change of column.
    char previous = 0;
    for (int x = 0; x < 40; ++x) {
        for (int y = 0; y < 40; ++y) {
            const char letter = generator.Letter(x, y);
            repeats += letter == previous;
            previous = letter;
            if (seen.find(letter) == std::string::npos) seen += letter;
        }
    }
    // About 1600 / 26, or 62, repeats are expected, so 160 leaves wide room for chance and still
    // catches letters that come in runs.
    EXPECT_LT(repeats, 160);
    EXPECT_EQ(seen.size(), 26u);
}

TEST(WordsearchTest, FullPuzzlesHoldEveryWordAndOnlyCapitals) {
    const std::vector<std::string> texts = {"ELEPHANT", "GIRAFFE", "KANGAROO", "ZEBRA",
                                            "LION",     "MONKEY",  "PANDA",    "HEDGEHOG",
                                            "OTTER",    "BADGER",  "CHEETAH",  "RACCOON"};
    // These runs use the system random source, so each one tries a different layout.
    for (int run = 0; run < 50; ++run) {
        wordsearch generator = makeGenerator(13, 13, texts);
        generator.create();
        ASSERT_TRUE(everyCellIsCapital(generator));
        ASSERT_EQ(generator.words.size(), texts.size());
        for (const Word& word : generator.words) {
            ASSERT_TRUE(word.placed) << word.word;
            EXPECT_EQ(readAlong(generator, word), word.word);
            // A word of n letters takes n - 1 steps from its first cell to its last, so LION ends
            // three steps from its start.
            const int last = static_cast<int>(word.word.size()) - 1;
            EXPECT_EQ(word.endX, word.x + wordsearch::kDirectionDX[word.direction] * last);
            EXPECT_EQ(word.endY, word.y + wordsearch::kDirectionDY[word.direction] * last);
            // The list has been sorted by now, so this checks that the index travelled with its
            // word.
            EXPECT_EQ(word.word, texts[word.index]);
        }
    }
}

TEST(WordsearchTest, CreateSortsLongestFirst) {
    wordsearch generator = makeGenerator(9, 9, {"CAT", "ELEPHANT", "HORSE", "OX"});
    generator.create();
    std::vector<std::size_t> lengths;
    for (const Word& word : generator.words) lengths.push_back(word.word.size());
    // The longest words come first and so meet the emptiest grid. Tests that script the draws
    // depend on this order.
    EXPECT_EQ(lengths, (std::vector<std::size_t>{8, 5, 3, 2}));
}

TEST(WordsearchTest, TooLongWordIsGivenUpAndTheOthersArePlaced) {
    // The eight letters exceed both sides of the 5 × 4 grid, and the sort puts this word first.
    // Giving it up must not keep the shorter two from being placed, although create then returns
    // false.
    wordsearch generator = makeGenerator(5, 4, {"CAT", "ABCDEFGH", "DOG"});
    EXPECT_FALSE(generator.create());
    EXPECT_TRUE(everyCellIsCapital(generator));
    const Word* longWord = findWord(generator, "ABCDEFGH");
    ASSERT_NE(longWord, nullptr);
    EXPECT_FALSE(longWord->placed);
    EXPECT_EQ(longWord->tries, 0);  // no start keeps it inside, so no try is spent
    for (const char* text : {"CAT", "DOG"}) {
        const Word* word = findWord(generator, text);
        ASSERT_NE(word, nullptr);
        ASSERT_TRUE(word->placed) << text;
        EXPECT_EQ(readAlong(generator, *word), text);
    }
}

// More words than the grid can hold: the generator gives up after a bounded number of
// draws and keeps its best attempt, every placed word readable where it says.
TEST(WordsearchTest, ListThatCannotFitEndsWithThePlacedWords) {
    const std::vector<std::string> texts = {
        "ELEPHANT", "GIRAFFE",  "KANGAROO", "ZEBRA",    "LION",      "MONKEY",
        "PANDA",    "HEDGEHOG", "OTTER",    "BADGER",   "CHEETAH",   "RACCOON",
        "SQUIRREL", "BUFFALO",  "GAZELLE",  "LEOPARD",  "PORCUPINE", "WALRUS",
        "DOLPHIN",  "PENGUIN",  "OSTRICH",  "FLAMINGO", "JAGUAR",    "MEERKAT",
        "ANTELOPE", "GORILLA",  "HAMSTER",  "TORTOISE", "CROCODILE", "VULTURE"};
    // The thirty words have 208 letters, against 64 and 169 cells. On the smaller grid the two
    // nine-letter words have no start at all.
    for (int side : {8, 13}) {
        // A new script for each size sets the draw count back to zero and repeats the same
        // sequence, so the limit below applies to one create and the result does not vary.
        ScriptedRandom random;
        wordsearch generator = makeGenerator(side, side, texts);
        EXPECT_FALSE(generator.create()) << side;
        EXPECT_LT(ScriptedRandom::drawn(), 200000u) << side;
        EXPECT_TRUE(everyCellIsCapital(generator)) << side;
        int placed = 0;
        for (const Word& word : generator.words) {
            if (!word.placed) continue;
            ++placed;
            EXPECT_EQ(readAlong(generator, word), word.word) << side;
        }
        EXPECT_GT(placed, 0) << side;
        EXPECT_LT(placed, 30) << side;
    }
}

// A 3-letter word on a 3 × 3 grid has 16 starts that keep it inside (three in each
// straight direction, one in each diagonal); every one of them is drawn.
TEST(WordsearchTest, EveryStartInsideTheGridIsDrawn) {
    std::vector<std::vector<int>> seen;
    // The loop stops as soon as all 16 starts have been seen. With 2000 runs, the chance of
    // missing one that is drawn evenly is negligible.
    for (int run = 0; run < 2000 && seen.size() < 16; ++run) {
        wordsearch generator = makeGenerator(3, 3, {"ABC"});
        ASSERT_TRUE(generator.create());
        const Word& word = generator.words[0];
        ASSERT_EQ(readAlong(generator, word), "ABC");
        const std::vector<int> start = {word.x, word.y, word.direction};
        if (std::find(seen.begin(), seen.end(), start) == seen.end()) seen.push_back(start);
    }
    EXPECT_EQ(seen.size(), 16u);
}

// When the random tries keep missing (24 times: a quarter of the 96 starts that keep
// TEN inside a 5 × 5 grid), the generator lists the starts that still fit and places
// the word at one of them in the same attempt.
TEST(WordsearchTest, WordThatKeepsMissingIsPlacedFromTheStartsThatFit) {
    ScriptedRandom random;
    // The script must follow the order of placement, longest word first. With four letters there
    // are 56 starts on this grid, and this one has number 16: 10 for direction 0, 4 for direction
    // 1, then the third row of the first column.
    random.appendTry(1, 3, 2, 4, 5, 5);                               // CATS along row 3
    for (int t = 0; t < 24; ++t) random.appendTry(1, 3, 4, 3, 5, 5);  // TEN on the C: refused
    wordsearch generator = makeGenerator(5, 5, {"CATS", "TEN"});
    ASSERT_TRUE(generator.create());
    const Word* ten = findWord(generator, "TEN");
    ASSERT_TRUE(ten->placed);
    // Only the refused draws count as tries. The final placement from the list of fitting starts
    // does not add a 25th.
    EXPECT_EQ(ten->tries, 24);
    EXPECT_EQ(readAlong(generator, *ten), "TEN");
    EXPECT_EQ(readAlong(generator, *findWord(generator, "CATS")), "CATS");
}

TEST(WordsearchTest, WordsCrossOnASharedLetter) {
    ScriptedRandom random;
    random.appendTry(1, 3, 2, 4, 5, 5);  // CATS left to right along row 3
    random.appendTry(3, 3, 4, 3, 5, 5);  // TEN from the T of CATS, y growing
    // TEN is given first but CATS is longer and is placed first, so the script above begins with
    // CATS.
    wordsearch generator = makeGenerator(5, 5, {"TEN", "CATS"});
    generator.create();
    const Word* cats = findWord(generator, "CATS");
    const Word* ten = findWord(generator, "TEN");
    ASSERT_TRUE(cats->placed && ten->placed);
    EXPECT_EQ(readAlong(generator, *cats), "CATS");
    EXPECT_EQ(readAlong(generator, *ten), "TEN");
    // Cell (2, 2) is the 0-based form of position (3, 3), where both words have their T.
    EXPECT_EQ(generator.Letter(2, 2), 'T');
    // A cell that already holds the needed letter is no conflict, so the crossing costs no try.
    EXPECT_EQ(ten->tries, 0);
    // Direction 4 adds 1 to y at each step, so two steps from (3, 3) end at (3, 5).
    EXPECT_EQ((std::vector<int>{ten->endX, ten->endY}), (std::vector<int>{3, 5}));
}

TEST(WordsearchTest, ConflictingLetterCostsATryAndTheNextDrawIsUsed) {
    ScriptedRandom random;
    random.appendTry(1, 3, 2, 4, 5, 5);  // CATS along row 3
    random.appendTry(1, 3, 4, 3, 5, 5);  // TEN on the C of CATS: refused
    // CATS covers columns 1 to 4 of row 3, so the fifth column is free from (5, 1) to (5, 3).
    random.appendTry(5, 1, 4, 3, 5, 5);  // TEN down the last column
    wordsearch generator = makeGenerator(5, 5, {"CATS", "TEN"});
    generator.create();
    const Word* ten = findWord(generator, "TEN");
    ASSERT_TRUE(ten->placed);
    // The draw on the C is counted once, and the next draw places the word without starting the
    // attempt again.
    EXPECT_EQ(ten->tries, 1);
    EXPECT_EQ((std::vector<int>{ten->x, ten->y, ten->direction}), (std::vector<int>{5, 1, 4}));
    EXPECT_EQ(readAlong(generator, *findWord(generator, "CATS")), "CATS");
}

TEST(WordsearchTest, WordMayLieOnTopOfLettersThatSpellIt) {
    struct Case {
        const char* text;
        int x, y, direction;
    };
    // Each case gives the start and direction of the second word. TAC starts on the T at (3, 3)
    // and steps towards smaller x, meeting the A and then the C.
    const Case cases[] = {
        {"CAT", 1, 3, 2},  // exactly over C-A-T
        {"TAC", 3, 3, 6},  // backwards over C-A-T
    };
    for (const Case& c : cases) {
        ScriptedRandom random;
        random.appendTry(1, 3, 2, 4, 5, 5);  // CATS along row 3
        random.appendTry(c.x, c.y, c.direction, 3, 5, 5);
        wordsearch generator = makeGenerator(5, 5, {"CATS", c.text});
        generator.create();
        const Word* word = findWord(generator, c.text);
        ASSERT_TRUE(word->placed) << c.text;
        EXPECT_EQ(word->tries, 0) << c.text;
        EXPECT_EQ((std::vector<int>{word->x, word->y}), (std::vector<int>{c.x, c.y}));
        EXPECT_EQ(readAlong(generator, *findWord(generator, "CATS")), "CATS");
    }
}

// Where a three-letter word fits in an empty 3 × 3 grid: the border stops every walk
// that would leave the interior.
TEST(WordsearchTest, BorderStopsWordsAtTheEdge) {
    struct Case {
        int x, y;
        std::vector<int> fittingDirections;
    };
    const Case cases[] = {
        {1, 1, {2, 3, 4}}, {3, 3, {0, 6, 7}}, {3, 1, {4, 5, 6}}, {1, 3, {0, 1, 2}}, {2, 2, {}},
    };
    // No letters are in the grid, so only the border can refuse a walk.
    wordsearch generator = makeGenerator(3, 3, {});
    for (const Case& c : cases) {
        std::vector<int> fitting;
        for (int d = 0; d < 8; ++d) {
            // A new word for each direction keeps the result of one test from reaching the next.
            Word word("ABC");
            if (generator.placeword(word, c.x, c.y, d)) fitting.push_back(d);
        }
        EXPECT_EQ(fitting, c.fittingDirections) << "start " << c.x << "," << c.y;
    }
    // placeword only tests: the grid is still blank.
    for (int x = 0; x < 3; ++x) {
        for (int y = 0; y < 3; ++y) EXPECT_EQ(generator.Letter(x, y), ' ');
    }
}

TEST(WordsearchTest, DirectionsStepAsTheTableSays) {
    // direction -> (dx, dy); y grows upward on screen, 0 points down, counter-clockwise.
    const int expected[8][2] = {{0, -1}, {1, -1}, {1, 0},  {1, 1},
                                {0, 1},  {-1, 1}, {-1, 0}, {-1, -1}};
    for (int d = 0; d < 8; ++d) {
        // The start (2, 2) is the centre of a 3 × 3 grid, the only cell with a neighbour in all
        // eight directions.
        wordsearch generator = makeGenerator(3, 3, {});
        Word word("AB");
        ASSERT_TRUE(generator.placeword(word, 2, 2, d)) << d;
        // placeingrid is given no position and writes along the one that placeword stored in the
        // word, so a successful placeword has to come first.
        generator.placeingrid(word);
        EXPECT_EQ(generator.Letter(1, 1), 'A') << d;
        EXPECT_EQ(generator.Letter(1 + expected[d][0], 1 + expected[d][1]), 'B') << d;
        EXPECT_EQ(word.endX, 2 + expected[d][0]) << d;
        EXPECT_EQ(word.endY, 2 + expected[d][1]) << d;
    }
}

TEST(WordsearchTest, DisallowedDirectionIsNeverUsed) {
    // The nine-letter word fills a whole row, so with only direction 2 allowed it must start in
    // column 1.
    wordsearch generator = makeGenerator(9, 9, {"ABCDEFGHI", "HORSE", "SHEEP"});
    for (int d = 0; d < 8; ++d) generator.setDirectionAllowed(d, d == 2);
    generator.create();
    for (const Word& word : generator.words) {
        ASSERT_TRUE(word.placed) << word.word;
        EXPECT_EQ(word.direction, 2);
    }
}

TEST(WordsearchTest, CellAccessOutsideTheInteriorIsIgnored) {
    wordsearch generator = makeGenerator(4, 3, {});
    generator.create();
    // On the 4 × 3 grid x runs from 0 to 3 and y from 0 to 2. Most of these cells lie one step
    // outside, in the border, and (100, 1) lies beyond even that.
    const int outside[][2] = {{-1, 0}, {4, 0}, {0, -1}, {0, 3}, {-1, -1}, {4, 3}, {100, 1}};
    for (const auto& cell : outside) {
        EXPECT_EQ(generator.Letter(cell[0], cell[1]), 0) << cell[0] << "," << cell[1];
        generator.placeLetter('Q', cell[0], cell[1]);
        generator.allowLetter(true, cell[0], cell[1]);
    }
    EXPECT_TRUE(everyCellIsCapital(generator));
    // The last interior cell still accepts a write, and the letter is stored without a change of
    // case.
    generator.placeLetter('q', 3, 2);
    EXPECT_EQ(generator.Letter(3, 2), 'q');
}

TEST(WordsearchTest, DumpShowsTheInteriorInsideABorderOfZeroBytes) {
    wordsearch generator = makeGenerator(3, 2, {});
    generator.placeLetter('A', 0, 0);
    generator.placeLetter('B', 2, 1);
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    generator.dispgrid(out);
    // The stream was just written, so it has to be repositioned before it can be read.
    std::rewind(out);
    std::string dump;
    // The result is kept as an int so that the end marker differs from every byte. The dump
    // contains zero bytes, which are added one character at a time and do not end the string.
    for (int c; (c = std::fgetc(out)) != EOF;) dump += static_cast<char>(c);
    std::fclose(out);
    // Built with a count because a literal with a zero byte would convert to an empty string.
    const std::string zero(1, '\0');
    // The border adds one cell on each side, so a 3 × 2 grid prints as four lines of five bytes.
    // Cells that were not written show as spaces, because create was not called.
    const std::string expected = zero + zero + zero + zero + zero + "\n" +  //
                                 zero + "A  " + zero + "\n" +               //
                                 zero + "  B" + zero + "\n" +               //
                                 zero + zero + zero + zero + zero + "\n";
    EXPECT_EQ(dump, expected);
}

TEST(WordsearchTest, SizeChangeEmptiesTheGrid) {
    wordsearch generator = makeGenerator(4, 4, {"CAT"});
    generator.create();
    // Changing only the width blanks every cell, including those that exist in both sizes, and
    // leaves the height alone.
    generator.setXSize(6);
    EXPECT_EQ(generator.XSize(), 6);
    EXPECT_EQ(generator.YSize(), 4);
    for (int x = 0; x < 6; ++x) {
        for (int y = 0; y < 4; ++y) EXPECT_EQ(generator.Letter(x, y), ' ');
    }
}

TEST(WordsearchTest, SecondCreateStartsAfresh) {
    wordsearch generator = makeGenerator(6, 6, {"HORSE", "COW", "PIG", "GOAT"});
    generator.create();
    // The second call starts with words marked as placed and a full grid. It must drop both, or
    // the old letters would stand in the way of the new layout.
    generator.create();
    EXPECT_TRUE(everyCellIsCapital(generator));
    for (const Word& word : generator.words) {
        ASSERT_TRUE(word.placed) << word.word;
        EXPECT_EQ(readAlong(generator, word), word.word);
    }
}

TEST(WordsearchTest, AutoResizeGrowsTheGridUntilTheWordsFit) {
    // Seven letters cannot fit on a side of 5 or 6. Both sides grow together by one, so 7 is the
    // first size that holds the word.
    wordsearch generator = makeGenerator(5, 5, {"ABCDEFG", "CAT"});
    generator.setAutoResize(true);
    generator.create();
    EXPECT_EQ(generator.XSize(), 7);
    EXPECT_EQ(generator.YSize(), 7);
    for (const Word& word : generator.words) {
        ASSERT_TRUE(word.placed) << word.word;
        EXPECT_EQ(readAlong(generator, word), word.word);
    }
    EXPECT_TRUE(everyCellIsCapital(generator));
}

TEST(WordsearchTest, AutoResizeStopsAfterOneHundredSizes) {
    ScriptedRandom random;  // a fast fixed sequence for the many tries
    wordsearch generator = makeGenerator(1, 1, {"AB"});
    // With every direction forbidden the word can never be placed, so only the limit on sizes ends
    // the growth: from 1 to 100 is one hundred grids.
    for (int d = 0; d < 8; ++d) generator.setDirectionAllowed(d, false);
    generator.setAutoResize(true);
    generator.create();
    EXPECT_EQ(generator.XSize(), 100);
    EXPECT_EQ(generator.YSize(), 100);
    EXPECT_FALSE(generator.words[0].placed);
    EXPECT_TRUE(everyCellIsCapital(generator));
}

TEST(WordsearchTest, RandomDoubleStaysBelowOne) {
    const uint32_t raw[] = {0, 999, 1000, 1999, 0xFFFFFFFFu};
    // The value is the raw number modulo 1000, divided by 1001. So 1999 gives 999 / 1001, the
    // largest possible result, and 0xFFFFFFFF leaves 295.
    const double expected[] = {0.0, 999 / 1001.0, 0.0, 999 / 1001.0, 295 / 1001.0};
    ScriptedRandom random(std::vector<uint32_t>(std::begin(raw), std::end(raw)));
    for (double value : expected) EXPECT_DOUBLE_EQ(wordsearch::RAND_DOUBLE(), value);
}

TEST(WordTest, OrderingAndEquality) {
    std::vector<Word> words = {Word("OX"), Word("HORSE"), Word("CAT")};
    // The ordering puts a longer word before a shorter one, so sorting gives HORSE, CAT, OX.
    std::sort(words.begin(), words.end());
    EXPECT_EQ(words.front().word, "HORSE");
    EXPECT_EQ(words.back().word, "OX");

    Word a("CAT");
    a.x = 2;
    a.y = 3;
    a.direction = 4;
    a.placed = true;
    Word b = a;
    b.index = 7;
    b.tries = 9;
    b.endX = 1;
    EXPECT_TRUE(a == b);  // index, tries and the end cell take no part
    b.direction = 5;
    EXPECT_FALSE(a == b);
    // The copy undoes the changed direction, so that the placed flag is the only difference in the
    // next check.
    b = a;
    b.placed = false;
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(Word("CAT") == Word("COT"));
}

}  // namespace
