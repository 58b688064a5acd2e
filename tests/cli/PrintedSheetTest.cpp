// The printed sheets checked from outside, as a buyer's printer and a teacher's editor
// see them: the PDF turned into pictures and text by poppler (pdftoppm, pdftotext) and the
// SVG read by an XML parser (xmllint). Each page must show the letters of the puzzle the
// tool's JSON describes for the same seed, in the cells where the puzzle has them, and an
// answer key must have a line over every word.
#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ToolRun.h"
#include "base/JsonText.h"
#include "puzzle/Letters.h"
#include "support/TempDir.h"

namespace {

using clitest::runCommand;
using clitest::runTool;

// A parse failure is recorded but does not stop the test, because a function that returns a value
// cannot use ASSERT. The message carries the whole text, since runTool mixes standard error into
// it and one stray line there is enough to spoil the JSON.
Json::Value parseJson(const std::string& text) {
    Json::Value value;
    std::string errors;
    EXPECT_TRUE(parseJsonText(text, value, &errors)) << errors << "\n" << text;
    return value;
}

// Read in binary, because the rendered pictures hold raw pixel bytes. A file that cannot be opened
// reads as an empty string and records no failure here.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// ---- Text positions from pdftotext -bbox ------------------------------------------------

struct Word {
    std::string text;
    double centreX = 0, centreY = 0;  // points from the page's top-left corner
};

struct TextPage {
    double width = 0, height = 0;
    std::vector<Word> words;
};

// Asks pdftotext for one page by giving the same number as first and last, and picks the page size
// and word boxes out of its output with patterns. If no page line is found the size stays 0 and
// the word list empty, so the caller's checks fail.
TextPage textOfPage(const std::string& pdf, int page) {
    const std::string n = std::to_string(page);
    const std::string xml =
        runCommand("pdftotext -bbox -f " + n + " -l " + n + " '" + pdf + "' - 2>&1").output;
    TextPage result;
    std::smatch match;
    if (std::regex_search(xml, match,
                          std::regex("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\""))) {
        result.width = std::stod(match[1]);
        result.height = std::stod(match[2]);
    }
    // Groups 1 to 4 are the box's left, top, right and bottom edges and group 5 is the text. The
    // text is taken as written, so an escaped character stays escaped.
    const std::regex word(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">"
        "([^<]*)</word>");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), word); it != std::sregex_iterator();
         ++it) {
        const std::smatch& m = *it;
        // The centre is the middle of the box: edges at 100 and 110 give 105. Centres can be
        // compared between letters of different widths, where left edges could not.
        result.words.push_back(Word{m[5], (std::stod(m[1]) + std::stod(m[3])) / 2,
                                    (std::stod(m[2]) + std::stod(m[4])) / 2});
    }
    return result;
}

// The means of groups of values that lie within `spread` of their neighbours, ascending.
std::vector<double> clusterMeans(std::vector<double> values, double spread) {
    // Sorting puts values of one group side by side, so only direct neighbours need comparing.
    // With spread 3, the values 30, 10, 31, 11 become 10, 11, 30, 31 and give the means 10.5 and
    // 30.5.
    std::sort(values.begin(), values.end());
    std::vector<double> means;
    std::size_t first = 0;
    // The index runs one past the last value so that the final group is closed too; the size test
    // comes first and keeps that step from reading beyond the end. Empty input skips the loop and
    // gives no means.
    for (std::size_t i = 1; i <= values.size(); ++i) {
        if (i == values.size() || values[i] - values[i - 1] > spread) {
            double sum = 0;
            for (std::size_t j = first; j < i; ++j) sum += values[j];
            means.push_back(sum / static_cast<double>(i - first));
            first = i;
        }
    }
    return means;
}

// On a tie the lower index wins. An empty list also gives 0, which is then no valid index, so
// callers pass means made from at least one value.
std::size_t nearest(const std::vector<double>& means, double value) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < means.size(); ++i) {
        if (std::fabs(means[i] - value) < std::fabs(means[best] - value)) best = i;
    }
    return best;
}

// The grid on a page as its text shows it: every one-capital word is a cell's letter;
// their centres line up in columns and rows.
struct FoundGrid {
    std::vector<double> columnX, rowY;  // cell centres in points
    std::vector<std::string> rows;      // letters, top row first ('?' where none)
    std::size_t letters = 0;
};

