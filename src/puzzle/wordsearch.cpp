// The grid generator's algorithms: random placement attempts with fixed limits, the
// best partial solution when not every word fits, and the random filler letters.
#include "puzzle/wordsearch.h"

#include <algorithm>

#include "puzzle/RandomSource.h"

namespace {

// With auto-resize on, the grid grows by one column and one row after this many failed
// attempts, for at most kMaxGridSizes sizes.
constexpr int kAttemptsPerSizeWhenResizing = 5;
constexpr int kMaxGridSizes = 100;

}  // namespace

wordsearch::wordsearch() {
    creategrid(5, 5);
    resetmask();
    resetgrid();
    setXSize(0);
}

void wordsearch::creategrid(int width, int height) {
    xsize_ = std::max(width, 0);
    ysize_ = std::max(height, 0);
    const std::size_t cellCount = static_cast<std::size_t>(xsize_ + 2) * (ysize_ + 2);
    grid_.assign(cellCount, 0);
    mask_.assign(cellCount, 0);
}

void wordsearch::deletegrid() {
    grid_.clear();
    mask_.clear();
}

void wordsearch::setXSize(int size) {
    deletegrid();
    creategrid(size, ysize_);
    resetmask();
    resetgrid();
}

void wordsearch::setYSize(int size) {
    deletegrid();
    creategrid(xsize_, size);
    resetmask();
    resetgrid();
}

void wordsearch::setDirectionAllowed(int direction, bool allowed) {
    if (direction >= 0 && direction < kDirectionCount) directions_[direction] = allowed;
}

bool wordsearch::DirectionAllowed(int direction) const {
    return direction >= 0 && direction < kDirectionCount && directions_[direction];
}

char wordsearch::Letter(int x, int y) const {
    if (!insideInterior(x + 1, y + 1)) return 0;
    return grid_[cellIndex(x + 1, y + 1)];
}

void wordsearch::placeLetter(char letter, int x, int y) {
    if (insideInterior(x + 1, y + 1)) grid_[cellIndex(x + 1, y + 1)] = letter;
}

void wordsearch::allowLetter(bool allowed, int x, int y) {
    if (insideInterior(x + 1, y + 1)) mask_[cellIndex(x + 1, y + 1)] = allowed;
}

void wordsearch::resetmask() {
    std::fill(mask_.begin(), mask_.end(), 0);
    for (int x = 1; x <= xsize_; ++x) {
        char* column = mask_.data() + cellIndex(x, 1);
        std::fill(column, column + ysize_, 1);
    }
}

void wordsearch::resetgrid() {
    if (autoResize_) resetmask();
    const std::size_t cellCount = grid_.size();
    for (std::size_t i = 0; i < cellCount; ++i) grid_[i] = mask_[i] ? ' ' : 0;
}

double wordsearch::RAND_DOUBLE() {
    return (RandomSource::next() % 1000) / 1001.0;
}

// For m = draw % 1000 the result is the integer part of (m / 1001.0) × n. Unless m × n
// is an exact multiple of 1001, the true quotient lies at least 1/1001 away from an
// integer, far beyond the double rounding error, so the integer quotient is the same
// value. On an exact multiple the double rounding decides, so that case keeps the
// floating-point formula. The draw loop spends most of its time here.
inline int wordsearch::randomInt(int n) {
    const uint32_t m = RandomSource::next() % 1000;
    if (n > 0) {
        const uint64_t product = static_cast<uint64_t>(m) * static_cast<uint64_t>(n);
        if (product % 1001 != 0) return static_cast<int>(product / 1001);
    }
    return static_cast<int>((m / 1001.0) * n);
}

inline bool wordsearch::fits(const std::string& text, int x, int y, int direction) const {
    if (!DirectionAllowed(direction) || !insideInterior(x, y)) return false;
    const int step = stepOffset(direction);
    const char* cell = grid_.data() + cellIndex(x, y);
    for (char letter : text) {
        const char c = *cell;
        // A border or masked cell (0) takes no letter, so the walk never leaves the grid.
        if (c == 0 || (c != letter && c != ' ')) return false;
        cell += step;
    }
    return true;
}

bool wordsearch::placeword(Word& word, int x, int y, int direction) const {
    if (!fits(word.word, x, y, direction)) return false;
    word.placed = true;
    word.x = x;
    word.y = y;
    word.direction = direction;
    return true;
}

inline void wordsearch::writeLetters(const std::string& text, int x, int y, int direction,
                                     int32_t& endX, int32_t& endY) {
    const int last = static_cast<int>(text.size()) - 1;
    endX = x + kDirectionDX[direction] * std::max(last, 0);
    endY = y + kDirectionDY[direction] * std::max(last, 0);
    if (text.empty()) return;
    const int step = stepOffset(direction);
    char* cell = grid_.data() + cellIndex(x, y);
    for (int i = 0; i < last; ++i, cell += step) *cell = text[i];
    *cell = text[last];
}

