// Page layout of a printed puzzle set. Grid cells are whole multiples of half a point
// and lie on half-point positions, so at the usual print resolutions every cell starts
// on a whole device pixel and equal letters look alike wherever they stand.
#include "SheetLayout.h"

#include <algorithm>
#include <cmath>

namespace {

// Portrait sizes in points, 210 x 297 mm and 8.5 x 11 inches. findPaperSize hands out pointers
// into this table and paperSizeNames lists it in order, so a new row is at once both accepted and
// named in messages.
const PaperSize kPaperSizes[] = {
    {"a4", 595.276, 841.890},
    {"letter", 612.0, 792.0},
};

// The footers stand inside the bottom margin, their baseline 0.6 of it (28.8 points) above the
// page's edge; the rest of a page keeps within it.
constexpr double kMargin = 48;
// The frame keeps this much of a cell free around the letters.
constexpr double kFramePadding = 0.4;
// Used twice: puzzlePage reserves the list's height with it and addWordList steps its rows by it,
// so the grid and the list share one figure.
constexpr double kWordPitch = 24;
constexpr int kWordColumns = 3;
// answerPages arranges the keys two by two, so this number can't change alone: a slot 4 would fall
// in a third row, below the page's two.
constexpr int kKeysPerPage = 4;
constexpr double kKeyGutter = 28;

const SheetColour kInk{0.1, 0.1, 0.1, 1};
const SheetColour kGrey{0.42, 0.42, 0.42, 1};
const SheetColour kFrame{0.25, 0.25, 0.25, 1};
const SheetColour kKeyInk{0.3, 0.3, 0.3, 1};

// The play screen's answer line colours, a little stronger than on screen for paper.
const SheetColour kLineColours[8] = {
    {242 / 255.0, 97 / 255.0, 73 / 255.0, 0.5},  {244 / 255.0, 233 / 255.0, 47 / 255.0, 0.5},
    {88 / 255.0, 181 / 255.0, 244 / 255.0, 0.5}, {62 / 255.0, 229 / 255.0, 93 / 255.0, 0.5},
    {69 / 255.0, 229 / 255.0, 180 / 255.0, 0.5}, {204 / 255.0, 164 / 255.0, 255 / 255.0, 0.5},
    {244 / 255.0, 78 / 255.0, 122 / 255.0, 0.5}, {237 / 255.0, 160 / 255.0, 67 / 255.0, 0.5},
};

// A hex escape takes in every hex digit that follows it; the space after \xB7 ends it here, where
// a letter from a to f would not.
const char* const kDot = "  \xC2\xB7  ";  // a middle dot between spaces
const char* const kTimes = " \xC3\x97 ";  // the multiplication sign

double floorToHalf(double value) {
    return std::floor(value * 2) / 2;
}

SheetText text(const std::string& content, double x, double baseline, double size, SheetFace face,
               SheetAnchor anchor, const SheetColour& colour, const std::string& role = "") {
    return SheetText{content, x, baseline, size, face, anchor, colour, role};
}

// The size, at most `size`, at which the text fits in `width`.
double fittingSize(SheetTextMeasure& measure, SheetFace face, double size, const std::string& text,
                   double width) {
    // Takes the advance to grow in proportion to the size: a title 600 points wide at size 28,
    // with 499.276 to fill, comes out at about 23.3. Text that fits already is not enlarged.
    const double wide = measure.advance(face, size, text);
    return wide > width ? size * width / wide : size;
}

// Where a grid's cells lie: the top-left corner of the first cell and the cell side.
struct GridPlacement {
    double left = 0;
    double top = 0;
    double cell = 0;
};

// The largest grid whose frame fits in a square of side `limit`, centred on centreX,
// its frame's top at `top`.
GridPlacement placeGrid(const PrintablePuzzle& puzzle, double centreX, double top, double limit) {
    // The longer side decides, so a grid that is not square still fits the limit both ways.
    const int cells = std::max(puzzle.columnCount(), puzzle.rowCount());
    GridPlacement grid;
    // The padding on both sides adds 0.8 of a cell: 10 cells in 499.276 points give 499.276 / 10.8
    // = 46.23, so 46.0. The floor of 0.5 keeps the cell positive when the limit is tiny or
    // negative; only then may the grid exceed it.
    grid.cell = std::max(0.5, floorToHalf(limit / (cells + 2 * kFramePadding)));
    grid.left = floorToHalf(centreX - grid.cell * puzzle.columnCount() / 2);
    // The cells begin one padding below the frame's top: 114 + 18.4 = 132.4, rounded to 132.0. The
    // frame can thus start up to half a point above `top`, but not below it.
    grid.top = floorToHalf(top + grid.cell * kFramePadding);
    return grid;
}

double gridBottom(const PrintablePuzzle& puzzle, const GridPlacement& grid) {
    // Adds one padding, not two, because grid.top already lies below the upper one.
    return grid.top + grid.cell * (puzzle.rowCount() + kFramePadding);
}

// What differs between a puzzle's grid and its answer key, which addGrid draws alike. The role
// travels with each letter to tell the two kinds apart in the output.
struct LetterStyle {
    SheetFace face;
    double scale;  // letter size as a share of the cell
    SheetColour colour;
    const char* role;
    double frameWidth;
};

void addGrid(SheetPage& page, const PrintablePuzzle& puzzle, const GridPlacement& grid,
             const LetterStyle& style, SheetTextMeasure& measure) {
    const double pad = grid.cell * kFramePadding;
    page.boxes.push_back(
        SheetBox{grid.left - pad, grid.top - pad, grid.cell * puzzle.columnCount() + 2 * pad,
                 grid.cell * puzzle.rowCount() + 2 * pad, pad, style.frameWidth, kFrame});
    const double size = grid.cell * style.scale;
    // Capitals stand on the baseline, so half a capital below the cell's centre puts the
    // letter in the middle of its cell.
    const double lift = measure.capHeight(style.face, size) / 2;
    // Needs rows and cells to have equal length and each row of cells to be as long as the first,
    // from which columnCount is read; PrintablePuzzle::fromGenerator fills them so.
    for (int row = 0; row < puzzle.rowCount(); ++row) {
        for (int column = 0; column < puzzle.columnCount(); ++column) {
            page.texts.push_back(text(puzzle.cells[row][column],
                                      grid.left + (column + 0.5) * grid.cell,
                                      grid.top + (row + 0.5) * grid.cell + lift, size, style.face,
                                      SheetAnchor::Centre, style.colour, style.role));
        }
    }
}

// Rounds up: 10 words take 4 rows, 9 take 3 and none take 0.
int wordRows(std::size_t words) {
    return static_cast<int>((words + kWordColumns - 1) / kWordColumns);
}

// The words to find in alphabetical order, down one column and then the next, each
// after a small box to tick. The block of columns is centred under the grid.
void addWordList(SheetPage& page, const PrintablePuzzle& puzzle, double left, double width,
                 double top, SheetTextMeasure& measure) {
    // Sorts a copy, since the puzzle's own words must keep the order of its word list.
    std::vector<std::string> words;
    for (const PrintablePuzzle::PlacedWord& word : puzzle.words) words.push_back(word.text);
    std::sort(words.begin(), words.end());
    page.texts.push_back(text("FIND THESE WORDS", left + width / 2, top, 10, SheetFace::Bold,
                              SheetAnchor::Centre, kGrey));
    // Below, an empty list would divide by a perColumn of 0 and dereference the end of the range.
    // Such a page keeps the heading alone.
    if (words.empty()) return;

    const int perColumn = wordRows(words.size());
    // Can be fewer than three: 4 words make 2 rows and so 2 columns, and blockLeft then moves the
    // block right by half a column to centre it.
    const int columns = static_cast<int>((words.size() + perColumn - 1) / perColumn);
    const double columnWidth = width / kWordColumns;
    // Longest by measured width, not by letter count, because letters differ in width.
    const std::string& longest = *std::max_element(
        words.begin(), words.end(), [&](const std::string& a, const std::string& b) {
            return measure.advance(SheetFace::Regular, 14, a) <
                   measure.advance(SheetFace::Regular, 14, b);
        });
    const double tick = measure.capHeight(SheetFace::Regular, 14);
    // An entry is the box, a gap as wide as the box, then the word; the further 8 points keep
    // neighbouring columns apart. One size serves the whole list, set by the widest word, while
    // the box keeps its size.
    const double size =
        fittingSize(measure, SheetFace::Regular, 14, longest, columnWidth - 2 * tick - 8);
    const double entryWidth = 2 * tick + measure.advance(SheetFace::Regular, size, longest);
    const double blockLeft = left + (width - columns * columnWidth) / 2;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // Fills downward first: with 4 to a column, word 5 (from 0) goes to column 1, row 1.
        const int column = static_cast<int>(i) / perColumn;
        const int row = static_cast<int>(i) % perColumn;
        const double x = blockLeft + column * columnWidth + (columnWidth - entryWidth) / 2;
        const double baseline = top + 26 + row * kWordPitch;
        page.boxes.push_back(SheetBox{x, baseline - tick, tick, tick, 1.5, 0.75, kGrey});
        page.texts.push_back(text(words[i], x + 2 * tick, baseline, size, SheetFace::Regular,
                                  SheetAnchor::Left, kInk));
    }
}

