// The word-search grid generator: hides a list of words in a square or rectangular
// grid along the eight directions (words may cross on a shared letter) and fills the
// other cells with random letters of the puzzle's alphabet (capitals A-Z unless told
// otherwise). A cell holds one letter of any script as a code (see Letters.h): an
// ASCII letter's code is its byte, so ASCII words give the grids they always did. A plain object with no engine dependency; the play
// scene makes one per puzzle, sets both sizes, appends the words, calls create() once
// and then reads the letters.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "puzzle/Letters.h"

// One word to hide. x, y, endX and endY are the generator's internal 1-based
// coordinates; index is the caller's own position of the word, kept across the
// reordering done by create().
class Word {
public:
    Word() = default;
    explicit Word(const std::string& text) : word(text) {}

    // Words of more letters order first, so an ascending sort puts the longest word at
    // the front.
    bool operator<(const Word& other) const {
        return letters::letterCount(word) > letters::letterCount(other.word);
    }
    bool operator==(const Word& other) const {
        return word == other.word && x == other.x && y == other.y && placed == other.placed &&
               direction == other.direction;
    }
    bool operator!=(const Word& other) const { return !(*this == other); }

    std::string word;
    bool placed = false;
    int32_t x = 0;
    int32_t y = 0;
    int32_t endX = 0;
    int32_t endY = 0;
    int32_t index = 0;
    int32_t direction = 0;
    int32_t tries = 0;
};

class wordsearch {
public:
    static constexpr int kDirectionCount = 8;
    // Step per letter of each direction; y grows upward on screen, so 0 points down the
    // screen and the numbers run counter-clockwise.
    static constexpr int kDirectionDX[kDirectionCount] = {0, 1, 1, 1, 0, -1, -1, -1};
    static constexpr int kDirectionDY[kDirectionCount] = {-1, -1, 0, 1, 1, 1, 0, -1};

    // A 0 × 5 grid, all directions allowed, no auto-resize, no words.
    wordsearch();

    // Replace the cells with an empty grid of the new interior size; every letter is lost.
    void setXSize(int size);
    void setYSize(int size);
    int XSize() const { return xsize_; }
    int YSize() const { return ysize_; }
    // Allocate both arrays for an interior of width × height, every byte 0 (nothing can
    // be placed until resetmask and resetgrid), and release them.
    void creategrid(int width, int height);
    void deletegrid();

    void setAutoResize(bool enabled) { autoResize_ = enabled; }
    bool AutoResize() const { return autoResize_; }

    // Out-of-range direction numbers are ignored (and read as not allowed).
    void setDirectionAllowed(int direction, bool allowed);
    bool DirectionAllowed(int direction) const;

    // Hides the words (see the .cpp for the attempt limits) and fills the rest of the grid.
    // False when not every word could be placed: the words then hold the best attempt's
    // positions and the grid its letters.
    bool create();

    // 0-based cell access; coordinates outside the interior are ignored (Letter gives 0).
    // Letter gives the cell's code, LetterText its letter as UTF-8 ("" outside).
    char32_t Letter(int x, int y) const;
    std::string LetterText(int x, int y) const;
    void placeLetter(char32_t letter, int x, int y);
    // Places one letter given as text (one letter as letters::splitLetters gives it).
    void placeLetterText(const std::string& letter, int x, int y);

    // The letters the blank cells are filled with, and how often each is drawn relative
    // to the others. Empty (the default) means the capitals A-Z, equally often, drawn as
    // they always were; weights of 0 or below leave a letter out.
    void setFillerAlphabet(const std::vector<std::string>& letters,
                           const std::vector<double>& weights);
    void allowLetter(bool allowed, int x, int y);

    // Every interior cell allowed, the border never.
    void resetmask();
    // Allowed cells become ' ', the others 0; with auto-resize the mask is reset first.
    void resetgrid();

    // Tests whether the word fits at internal (x, y) in the direction; on success records
    // the position in the word. Writes nothing into the grid.
    bool placeword(Word& word, int x, int y, int direction) const;
    // Writes the word's letters from its recorded position and stores its last cell.
    void placeingrid(Word& word);
    // Every blank cell gets a random letter of the filler alphabet.
    void addletters();

