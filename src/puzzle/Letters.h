// The letters of the puzzle grids. A cell holds one letter as a player sees it: one
// Unicode code point after canonical composition (NFC), or a base letter with the
// combining marks that follow it when no single code point composes them. Words are
// UTF-8 text; the letters of the scripts the game draws (Latin, Greek, Cyrillic) are
// recognised, and composition covers them. Spaces, hyphens and apostrophes inside a
// word are shown in the word list but take no cell.
//
// Every letter has a 32-bit code that the grids compare: its code point when it is
// one, otherwise a number above the Unicode range that stands for its text for the
// life of the process. So ASCII words give the same codes as their bytes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace letters {

// The code of a cell that holds no letter yet, and of one outside every grid.
constexpr char32_t kBlank = U' ';
constexpr char32_t kNone = 0;
// Codes at and above this stand for letters of more than one code point.
constexpr char32_t kFirstClusterCode = 0x110000;

// UTF-8. decodeUtf8 is false for text that is not well formed (a truncated or overlong
// sequence, a surrogate, a value past U+10FFFF); `out` then holds what came before.
bool decodeUtf8(const std::string& text, std::u32string& out);
void appendUtf8(std::string& out, char32_t codePoint);
std::string encodeUtf8(const std::u32string& codePoints);

// Canonical composition of the scripts above; other code points pass unchanged.
std::u32string toNfc(const std::u32string& codePoints);
// The NFC form of UTF-8 text; text that is not UTF-8 comes back as it is.
std::string toNfc(const std::string& text);

bool isLetter(char32_t codePoint);
bool isCombiningMark(char32_t codePoint);
// A space, hyphen or apostrophe: written inside a word, never in a cell.
bool isWordSeparator(char32_t codePoint);

// The word's letters, in order, each its own UTF-8 text in NFC, separators left out.
// False when the text is not UTF-8 or holds anything but letters, their marks and
// separators between letters (a word with no letter, a leading mark or separator, or a
// trailing separator is refused too).
bool splitLetters(const std::string& word, std::vector<std::string>& out);
// Whether a word could be dealt in a puzzle: splitLetters accepts it.
bool isPlayableWord(const std::string& word);
// How many cells the word takes; counts code points that are neither marks nor
// separators, so it needs no composition (any text, even not UTF-8, gets a count).
std::size_t letterCount(const std::string& word);
// The word as the grid spells it: NFC, separators dropped. Two words with the same grid
// form cannot both be asked for in one puzzle.
std::string gridForm(const std::string& word);

// Codes. codeOf takes one letter's text (as splitLetters gives it); textOf gives it back.
// codesOf gives the cell codes of a word, false as splitLetters is.
char32_t codeOf(const std::string& letter);
std::string textOf(char32_t code);
bool codesOf(const std::string& word, std::u32string& out);
// The text of a run of codes, one letter after another.
std::string textOfCodes(const std::u32string& codes);

}  // namespace letters