std::string sizeText(const PrintablePuzzle& puzzle) {
    return std::to_string(puzzle.columnCount()) + kTimes + std::to_string(puzzle.rowCount());
}

// Facts shared by all pages of a set. The paper is held by reference, so it must outlive this;
// layOutSheet builds one for the length of its call.
struct SetFacts {
    const PaperSize& paper;
    unsigned long seed;
    std::size_t puzzleCount;
};

SheetPage puzzlePage(const PrintablePuzzle& puzzle, std::size_t index, const SetFacts& set,
                     SheetTextMeasure& measure) {
    SheetPage page;
    const double centreX = set.paper.width / 2;
    const double contentWidth = set.paper.width - 2 * kMargin;
    // Only the size shrinks for a long category. The baseline below is taken from the full size
    // 28, so titles stand at the same height on every page.
    const double titleSize =
        fittingSize(measure, SheetFace::Bold, 28, puzzle.category, contentWidth);
    page.texts.push_back(text(puzzle.category, centreX,
                              kMargin + measure.capHeight(SheetFace::Bold, 28), titleSize,
                              SheetFace::Bold, SheetAnchor::Centre, kInk));
    const std::string facts = puzzle.difficulty + kDot + sizeText(puzzle) + kDot +
                              std::to_string(puzzle.words.size()) + " words to find";
    page.texts.push_back(
        text(facts, centreX, kMargin + 46, 12, SheetFace::Light, SheetAnchor::Centre, kGrey));

    const double gridTop = kMargin + 66;
    const double listHeight = 40 + wordRows(puzzle.words.size()) * kWordPitch;
    // The grid gets the width or the height left over, whichever is less. For 10 words, A4 leaves
    // 499.276 across and 523.89 down, so the width decides; letter leaves 516 and 474, so the
    // height does. The last word's baseline then stays at least 24 points above the bottom margin.
    const double limit =
        std::min(contentWidth, set.paper.height - kMargin - 20 - listHeight - gridTop);
    const GridPlacement grid = placeGrid(puzzle, centreX, gridTop, limit);
    addGrid(page, puzzle, grid, LetterStyle{SheetFace::Bold, 0.58, kInk, "cell", 1.5}, measure);
    const double frameWidth = grid.cell * (puzzle.columnCount() + 2 * kFramePadding);
    addWordList(page, puzzle, centreX - frameWidth / 2, frameWidth, gridBottom(puzzle, grid) + 34,
                measure);

    // Must agree with the page number answerPages prints: of 10 puzzles, the one at index 5 has
    // its key on page 10 + 1 + 1 = 12.
    const std::size_t answersPage = set.puzzleCount + 1 + index / kKeysPerPage;
    const std::string footer =
        "Puzzle " + std::to_string(index + 1) + " of " + std::to_string(set.puzzleCount) + kDot +
        "set " + std::to_string(set.seed) + kDot + "answers on page " + std::to_string(answersPage);
    page.texts.push_back(text(footer, centreX, set.paper.height - kMargin * 0.6, 9,
                              SheetFace::Regular, SheetAnchor::Centre, kGrey));
    return page;
}