    // One of 0, 1/1001, ..., 999/1001 from the random source.
    static double RAND_DOUBLE();

    // Diagnostic dump: one line per row y = 0..ysize + 1 holding the raw bytes of
    // x = 0..xsize + 1, border included.
    void dispgrid() const;
    void dispgrid(std::FILE* out) const;

    // The words to hide; create() sorts them longest first and fills in their positions.
    std::vector<Word> words;

private:
    // The per-attempt state of one word, kept apart from the text so an attempt can be
    // undone without copying strings.
    struct Placement {
        bool placed = false;
        int32_t x = 0, y = 0, endX = 0, endY = 0, direction = 0, tries = 0;
    };

    // Cells are stored column after column: cell (x, y) at x * (ysize_ + 2) + y.
    int columnLength() const { return ysize_ + 2; }
    int cellIndex(int x, int y) const { return x * columnLength() + y; }
    int stepOffset(int direction) const {
        return kDirectionDX[direction] * columnLength() + kDirectionDY[direction];
    }
    bool insideInterior(int x, int y) const {
        return x >= 1 && x <= xsize_ && y >= 1 && y <= ysize_;
    }
    static int randomBelow(int n);

    // The starts of one direction that keep a word inside the interior: a rectangle of
    // width × height cells from (minX, minY), numbered from `first` on.
    struct StartRange {
        int first = 0, minX = 1, minY = 1, width = 0, height = 0;
    };
    struct StartTable {
        StartRange ranges[kDirectionCount];
        int total = 0;
    };
    StartTable startsFor(int length) const;
    static void startAt(const StartTable& table, int index, int& x, int& y, int& direction);
    bool drawPlacement(std::u32string_view text, Placement& placement);
    void listFittingStarts(const StartTable& table, std::u32string_view text);
    bool place(std::u32string_view text, int x, int y, int direction, Placement& placement);

    bool fits(std::u32string_view text, int x, int y, int direction) const;
    bool fitsFrom(std::u32string_view text, int x, int y, int direction) const;
    void writeLetters(std::u32string_view text, int x, int y, int direction, int32_t& endX,
                      int32_t& endY);
    // A word's cell codes; a text that is not a playable word keeps one code per byte,
    // so it is still compared byte for byte as before.
    static std::u32string codesFor(const std::string& text);
    // Appends the word's codes to `buffer`.
    static void appendCodes(const std::string& text, std::u32string& buffer);
    void sortLongestFirst();
    void addlettersAtoZ();
    void addlettersWeighted();
    int runAttempt(std::vector<Placement>& placements);
    void storePlacements(const std::vector<Placement>& placements);
    void rebuildFromPlacedWords();

    // Each array is one contiguous block of (xsize_ + 2) × (ysize_ + 2) cells. The border
    // rows and columns hold 0 in grid_ and false in mask_: that is what stops a word at
    // the edge without a range test.
    std::vector<char32_t> grid_;
    std::vector<char> mask_;
    int32_t xsize_ = 0;
    int32_t ysize_ = 0;
    // The fitting starts of the word being placed, kept to reuse the allocation.
    std::vector<int> fittingStarts_;
    // The codes of the words, in the order of `words`, made by create(): one buffer and
    // each word's place in it, so a puzzle's words cost two allocations, not one each.
    std::u32string codeBuffer_;
    std::vector<std::pair<std::size_t, std::size_t>> codeSpans_;  // offset, length
    std::u32string_view codesOfWord(std::size_t k) const {
        return std::u32string_view(codeBuffer_).substr(codeSpans_[k].first, codeSpans_[k].second);
    }
    // The filler alphabet's codes and the running sums of their weights; empty for A-Z.
    std::vector<char32_t> fillerCodes_;
    std::vector<double> fillerCumulative_;
    bool directions_[kDirectionCount] = {true, true, true, true, true, true, true, true};
    bool autoResize_ = false;
};