void wordsearch::placeingrid(Word& word) {
    // Only a position that lies wholly inside the interior is written.
    if (word.direction < 0 || word.direction >= kDirectionCount) return;
    const int last = std::max(static_cast<int>(word.word.size()) - 1, 0);
    if (!insideInterior(word.x, word.y) ||
        !insideInterior(word.x + kDirectionDX[word.direction] * last,
                        word.y + kDirectionDY[word.direction] * last)) {
        return;
    }
    writeLetters(word.word, word.x, word.y, word.direction, word.endX, word.endY);
}

void wordsearch::addletters() {
    for (int x = 1; x <= xsize_; ++x) {
        char* cell = grid_.data() + cellIndex(x, 1);
        for (int y = 1; y <= ysize_; ++y, ++cell) {
            if (*cell == ' ') *cell = static_cast<char>('A' + randomInt(26));
        }
    }
}

// One attempt at the whole grid: words in list order, each drawing starts and
// directions until it fits or has failed more than xsize × ysize × 8 times.
int wordsearch::runAttempt(std::vector<Placement>& placements) {
    resetgrid();
    const int wordCount = static_cast<int>(words.size());
    const int64_t giveUpAfter = static_cast<int64_t>(xsize_) * ysize_ * 8;
    int placedCount = 0;
    for (int k = 0; k < wordCount;) {
        const int x = randomInt(xsize_) + 1;
        const int y = randomInt(ysize_) + 1;
        const int direction = randomInt(kDirectionCount);
        Placement& placement = placements[k];
        const std::string& text = words[k].word;
        if (fits(text, x, y, direction)) {
            placement.placed = true;
            placement.x = x;
            placement.y = y;
            placement.direction = direction;
            writeLetters(text, x, y, direction, placement.endX, placement.endY);
            ++k;
            ++placedCount;
        } else if (++placement.tries > giveUpAfter) {
            ++k;
        }
    }
    return placedCount;
}

void wordsearch::storePlacements(const std::vector<Placement>& placements) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        Word& word = words[i];
        const Placement& placement = placements[i];
        word.placed = placement.placed;
        word.x = placement.x;
        word.y = placement.y;
        word.endX = placement.endX;
        word.endY = placement.endY;
        word.direction = placement.direction;
        word.tries = placement.tries;
    }
}

void wordsearch::rebuildFromPlacedWords() {
    resetgrid();
    for (Word& word : words) {
        if (word.placed) placeingrid(word);
    }
    addletters();
}

void wordsearch::create() {
    std::sort(words.begin(), words.end());
    const int wordCount = static_cast<int>(words.size());
    const int64_t attemptsPerSize = autoResize_ ? kAttemptsPerSizeWhenResizing
                                                : static_cast<int64_t>(xsize_) * ysize_ * wordCount;

    // Every attempt starts from the words as given, unplaced and with no failed tries;
    // the best attempt so far is what the words end up holding if none places them all.
    std::vector<Placement> fresh(words.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        fresh[i].x = words[i].x;
        fresh[i].y = words[i].y;
        fresh[i].endX = words[i].endX;
        fresh[i].endY = words[i].endY;
        fresh[i].direction = words[i].direction;
    }
    std::vector<Placement> working(fresh);
    storePlacements(fresh);
    int bestCount = 0;

    for (int sizeIndex = 0; sizeIndex < kMaxGridSizes; ++sizeIndex) {
        for (int64_t attempt = 0; attempt < attemptsPerSize; ++attempt) {
            std::copy(fresh.begin(), fresh.end(), working.begin());
            const int placedCount = runAttempt(working);
            if (placedCount > bestCount) {
                storePlacements(working);
                bestCount = placedCount;
            }
            if (placedCount == wordCount) {
                storePlacements(working);
                addletters();
                return;
            }
        }
        if (!autoResize_ || sizeIndex + 1 == kMaxGridSizes) break;
        setXSize(xsize_ + 1);
        setYSize(ysize_ + 1);
    }
    rebuildFromPlacedWords();
}

void wordsearch::dispgrid() const {
    dispgrid(stdout);
}

void wordsearch::dispgrid(std::FILE* out) const {
    for (int y = 0; y <= ysize_ + 1; ++y) {
        for (int x = 0; x <= xsize_ + 1; ++x) std::fputc(grid_[cellIndex(x, y)], out);
        std::fputc('\n', out);
    }
}