// Whether a word of the page's text is one letter of a cell: a capital A-Z, or with
// anyAlphabet any one letter.
bool isCellLetter(const std::string& text, bool anyAlphabet) {
    if (!anyAlphabet) return text.size() == 1 && text[0] >= 'A' && text[0] <= 'Z';
    std::vector<std::string> cells;
    return letters::splitLetters(text, cells) && cells.size() == 1 && cells[0] == text;
}

FoundGrid gridOnPage(const TextPage& page, bool anyAlphabet = false) {
    std::vector<Word> cells;
    for (const Word& word : page.words) {
        if (isCellLetter(word.text, anyAlphabet)) cells.push_back(word);
    }
    FoundGrid grid;
    std::vector<double> xs, ys;
    for (const Word& cell : cells) {
        xs.push_back(cell.centreX);
        ys.push_back(cell.centreY);
    }
    grid.columnX = clusterMeans(xs, 3);
    grid.rowY = clusterMeans(ys, 3);
    std::vector<std::vector<std::string>> letterRows(
        grid.rowY.size(), std::vector<std::string>(grid.columnX.size(), "?"));
    for (const Word& cell : cells) {
        letterRows[nearest(grid.rowY, cell.centreY)][nearest(grid.columnX, cell.centreX)] =
            cell.text;
    }
    for (const auto& row : letterRows) {
        std::string text;
        for (const std::string& letter : row) text += letter;
        grid.rows.push_back(text);
    }
    grid.letters = cells.size();
    return grid;
}

// ---- Pictures from pdftoppm -------------------------------------------------------------

constexpr int kDpi = 144;
// A point is 1/72 inch, so 144 dots an inch make 2 pixels a point. The sampling loops below step
// by 0.5 points, which is one pixel; a change of resolution needs a change there as well.
constexpr double kPixelsPerPoint = kDpi / 72.0;

// A page rendered by pdftoppm: grey (one byte a pixel) or colour (three).
struct Picture {
    int width = 0, height = 0, channels = 1;
    std::vector<uint8_t> bytes;

    // Takes the same top-left page points that pdftotext reports, so text positions can be looked
    // up in the picture directly. The pointer leads to one grey byte or to three colour bytes and
    // lasts as long as the picture's bytes are left alone. The picture must not be empty.
    const uint8_t* at(double xPoints, double yPoints) const {
        // Positions off the page are pulled to its edge, so sampling near a margin stays inside
        // the buffer.
        const int x = std::clamp(static_cast<int>(xPoints * kPixelsPerPoint), 0, width - 1);
        const int y = std::clamp(static_cast<int>(yPoints * kPixelsPerPoint), 0, height - 1);
        // Rows lie one after another: the point (100, 50) is pixel (200, 100), and in a picture
        // 1000 pixels wide that is byte 100200 in grey or 300600 in colour.
        return &bytes[(static_cast<std::size_t>(y) * width + x) * channels];
    }
};

Picture renderPage(const std::string& pdf, int page, bool colour, const TempDir& dir) {
    const std::string n = std::to_string(page);
    // Page and colour are both part of the name, so several renderings can share one folder
    // without overwriting each other. With -singlefile pdftoppm adds only the extension and no
    // page number.
    const std::string base = dir / ("page-" + n + (colour ? "-colour" : "-grey"));
    runCommand("pdftoppm -r " + std::to_string(kDpi) + (colour ? "" : " -gray") +
               " -singlefile -f " + n + " -l " + n + " '" + pdf + "' '" + base + "'");
    const std::string data = readFile(base + (colour ? ".ppm" : ".pgm"));
    Picture picture;
    std::istringstream header(data);
    std::string magic;
    int maxValue = 0;
    // The header is text: format mark, width, height and greatest value, parted by white space.
    // The pixels after it are raw, so the next byte is taken with get(); another formatted read
    // would also swallow pixels that happen to look like spaces.
    header >> magic >> picture.width >> picture.height >> maxValue;
    header.get();  // the single space before the pixels
    // P6 is the binary colour format with three bytes a pixel; the grey one has a single byte.
    picture.channels = magic == "P6" ? 3 : 1;
    const auto start = static_cast<std::size_t>(header.tellg());
    picture.bytes.assign(data.begin() + static_cast<std::ptrdiff_t>(start), data.end());
    // The byte count must be exactly what the header promises, which catches a picture that was
    // cut short or a header read wrongly.
    EXPECT_EQ(picture.bytes.size(),
              static_cast<std::size_t>(picture.width) * picture.height * picture.channels)
        << "pdftoppm gave no picture of page " << page;
    return picture;
}