// One answer key centred in its quarter of a page: the puzzle's number and category,
// then its grid with a round-capped line over each word, under the letters.
void addKey(SheetPage& page, const PrintablePuzzle& puzzle, std::size_t index, double left,
            double top, double width, double height, SheetTextMeasure& measure) {
    constexpr double kCaptionHeight = 24;
    const double limit = std::min(width, height - kCaptionHeight);
    // This first placement is only for the cell side, which does not depend on position, so the
    // real placement below gets the same one. The frame's height is needed beforehand to centre
    // caption and grid together in the slot.
    const double frameHeight =
        placeGrid(puzzle, 0, 0, limit).cell * (puzzle.rowCount() + 2 * kFramePadding);
    const double keyTop = floorToHalf(top + (height - kCaptionHeight - frameHeight) / 2);
    const std::string caption =
        std::to_string(index + 1) + ". " + puzzle.category + kDot + puzzle.difficulty;
    page.texts.push_back(text(caption, left + width / 2, keyTop + 12,
                              fittingSize(measure, SheetFace::Bold, 12, caption, width),
                              SheetFace::Bold, SheetAnchor::Centre, kInk));
    const GridPlacement grid = placeGrid(puzzle, left + width / 2, keyTop + kCaptionHeight, limit);
    for (const PrintablePuzzle::PlacedWord& word : puzzle.words) {
        // Runs between the centres of the first and last cell. The colour follows the word's place
        // in the full list, not among the placed words, so an unplaced word does not shift the
        // others' colours; index 9 wraps round to colour 1.
        page.lines.push_back(SheetLine{grid.left + (word.start.column + 0.5) * grid.cell,
                                       grid.top + (word.start.row + 0.5) * grid.cell,
                                       grid.left + (word.end.column + 0.5) * grid.cell,
                                       grid.top + (word.end.row + 0.5) * grid.cell,
                                       grid.cell * 0.74, kLineColours[word.colourIndex % 8]});
    }
    addGrid(page, puzzle, grid, LetterStyle{SheetFace::Regular, 0.55, kKeyInk, "key-cell", 0.75},
            measure);
}

