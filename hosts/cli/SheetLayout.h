// The printed sheet of a puzzle set as pages of plain drawing marks (framed boxes,
// round-capped lines, texts), laid out once and handed to the PDF and SVG writers, so
// both show the same pages. A puzzle page has the category as its title, the grid in a
// square frame and the words to find below it; after the puzzles come answer-key pages,
// four keys to a page, each a smaller grid with every word's line drawn over it.
// Lengths are points (1/72 inch) from the page's top-left corner, y downward.
#pragma once

#include <string>
#include <vector>

#include "PrintablePuzzle.h"

struct PaperSize {
    const char* name;  // as --paper takes it
    double width;
    double height;
};

// A4 and US Letter, or null for another name.
const PaperSize* findPaperSize(const std::string& name);
// The names findPaperSize knows, for messages: "a4|letter".
std::string paperSizeNames();

enum class SheetFace { Bold, Regular, Light };
enum class SheetAnchor { Left, Centre, Right };

struct SheetColour {
    double red = 0, green = 0, blue = 0, alpha = 1;
};

struct SheetText {
    std::string text;  // UTF-8
    double x = 0;      // of the anchor
    double baseline = 0;
    double size = 12;
    SheetFace face = SheetFace::Regular;
    SheetAnchor anchor = SheetAnchor::Left;
    SheetColour colour;
    std::string role;  // "cell" for a puzzle grid's letter, "key-cell" for a key's
};

struct SheetLine {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double width = 1;
    SheetColour colour;
};

struct SheetBox {
    double x = 0, y = 0, width = 0, height = 0;
    double cornerRadius = 0;
    double lineWidth = 1;
    SheetColour stroke;
};

// Drawn in this order: boxes, then lines, then texts (letters over the answer lines).
struct SheetPage {
    std::vector<SheetBox> boxes;
    std::vector<SheetLine> lines;
    std::vector<SheetText> texts;
};

struct Sheet {
    double width = 0;
    double height = 0;
    std::vector<SheetPage> pages;
};

// What the layout needs to know of the printed faces.
class SheetTextMeasure {
public:
    virtual ~SheetTextMeasure() = default;
    // The advance width of text set at size points.
    virtual double advance(SheetFace face, double size, const std::string& text) = 0;
    // The height of a capital letter above the baseline, at size points.
    virtual double capHeight(SheetFace face, double size) = 0;
};

// The puzzle pages, one per puzzle, then the answer-key pages. seed is printed in the
// footers, so a set can be printed again.
Sheet layOutSheet(const std::vector<PrintablePuzzle>& puzzles, const PaperSize& paper,
                  unsigned long seed, SheetTextMeasure& measure);