// Dark pixels in the square of half-side `reach` points around a point.
int inkAround(const Picture& picture, double x, double y, double reach) {
    int ink = 0;
    // Both ends are included: a reach of 1 samples 5 by 5 points, so the greatest result is 25.
    // The first byte is the grey value, and below 110 of 255 counts as dark.
    for (double dy = -reach; dy <= reach; dy += 0.5) {
        for (double dx = -reach; dx <= reach; dx += 0.5) ink += picture.at(x + dx, y + dy)[0] < 110;
    }
    return ink;
}

// The pixels of a cell's square, for telling letters apart by their look.
std::vector<uint8_t> cellPixels(const Picture& picture, double x, double y, double half) {
    std::vector<uint8_t> pixels;
    // The number of samples depends only on `half`, so cells taken with the same `half` give lists
    // of equal length, as difference() needs.
    for (double dy = -half; dy < half; dy += 0.5) {
        for (double dx = -half; dx < half; dx += 0.5)
            pixels.push_back(picture.at(x + dx, y + dy)[0]);
    }
    return pixels;
}

// Adds up how far each pair of pixels is apart: 0 means the same look, and {0, 255} against {10,
// 250} gives 15. The second list must be at least as long as the first.
long difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    long sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) sum += std::abs(int(a[i]) - int(b[i]));
    return sum;
}

// Grey of any brightness has three equal channels and a spread of 0, so black letters and white
// paper do not count, while (230, 120, 120) with a spread of 110 does. It reads three bytes and so
// needs a picture rendered in colour.
bool isColoured(const uint8_t* rgb) {
    return std::max({rgb[0], rgb[1], rgb[2]}) - std::min({rgb[0], rgb[1], rgb[2]}) > 40;
}

// `t` is how far along the segment the closest point lies, held between 0 and 1 so that beyond an
// end the distance is to that end. For the segment (0,0) to (10,0), the point (5,3) is 3 away and
// (13,4) is 5 away. A segment of no length is treated as a point.
double distanceToSegment(double px, double py, double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1, dy = y2 - y1;
    const double length2 = dx * dx + dy * dy;
    const double t =
        length2 > 0 ? std::clamp(((px - x1) * dx + (py - y1) * dy) / length2, 0.0, 1.0) : 0;
    return std::hypot(px - (x1 + t * dx), py - (y1 + t * dy));
}

class PrintedSheet : public ::testing::Test {
protected:
    // One hard puzzle of a chosen category: page 1 is the puzzle, page 2 its answer key.
    void SetUp() override {
        // One run writes the PDF, the SVG and the JSON, so all three describe the same puzzle. A
        // failed ASSERT in here keeps the test body from running.
        const clitest::RunResult result =
            runTool("--seed 2024 --category 3 --difficulty hard --count 1 --pdf '" + pdf +
                    "' --svg '" + svg + "' --json");
        ASSERT_EQ(result.exitCode, 0) << result.output;
        report = parseJson(result.output);
        ASSERT_EQ(report["puzzles"].size(), 1u) << result.output;
        for (const Json::Value& row : report["puzzles"][0]["rows"]) rows.push_back(row.asString());
        // The tests below count on a grid of 13 by 13: 169 letters and 12 gaps between cell
        // centres each way.
        ASSERT_EQ(rows.size(), 13u);
    }

    // Must stay the first member: the two paths after it are built from it when the fixture is
    // made.
    TempDir dir;
    const std::string pdf = dir / "sheet.pdf";
    const std::string svg = dir / "sheet.svg";
    Json::Value report;
    std::vector<std::string> rows;
};