std::vector<SheetPage> answerPages(const std::vector<PrintablePuzzle>& puzzles, const SetFacts& set,
                                   SheetTextMeasure& measure) {
    const double centreX = set.paper.width / 2;
    const double top = kMargin + 40;
    const double slotWidth = (set.paper.width - 2 * kMargin - kKeyGutter) / 2;
    const double slotHeight = (set.paper.height - kMargin - 12 - top - kKeyGutter) / 2;
    std::vector<SheetPage> pages;
    for (std::size_t i = 0; i < puzzles.size(); ++i) {
        const std::size_t slot = i % kKeysPerPage;
        // Slot 0 comes first, so pages.back() exists whenever a key is added. Five puzzles make
        // two pages, and no puzzles make none.
        if (slot == 0) {
            pages.emplace_back();
            // The new page is already counted in pages.size(), so the first answer page after 10
            // puzzles is page 11. The std::string is needed because two plain literals can't be
            // added.
            const std::string footer = std::string("Answers") + kDot + "set " +
                                       std::to_string(set.seed) + kDot + "page " +
                                       std::to_string(puzzles.size() + pages.size());
            pages.back().texts.push_back(text("Answer key", centreX,
                                              kMargin + measure.capHeight(SheetFace::Bold, 22), 22,
                                              SheetFace::Bold, SheetAnchor::Centre, kInk));
            pages.back().texts.push_back(text(footer, centreX, set.paper.height - kMargin * 0.6, 9,
                                              SheetFace::Regular, SheetAnchor::Centre, kGrey));
        }
        const double left = kMargin + static_cast<double>(slot % 2) * (slotWidth + kKeyGutter);
        // The division must stay in whole numbers before the cast: slots 0 and 1 give row 0, slots
        // 2 and 3 row 1.
        const double slotTop = top + static_cast<double>(slot / 2) * (slotHeight + kKeyGutter);
        addKey(pages.back(), puzzles[i], i, left, slotTop, slotWidth, slotHeight, measure);
    }
    return pages;
}

}  // namespace

// The match is exact, including case. The pointer stays valid for the whole run, as it points into
// a constant table.
const PaperSize* findPaperSize(const std::string& name) {
    for (const PaperSize& paper : kPaperSizes) {
        if (name == paper.name) return &paper;
    }
    return nullptr;
}

std::string paperSizeNames() {
    std::string names;
    for (const PaperSize& paper : kPaperSizes)
        names += (names.empty() ? "" : "|") + std::string(paper.name);
    return names;
}

Sheet layOutSheet(const std::vector<PrintablePuzzle>& puzzles, const PaperSize& paper,
                  unsigned long seed, SheetTextMeasure& measure) {
    Sheet sheet;
    sheet.width = paper.width;
    sheet.height = paper.height;
    const SetFacts set{paper, seed, puzzles.size()};
    for (std::size_t i = 0; i < puzzles.size(); ++i) {
        sheet.pages.push_back(puzzlePage(puzzles[i], i, set, measure));
    }
    // Answer pages must follow all puzzle pages, since the page numbers in both kinds of footer
    // count on that order.
    for (SheetPage& page : answerPages(puzzles, set, measure)) sheet.pages.push_back(page);
    return sheet;
}
