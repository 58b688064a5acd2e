// The grid generator's algorithms: random placement attempts over the starts that keep
// each word inside the grid, a bounded give-up with the best partial solution when not
// every word fits, and the random filler letters.
#include "puzzle/wordsearch.h"

#include <algorithm>
#include <memory>

#include "base/RandomSource.h"

namespace {

// With auto-resize on, the grid grows by one column and one row after this many failed
// attempts, for at most kMaxGridSizes sizes.
constexpr int kAttemptsPerSizeWhenResizing = 5;
constexpr int kMaxGridSizes = 100;
// Without auto-resize, the whole list is tried this many times before the best attempt
// is kept. An attempt only fails when some word has no position left that fits, which
// a fresh attempt rarely changes, so a list that cannot fit ends in milliseconds.
constexpr int kMaxAttempts = 24;
// A word draws random starts until it has missed on a quarter of its starts (and at
// least kMinRandomTries times); then the generator lists every start that still fits
// and draws among those, or gives the word up when there is none. A listing costs about
// as much as that many tries, so a crowded grid never pays much more than either.
constexpr int kMinRandomTries = 16;
constexpr int kStartsPerRandomTry = 4;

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

char32_t wordsearch::Letter(int x, int y) const {
    if (!insideInterior(x + 1, y + 1)) return 0;
    return grid_[cellIndex(x + 1, y + 1)];
}

std::string wordsearch::LetterText(int x, int y) const {
    return letters::textOf(Letter(x, y));
}

void wordsearch::placeLetter(char32_t letter, int x, int y) {
    if (insideInterior(x + 1, y + 1)) grid_[cellIndex(x + 1, y + 1)] = letter;
}

void wordsearch::placeLetterText(const std::string& letter, int x, int y) {
    placeLetter(letters::codeOf(letter), x, y);
}

void wordsearch::setFillerAlphabet(const std::vector<std::string>& letterTexts,
                                   const std::vector<double>& weights) {
    fillerCodes_.clear();
    fillerCumulative_.clear();
    double total = 0;
    for (std::size_t i = 0; i < letterTexts.size() && i < weights.size(); ++i) {
        if (!(weights[i] > 0) || letterTexts[i].empty()) continue;
        total += weights[i];
        fillerCodes_.push_back(letters::codeOf(letterTexts[i]));
        fillerCumulative_.push_back(total);
    }
}

std::u32string wordsearch::codesFor(const std::string& text) {
    std::u32string codes;
    appendCodes(text, codes);
    return codes;
}

void wordsearch::appendCodes(const std::string& text, std::u32string& buffer) {
    const bool asciiLetters = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        const unsigned char u = static_cast<unsigned char>(c) | 0x20;
        return u >= 'a' && u <= 'z';
    });
    std::u32string codes;
    if (asciiLetters || !letters::codesOf(text, codes)) {
        // ASCII letters are their own codes, and so is every byte of a text that is not
        // a word of letters.
        for (char c : text) buffer.push_back(static_cast<unsigned char>(c));
        return;
    }
    buffer += codes;
}