TEST_F(PrintedSheet, PuzzlePageSetsEveryLetterInItsCellAsTheJsonHasIt) {
    EXPECT_EQ(report["seed"].asUInt(), 2024u);
    // One page for the puzzle and one for its key.
    EXPECT_EQ(report["pages"].asInt(), 2);
    const TextPage text = textOfPage(pdf, 1);
    EXPECT_NEAR(text.width, 595.3, 0.5) << "A4 unless asked otherwise";
    bool titled = false;
    for (const Word& word : text.words) titled = titled || word.text == "Sports";
    EXPECT_TRUE(titled) << "the category is the page's title";

    const FoundGrid grid = gridOnPage(text);
    // 13 times 13 letters. Together with the row comparison this shows that each cell holds one
    // letter and no other lone capital is on the page.
    EXPECT_EQ(grid.letters, 169u);
    EXPECT_EQ(grid.rows, rows);

    // The picture: ink in every cell, none where four cells meet, and each letter looks
    // like the other cells holding the same letter rather than like any other letter.
    ASSERT_EQ(grid.columnX.size(), 13u);
    ASSERT_EQ(grid.rowY.size(), 13u);
    const Picture picture = renderPage(pdf, 1, false, dir);
    // 13 centres have 12 gaps between them. The same pitch is used downwards, so the cells are
    // taken to be square.
    const double pitch = (grid.columnX.back() - grid.columnX.front()) / 12;
    std::map<char, int> letterCount;
    for (const std::string& row : rows) {
        for (char letter : row) ++letterCount[letter];
    }
    std::vector<std::vector<uint8_t>> looks;
    std::vector<char> letters;
    for (int r = 0; r < 13; ++r) {
        for (int c = 0; c < 13; ++c) {
            const double x = grid.columnX[c], y = grid.rowY[r];
            // A half-side of 0.3 of the pitch stays inside the cell, whose own edge is at 0.5, so
            // a neighbour's ink cannot count.
            EXPECT_GT(inkAround(picture, x, y, pitch * 0.3), 0) << "cell " << r << "," << c;
            if (r < 12 && c < 12) {
                EXPECT_EQ(inkAround(picture, x + pitch / 2, y + pitch / 2, pitch * 0.08), 0)
                    << "between cells " << r << "," << c;
            }
            looks.push_back(cellPixels(picture, x, y, pitch * 0.45));
            letters.push_back(rows[r][c]);
        }
    }
    for (std::size_t i = 0; i < looks.size(); ++i) {
        // A letter that occurs once has no twin to resemble; its closest look would always be
        // another letter.
        if (letterCount[letters[i]] < 2) continue;
        // The search must start from another cell than the one examined, since a cell compared
        // with itself differs by 0 and would always win.
        std::size_t closest = i == 0 ? 1 : 0;
        for (std::size_t j = 0; j < looks.size(); ++j) {
            if (j != i && difference(looks[i], looks[j]) < difference(looks[i], looks[closest])) {
                closest = j;
            }
        }
        // The looks were stored row by row, so the index gives the place back: 27 is row 2, column
        // 1.
        EXPECT_EQ(letters[closest], letters[i]) << "cell " << i / 13 << "," << i % 13;
    }
}

TEST_F(PrintedSheet, AnswerKeyDrawsALineOverEveryWordAndNowhereElse) {
    // The centres come from the key page's own text, so its grid may have another size and place
    // than the puzzle page's.
    const FoundGrid grid = gridOnPage(textOfPage(pdf, 2));
    EXPECT_EQ(grid.rows, rows) << "the key shows the same grid";
    ASSERT_EQ(grid.columnX.size(), 13u);
    ASSERT_EQ(grid.rowY.size(), 13u);
    const Picture picture = renderPage(pdf, 2, true, dir);
    const double pitch = (grid.columnX.back() - grid.columnX.front()) / 12;
    // The JSON's row and column index the centres directly, with row 0 at the top. Both must be
    // below 13, the sizes checked just above.
    auto centre = [&](const Json::Value& cell, double& x, double& y) {
        x = grid.columnX[cell["column"].asUInt()];
        y = grid.rowY[cell["row"].asUInt()];
    };
    struct Segment {
        double x1, y1, x2, y2;
    };
    std::vector<Segment> segments;
    const Json::Value& words = report["puzzles"][0]["words"];
    ASSERT_GT(words.size(), 0u);
    for (const Json::Value& word : words) {
        SCOPED_TRACE(word["word"].asString());
        Segment s{};
        centre(word["start"], s.x1, s.y1);
        centre(word["end"], s.x2, s.y2);
        segments.push_back(s);
        // Between two letters of the word the paper is blank but for the line.
        const int length = static_cast<int>(word["word"].asString().size());
        for (int i = 0; i + 1 < length; ++i) {
            // Gives the midpoints between neighbouring letters: a word of 5 has them at 0.125,
            // 0.375, 0.625 and 0.875 of its line. A word of one letter never enters the loop, so
            // nothing is divided by 0.
            const double t = (i + 0.5) / (length - 1);
            EXPECT_TRUE(isColoured(picture.at(s.x1 + t * (s.x2 - s.x1), s.y1 + t * (s.y2 - s.y1))))
                << "between letters " << i << " and " << i + 1;
        }
    }
    // Where four cells meet, far from every word, there is no line.
    int checked = 0;
    for (int r = 0; r < 12; ++r) {
        for (int c = 0; c < 12; ++c) {
            const double x = grid.columnX[c] + pitch / 2, y = grid.rowY[r] + pitch / 2;
            bool nearWord = false;
            for (const Segment& s : segments) {
                // The corners beside a word along a row or column are 0.5 of the pitch from its
                // line and are left out. Those next to a diagonal word's line are about 0.71 away
                // and are checked, so a key line drawn too thick shows up.
                nearWord =
                    nearWord || distanceToSegment(x, y, s.x1, s.y1, s.x2, s.y2) < pitch * 0.6;
            }
            if (nearWord) continue;
            EXPECT_FALSE(isColoured(picture.at(x, y))) << "corner " << r << "," << c;
            ++checked;
        }
    }
    // Without this the loop could pass by skipping almost every corner.
    EXPECT_GT(checked, 10);
}

