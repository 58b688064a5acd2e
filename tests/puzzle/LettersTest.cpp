// The letters of the grids: UTF-8 decoding, canonical composition, what makes one
// letter (a base with its marks), which words can be played and the cell codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "puzzle/Letters.h"

namespace {

using letters::splitLetters;

TEST(LettersTest, CompositionJoinsEachBaseWithItsMarksWhateverTheirOrder) {
    struct Case {
        const char* what;
        const char* text;
        const char* composed;
    };
    const Case cases[] = {
        {"German umlaut", "BA\u0308R", "B\u00C4R"},
        {"French acute and grave", "e\u0301le\u0300ve", "\u00E9l\u00E8ve"},
        {"Cyrillic short i and yo", "\u0419\u0306\u0415\u0308", "\u0419\u0306\u0401"},
        {"Cyrillic short i from its base", "\u0418\u0306", "\u0419"},
        {"Greek with tonos", "\u03B1\u0301", "\u03AC"},
        {"Greek oxia becomes tonos", "\u1F71", "\u03AC"},
        {"two marks in either order", "a\u0302\u0323", "\u1EAD"},
        {"two marks in canonical order", "a\u0323\u0302", "\u1EAD"},
        {"a mark that composes with nothing stays", "\u0415\u0301", "\u0415\u0301"},
        {"sharp s is its own letter", "STRAU\u00DF", "STRAU\u00DF"},
        {"ASCII passes", "CAT", "CAT"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(letters::toNfc(std::string(c.text)), c.composed) << c.what;
    }
}

TEST(LettersTest, AWordSplitsIntoTheLettersACellHolds) {
    struct Case {
        const char* what;
        const char* word;
        std::vector<std::string> cells;
    };
    const Case cases[] = {
        {"ASCII", "CAT", {"C", "A", "T"}},
        {"German", "L\u00D6WE", {"L", "\u00D6", "W", "E"}},
        {"decomposed accents", "E\u0301TE\u0301", {"\u00C9", "T", "\u00C9"}},
        {"Russian", "\u041A\u041E\u0422", {"\u041A", "\u041E", "\u0422"}},
        {"a base with a mark no code point composes",
         "\u0415\u0301\u0416",
         {"\u0415\u0301", "\u0416"}},
        {"spaces take no cell", "ICE CREAM", {"I", "C", "E", "C", "R", "E", "A", "M"}},
        {"hyphens and apostrophes neither", "A-B'C", {"A", "B", "C"}},
    };
    std::vector<std::string> cells;
    for (const Case& c : cases) {
        ASSERT_TRUE(splitLetters(c.word, cells)) << c.what;
        EXPECT_EQ(cells, c.cells) << c.what;
        EXPECT_EQ(letters::letterCount(c.word), c.cells.size()) << c.what;
    }
}

TEST(LettersTest, TextThatIsNotLettersIsRefused) {
    const char* const refused[] = {
        "",                  // no letter
        "A1",                // a digit
        " A",                // a leading separator
        "A-",                // a trailing one
        "A--B",              // two in a row
        "\u0301A",           // a mark with no base
        "A \u0301",          // a mark after a separator
        "\xC3",              // a truncated sequence
        "\xC0\xAF",          // an overlong one
        "\xED\xA0\x80",      // a surrogate
        "\xF4\x90\x80\x80",  // past U+10FFFF
        "\xFF",              // no lead byte at all
        "A\tB",              // a control
        "\u732B",            // a script the grids do not draw
    };
    std::vector<std::string> cells;
    for (const char* text : refused) {
        EXPECT_FALSE(splitLetters(text, cells)) << text;
        EXPECT_FALSE(letters::isPlayableWord(text)) << text;
    }
}

TEST(LettersTest, CodesOfASCIIAreTheirBytesAndEveryLetterComesBack) {
    std::u32string codes;
    ASSERT_TRUE(letters::codesOf("Cat", codes));
    EXPECT_EQ(codes, U"Cat");
    ASSERT_TRUE(letters::codesOf("\u0415\u0301\u0416\u0401", codes));
    ASSERT_EQ(codes.size(), 3u);
    EXPECT_GE(codes[0], letters::kFirstClusterCode) << "two code points, one cell";
    EXPECT_EQ(codes[1], U'\u0416');
    EXPECT_EQ(letters::codeOf("\u0415\u0301"), codes[0]) << "the same letter, the same code";
    EXPECT_NE(letters::codeOf("\u0410\u0301"), codes[0]);
    EXPECT_EQ(letters::textOfCodes(codes), "\u0415\u0301\u0416\u0401");
    EXPECT_EQ(letters::textOf(letters::kNone), "");
}

TEST(LettersTest, TheGridFormDropsSeparatorsAndComposes) {
    EXPECT_EQ(letters::gridForm("ICE CREAM"), "ICECREAM");
    EXPECT_EQ(letters::gridForm("E\u0301T\u00C9"), "\u00C9T\u00C9");
    EXPECT_EQ(letters::gridForm("JACK-IN-THE-BOX"), "JACKINTHEBOX");
}

}  // namespace