// Word::operator<'s order (more letters first), each word's letters counted once rather
// than at every comparison: the keys go through the same comparisons, so the order is
// the same, and the words are then moved into it in place.
void wordsearch::sortLongestFirst() {
    struct Key {
        std::size_t letters;
        std::size_t from;
    };
    constexpr std::size_t kOnStack = 32;
    const std::size_t n = words.size();
    Key onStack[kOnStack];
    bool doneOnStack[kOnStack];
    std::vector<Key> keysOnHeap;
    std::unique_ptr<bool[]> doneOnHeap;
    Key* keys = onStack;
    bool* done = doneOnStack;
    if (n > kOnStack) {
        keysOnHeap.resize(n);
        doneOnHeap.reset(new bool[n]);
        keys = keysOnHeap.data();
        done = doneOnHeap.get();
    }
    for (std::size_t i = 0; i < n; ++i) {
        keys[i] = {letters::letterCount(words[i].word), i};
        done[i] = false;
    }
    std::sort(keys, keys + n, [](const Key& a, const Key& b) { return a.letters > b.letters; });
    // Position i takes the word that was at keys[i].from: each cycle is followed once.
    for (std::size_t start = 0; start < n; ++start) {
        if (done[start] || keys[start].from == start) continue;
        Word held = std::move(words[start]);
        std::size_t at = start;
        while (keys[at].from != start) {
            words[at] = std::move(words[keys[at].from]);
            done[at] = true;
            at = keys[at].from;
        }
        words[at] = std::move(held);
        done[at] = true;
    }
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

// A value in [0, n) from one draw: the high word of draw × n, which is as even as a
// 32-bit draw allows for the small counts the generator asks for.
inline int wordsearch::randomBelow(int n) {
    return static_cast<int>(
        (static_cast<uint64_t>(RandomSource::next()) * static_cast<uint32_t>(n)) >> 32);
}

inline bool wordsearch::fits(std::u32string_view text, int x, int y, int direction) const {
    return DirectionAllowed(direction) && insideInterior(x, y) && fitsFrom(text, x, y, direction);
}

// The walk of fits() alone, for starts the start table already keeps inside the grid in
// an allowed direction.
inline bool wordsearch::fitsFrom(std::u32string_view text, int x, int y, int direction) const {
    const int step = stepOffset(direction);
    const char32_t* cell = grid_.data() + cellIndex(x, y);
    for (char32_t letter : text) {
        const char32_t c = *cell;
        // A border or masked cell (0) takes no letter, so the walk never leaves the grid.
        if (c == 0 || (c != letter && c != ' ')) return false;
        cell += step;
    }
    return true;
}

bool wordsearch::placeword(Word& word, int x, int y, int direction) const {
    if (!fits(codesFor(word.word), x, y, direction)) return false;
    word.placed = true;
    word.x = x;
    word.y = y;
    word.direction = direction;
    return true;
}

inline void wordsearch::writeLetters(std::u32string_view text, int x, int y, int direction,
                                     int32_t& endX, int32_t& endY) {
    const int last = static_cast<int>(text.size()) - 1;
    endX = x + kDirectionDX[direction] * std::max(last, 0);
    endY = y + kDirectionDY[direction] * std::max(last, 0);
    if (text.empty()) return;
    const int step = stepOffset(direction);
    char32_t* cell = grid_.data() + cellIndex(x, y);
    for (int i = 0; i < last; ++i, cell += step) *cell = text[i];
    *cell = text[last];
}

void wordsearch::placeingrid(Word& word) {
    // Only a position that lies wholly inside the interior is written.
    if (word.direction < 0 || word.direction >= kDirectionCount) return;
    const std::u32string codes = codesFor(word.word);
    const int last = std::max(static_cast<int>(codes.size()) - 1, 0);
    if (!insideInterior(word.x, word.y) ||
        !insideInterior(word.x + kDirectionDX[word.direction] * last,
                        word.y + kDirectionDY[word.direction] * last)) {
        return;
    }
    writeLetters(codes, word.x, word.y, word.direction, word.endX, word.endY);
}

void wordsearch::addletters() {
    if (fillerCodes_.empty()) {
        addlettersAtoZ();
    } else {
        addlettersWeighted();
    }
}

// One draw gives four letters: each letter is the high word of value × 26 and the low
// word goes on as the next value, which keeps about 32 - 4.7 bits of randomness a step.
void wordsearch::addlettersAtoZ() {
    constexpr int kLettersPerDraw = 4;
    uint32_t value = 0;
    int lettersLeft = 0;
    for (int x = 1; x <= xsize_; ++x) {
        char32_t* cell = grid_.data() + cellIndex(x, 1);
        for (int y = 1; y <= ysize_; ++y, ++cell) {
            if (*cell != ' ') continue;
            if (lettersLeft == 0) {
                value = RandomSource::next();
                lettersLeft = kLettersPerDraw;
            }
            const uint64_t product = static_cast<uint64_t>(value) * 26u;
            *cell = static_cast<char32_t>('A' + (product >> 32));
            value = static_cast<uint32_t>(product);
            --lettersLeft;
        }
    }
}

// One draw a letter: the draw's place in [0, 1) picks the letter whose share of the
// running weight sum it falls in, so a letter is drawn as often as its weight says.
void wordsearch::addlettersWeighted() {
    const double total = fillerCumulative_.back();
    for (int x = 1; x <= xsize_; ++x) {
        char32_t* cell = grid_.data() + cellIndex(x, 1);
        for (int y = 1; y <= ysize_; ++y, ++cell) {
            if (*cell != ' ') continue;
            const double point = RandomSource::next() / 4294967296.0 * total;
            const auto chosen =
                std::upper_bound(fillerCumulative_.begin(), fillerCumulative_.end(), point);
            const std::size_t index =
                std::min(static_cast<std::size_t>(chosen - fillerCumulative_.begin()),
                         fillerCodes_.size() - 1);
            *cell = fillerCodes_[index];
        }
    }
}

// Where a word of `length` letters can start in each direction without running off the
// interior: a rectangle of starts per allowed direction, numbered direction by
// direction, column after column, so one draw picks a start and a direction together.
wordsearch::StartTable wordsearch::startsFor(int length) const {
    StartTable table;
    const int span = std::max(length, 1) - 1;
    for (int d = 0; d < kDirectionCount; ++d) {
        StartRange& range = table.ranges[d];
        range.first = table.total;
        if (!directions_[d]) continue;
        const int dx = kDirectionDX[d], dy = kDirectionDY[d];
        range.minX = dx < 0 ? 1 + span : 1;
        range.minY = dy < 0 ? 1 + span : 1;
        range.width = std::max(xsize_ - (dx != 0 ? span : 0), 0);
        range.height = std::max(ysize_ - (dy != 0 ? span : 0), 0);
        table.total += range.width * range.height;
    }
    return table;
}

void wordsearch::startAt(const StartTable& table, int index, int& x, int& y, int& direction) {
    direction = kDirectionCount - 1;
    while (direction > 0 && table.ranges[direction].first > index) --direction;
    const StartRange& range = table.ranges[direction];
    const int local = index - range.first;
    x = range.minX + local / range.height;
    y = range.minY + local % range.height;
}

// Draws starts that lie inside the grid until one fits; after enough misses it lists the starts that still fit and draws among them. Either way each
// fitting start is equally likely. False when no start fits.
bool wordsearch::drawPlacement(std::u32string_view text, Placement& placement) {
    const StartTable table = startsFor(static_cast<int>(text.size()));
    if (table.total == 0) return false;
    int x = 0, y = 0, direction = 0;
    const int randomTries = std::max(kMinRandomTries, table.total / kStartsPerRandomTry);
    for (int t = 0; t < randomTries; ++t) {
        startAt(table, randomBelow(table.total), x, y, direction);
        if (fitsFrom(text, x, y, direction)) return place(text, x, y, direction, placement);
        ++placement.tries;
    }
    listFittingStarts(table, text);
    if (fittingStarts_.empty()) return false;
    const int count = static_cast<int>(fittingStarts_.size());
    startAt(table, fittingStarts_[randomBelow(count)], x, y, direction);
    return place(text, x, y, direction, placement);
}

// Every start of the table that fits, by its index and in index order: each direction's
// rectangle column after column, walked directly rather than through startAt's division.
void wordsearch::listFittingStarts(const StartTable& table, std::u32string_view text) {
    fittingStarts_.clear();
    for (int direction = 0; direction < kDirectionCount; ++direction) {
        const StartRange& range = table.ranges[direction];
        int index = range.first;
        for (int column = 0; column < range.width; ++column) {
            for (int row = 0; row < range.height; ++row, ++index) {
                if (fitsFrom(text, range.minX + column, range.minY + row, direction)) {
                    fittingStarts_.push_back(index);
                }
            }
        }
    }
}

bool wordsearch::place(std::u32string_view text, int x, int y, int direction,
                       Placement& placement) {
    placement.placed = true;
    placement.x = x;
    placement.y = y;
    placement.direction = direction;
    writeLetters(text, x, y, direction, placement.endX, placement.endY);
    return true;
}

// One attempt at the whole grid: words in list order, each placed at a random start
// that fits or given up when none does.
int wordsearch::runAttempt(std::vector<Placement>& placements) {
    resetgrid();
    int placedCount = 0;
    for (std::size_t k = 0; k < words.size(); ++k) {
        placedCount += drawPlacement(codesOfWord(k), placements[k]);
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

bool wordsearch::create() {
    sortLongestFirst();
    codeBuffer_.clear();
    codeSpans_.clear();
    for (const Word& word : words) {
        const std::size_t offset = codeBuffer_.size();
        appendCodes(word.word, codeBuffer_);
        codeSpans_.emplace_back(offset, codeBuffer_.size() - offset);
    }
    const int wordCount = static_cast<int>(words.size());
    const int attemptsPerSize = autoResize_ ? kAttemptsPerSizeWhenResizing : kMaxAttempts;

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
        for (int attempt = 0; attempt < attemptsPerSize; ++attempt) {
            std::copy(fresh.begin(), fresh.end(), working.begin());
            const int placedCount = runAttempt(working);
            if (placedCount > bestCount) {
                storePlacements(working);
                bestCount = placedCount;
            }
            if (placedCount == wordCount) {
                storePlacements(working);
                addletters();
                return true;
            }
        }
        if (!autoResize_ || sizeIndex + 1 == kMaxGridSizes) break;
        setXSize(xsize_ + 1);
        setYSize(ysize_ + 1);
    }
    rebuildFromPlacedWords();
    return false;
}

void wordsearch::dispgrid() const {
    dispgrid(stdout);
}

void wordsearch::dispgrid(std::FILE* out) const {
    for (int y = 0; y <= ysize_ + 1; ++y) {
        for (int x = 0; x <= xsize_ + 1; ++x) {
            const char32_t cell = grid_[cellIndex(x, y)];
            // The border and masked cells are the byte 0, as the grid holds them.
            const std::string text = cell == 0 ? std::string(1, '\0') : letters::textOf(cell);
            std::fwrite(text.data(), 1, text.size(), out);
        }
        std::fputc('\n', out);
    }
}