TEST_F(PrintedSheet, SvgIsValidXmlWithOneTextElementPerCell) {
    const clitest::RunResult valid = runCommand("xmllint --noout '" + svg + "' 2>&1");
    EXPECT_EQ(valid.exitCode, 0) << valid.output;
    struct Case {
        const char* page;
        const char* role;
    };
    for (const Case c : {Case{"page-1", "cell"}, Case{"page-2", "key-cell"}}) {
        SCOPED_TRACE(c.page);
        // Matching by local-name() finds the elements whatever their namespace; a plain //g would
        // miss those in the SVG namespace.
        const std::string path = std::string("//*[local-name()='g'][@id='") + c.page +
                                 "']//*[local-name()='text'][@class='" + c.role + "']";
        EXPECT_EQ(runCommand("xmllint --xpath \"count(" + path + ")\" '" + svg + "'").output,
                  "169\n");
        std::string letters =
            runCommand("xmllint --xpath \"" + path + "/text()\" '" + svg + "'").output;
        // Removes any line breaks xmllint prints between the letters, so only their order in the
        // document counts.
        letters.erase(std::remove_if(letters.begin(), letters.end(), ::isspace), letters.end());
        std::string expected;
        for (const std::string& row : rows) expected += row;
        EXPECT_EQ(letters, expected) << "one letter per element, row by row from the top";
    }
}

// A seed names a set: given again it gives the same puzzles and the same SVG; a run
// without one reports the seed it drew, and that seed makes the same set again.
// A Russian set read back from outside: each puzzle page's letters, as pdftotext finds
// them, are the rows the JSON of the same run gives, all of them Cyrillic, and every
// word of the list (a word of two parts in two) is on the page.
TEST(PrintedSheetLanguage, ARussianSheetHasTheLettersOfItsJson) {
    TempDir dir;
    const std::string pdf = dir / "ru.pdf";
    const clitest::RunResult result = runTool(
        "--language ru --seed 11 --category 8 --difficulty "
        "hard --count 2 --json --pdf '" +
        pdf + "'");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const Json::Value report = parseJson(result.output);
    ASSERT_EQ(report["puzzles"].size(), 2u);
    for (Json::ArrayIndex i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const Json::Value& puzzle = report["puzzles"][i];
        EXPECT_EQ(puzzle["category"].asString(), "\u041a\u043e\u0441\u043c\u043e\u0441");
        std::vector<std::string> rows;
        for (const Json::Value& row : puzzle["rows"]) rows.push_back(row.asString());
        const TextPage text = textOfPage(pdf, static_cast<int>(i) + 1);
        const FoundGrid grid = gridOnPage(text, true);
        EXPECT_EQ(grid.letters, 169u);
        EXPECT_EQ(grid.rows, rows);
        for (const std::string& row : rows) {
            std::u32string codes;
            ASSERT_TRUE(letters::decodeUtf8(row, codes));
            for (char32_t c : codes) EXPECT_TRUE(c >= 0x400 && c <= 0x4FF) << row;
        }
        std::set<std::string> onPage;
        for (const Word& word : text.words) onPage.insert(word.text);
        for (const Json::Value& word : puzzle["words"]) {
            std::istringstream parts(word["word"].asString());
            std::string part;
            while (parts >> part) EXPECT_EQ(onPage.count(part), 1u) << word["word"].asString();
        }
    }
}

// A seed names a set: given again it gives the same puzzles and the same SVG; a run
// without one reports the seed it drew, and that seed makes the same set again.
TEST(PrintedSheetSeed, TheSameSeedMakesTheSameSheet) {
    TempDir dir;
    // The whole seed option is passed in, so an empty string leaves it out and the tool draws its
    // own. Each call needs a new file name, or it would overwrite a sheet still to be compared.
    auto sheet = [&](const std::string& seed, const std::string& name) {
        const clitest::RunResult result =
            runTool(seed + " --count 3 --svg '" + (dir / name) + "' --json --difficulty medium");
        EXPECT_EQ(result.exitCode, 0) << result.output;
        return parseJson(result.output);
    };
    const Json::Value first = sheet("--seed 77", "a.svg");
    const Json::Value again = sheet("--seed 77", "b.svg");
    EXPECT_EQ(first["puzzles"], again["puzzles"]);
    // Compared byte for byte, so the SVG may hold nothing that changes from run to run, such as
    // its own file name.
    EXPECT_EQ(readFile(dir / "a.svg"), readFile(dir / "b.svg"));
    EXPECT_NE(sheet("--seed 78", "c.svg")["puzzles"], first["puzzles"]);

    const Json::Value drawn = sheet("", "d.svg");
    const Json::Value redone = sheet("--seed " + drawn["seed"].asString(), "e.svg");
    EXPECT_EQ(redone["puzzles"], drawn["puzzles"]);
}

TEST(PrintedSheetPaper, PagesHaveThePaperSizeAndFourKeysEach) {
    struct Case {
        const char* paper;
        int count;
        int pages;
        double width, height;
    };
    TempDir dir;
    // Pages are the puzzles plus a key page for every four, rounded up: 5 puzzles need 5 + 2 = 7
    // and 4 need 4 + 1 = 5. Sizes are in points, so letter paper of 8.5 by 11 inches is 612 by
    // 792.
    for (const Case c : {Case{"a4", 5, 7, 595.3, 841.9}, Case{"letter", 4, 5, 612, 792}}) {
        SCOPED_TRACE(c.paper);
        const std::string pdf = dir / (std::string(c.paper) + ".pdf");
        const clitest::RunResult result =
            runTool(std::string("--paper ") + c.paper + " --count " + std::to_string(c.count) +
                    " --pdf '" + pdf + "' --json");
        ASSERT_EQ(result.exitCode, 0) << result.output;
        EXPECT_EQ(parseJson(result.output)["pages"].asInt(), c.pages);
        const std::string info = runCommand("pdfinfo '" + pdf + "'").output;
        // pdfinfo counts the pages independently of the tool's own report. The line break ends the
        // pattern so that 7 does not match 70.
        EXPECT_TRUE(
            std::regex_search(info, std::regex("Pages: +" + std::to_string(c.pages) + "\n")))
            << info;
        const TextPage last = textOfPage(pdf, c.pages);
        EXPECT_NEAR(last.width, c.width, 0.5);
        EXPECT_NEAR(last.height, c.height, 0.5);
    }
}

TEST(PrintedSheetErrors, BadInputIsRefusedWithAReason) {
    TempDir dir;
    // Makes `taken` a folder, so the SVG case below names a path that cannot be opened as a file.
    dir.write("taken/file", "");
    struct Case {
        std::string arguments;
        int exitCode;
        const char* says;
    };
    // Exit code 1 stands for a sheet that cannot be written and 2 for arguments that are refused.
    // 501 and 4294967296 (2 to the power 32) lie one past the greatest accepted values.
    const Case cases[] = {
        {"--pdf '" + (dir / "missing/sheet.pdf") + "'", 1, "cannot write"},
        {"--svg '" + (dir / "taken") + "'", 1, "cannot write"},
        {"--paper a5 --pdf '" + (dir / "s.pdf") + "'", 2, "unknown paper size \"a5\""},
        {"--paper letter", 2, "--paper is for a printed sheet"},
        {"--count 0 --pdf '" + (dir / "s.pdf") + "'", 2, "--count"},
        {"--count 501 --pdf '" + (dir / "s.pdf") + "'", 2, "at most 500 puzzles"},
        {"--seed -1", 2, "--seed wants"},
        {"--seed 4294967296", 2, "--seed wants"},
        {"--seed twelve", 2, "--seed wants"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const clitest::RunResult result = runTool(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
        EXPECT_NE(result.output.find(c.says), std::string::npos) << result.output;
    }
    // Three of the refused cases name this file, so one look after the loop covers them all.
    EXPECT_FALSE(std::ifstream(dir / "s.pdf").good()) << "nothing is written for bad input";
}

}  // namespace
