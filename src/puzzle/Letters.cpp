// UTF-8, canonical composition and the letter codes of the grids. The Unicode facts come
// from LetterTables.h (written by tools/make_letter_tables.py), searched by binary
// search; letters of several code points get their codes from one table shared by the
// process, which only ever grows by the distinct letters the words bring.
#include "puzzle/Letters.h"

#include "puzzle/LetterTables.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <mutex>
#include <unordered_map>

namespace letters {
namespace {

using namespace tables;

// Cuts UTF-8 words into the letters of grid cells and turns each letter into one char32_t code and
// back. A word is decoded, brought to canonical composition and split so that a combining mark
// stays with the letter before it. A letter of one code point is its own code; a longer one gets
// the next number from a table shared under a mutex. Those numbers depend on the order in which
// letters first appear, so they hold only within the running process, and anything stored should
// keep the text.
constexpr char32_t kMaxCodePoint = 0x10FFFF;

const MarkClass* markOf(char32_t c) {
    const auto* end = std::end(kMarkClasses);
    // The search needs kMarkClasses sorted by code point. It stops at the first entry not below c,
    // which may be the end or a different mark, hence both tests on return.
    const auto* found = std::lower_bound(
        std::begin(kMarkClasses), end, c,
        [](const MarkClass& entry, char32_t value) { return entry.codePoint < value; });
    return found != end && found->codePoint == c ? found : nullptr;
}

int combiningClass(char32_t c) {
    const MarkClass* mark = markOf(c);
    // A character without an entry gives 0, the class of a starter. That can't be told from an
    // entry whose own class is 0, so isCombiningMark asks for the entry instead.
    return mark ? mark->combiningClass : 0;
}

const Decomposition* decompositionOf(char32_t c) {
    const auto* end = std::end(kDecompositions);
    const auto* found = std::lower_bound(
        std::begin(kDecompositions), end, c,
        [](const Decomposition& entry, char32_t value) { return entry.composite < value; });
    return found != end && found->composite == c ? found : nullptr;
}

// Gives 0 when the two don't combine. The table has to be sorted by first and then by second, the
// order the comparison uses.
char32_t composePair(char32_t first, char32_t second) {
    const auto* end = std::end(kCompositions);
    const auto* found =
        std::lower_bound(std::begin(kCompositions), end, Composition{first, second, 0},
                         [](const Composition& a, const Composition& b) {
                             return a.first != b.first ? a.first < b.first : a.second < b.second;
                         });
    return found != end && found->first == first && found->second == second ? found->composite : 0;
}

void decomposeInto(char32_t c, std::u32string& out) {
    const Decomposition* entry = decompositionOf(c);
    if (!entry) {
        out.push_back(c);
        return;
    }
    // The first part may decompose further, so this goes on until nothing splits: U+01D5 gives
    // U+00DC and U+0304, and U+00DC gives U and U+0308. A second part of 0 means the character
    // maps to a single other one.
    decomposeInto(entry->first, out);
    if (entry->second) decomposeInto(entry->second, out);
}

// Marks of a run between two starters in ascending combining class, equal classes
// keeping their order.
void orderMarks(std::u32string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (combiningClass(text[i]) == 0) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && combiningClass(text[end]) != 0) ++end;
        // The sort must be stable, because the order of marks of equal class carries meaning. For
        // s, U+0307 (class 230), U+0323 (class 220), the two marks change places.
        std::stable_sort(
            text.begin() + static_cast<std::ptrdiff_t>(i),
            text.begin() + static_cast<std::ptrdiff_t>(end),
            [](char32_t a, char32_t b) { return combiningClass(a) < combiningClass(b); });
        i = end;
    }
}

// Canonical composition: each mark joins the last starter unless a character between
// them has class 0 or a class at least its own.
std::u32string compose(const std::u32string& text) {
    std::u32string out;
    out.reserve(text.size());
    // Index in out of the last starter; npos until one has been seen, so marks at the very
    // beginning are copied as they are.
    std::size_t starter = std::u32string::npos;
    int lastClass = 0;
    for (char32_t c : text) {
        const int cls = combiningClass(c);
        if (starter != std::u32string::npos) {
            const bool adjacent = out.size() == starter + 1;
            // Right after the starter nothing can block, and without the adjacent test the
            // starter's own class 0 would. For a, U+0323, U+0302 the first mark joins into U+1EA1,
            // the second is then adjacent again and joins into U+1EAD. Had a mark of class 230
            // been kept in between, another of class 230 would be blocked.
            const bool blocked = !adjacent && (lastClass == 0 || lastClass >= cls);
            if (!blocked) {
                if (const char32_t composite = composePair(out[starter], c)) {
                    out[starter] = composite;
                    // A character that joined is not appended and leaves lastClass alone, so the
                    // next one is measured against the last character actually kept.
                    continue;
                }
            }
        }
        if (cls == 0) starter = out.size();
        lastClass = cls;
        out.push_back(c);
    }
    return out;
}

// One UTF-8 sequence from `i`; false (i unchanged) when it is not well formed.
bool decodeOne(const std::string& text, std::size_t& i, char32_t& out) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    int length = 0;
    char32_t value = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        out = lead;
        ++i;
        // ASCII takes one byte. Of the rest, 0x80 to 0xBF are continuation bytes, 0xC0 and 0xC1
        // could only begin overlong forms, and bytes above 0xF4 would pass the last code point;
        // none of them may lead.
        return true;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, least = 0x10000;
    } else {
        return false;
    }
    // This has to come before the loop, which reads the following bytes without a bounds check.
    if (i + static_cast<std::size_t>(length) > text.size()) return false;
    for (int k = 1; k < length; ++k) {
        const unsigned char next = byte(i + static_cast<std::size_t>(k));
        if ((next & 0xC0) != 0x80) return false;
        // Each continuation byte adds six bits: C3 A9 starts with 3 and becomes (3 << 6) | 0x29 =
        // 0xE9.
        value = (value << 6) | (next & 0x3F);
    }
    // A value below least was written with too many bytes, as in E0 80 AF, which gives 0x2F.
    // Surrogates and values above the last code point are refused as well.
    if (value < least || value > kMaxCodePoint || (value >= 0xD800 && value <= 0xDFFF)) {
        return false;
    }
    out = value;
    i += static_cast<std::size_t>(length);
    return true;
}

// The texts of the letters of more than one code point, by code - kFirstClusterCode.
struct ClusterTable {
    // Guards both members, which must change together: texts leads from a code to its letter,
    // codes from the letter back to the code.
    std::mutex mutex;
    std::vector<std::string> texts;
    std::unordered_map<std::string, char32_t> codes;
};

ClusterTable& clusters() {
    // Made on first use and not freed, so it can still be used while other static objects are
    // being destroyed.
    static ClusterTable* table = new ClusterTable();
    return *table;
}

}  // namespace

bool decodeUtf8(const std::string& text, std::u32string& out) {
    out.clear();
    out.reserve(text.size());
    std::size_t i = 0;
    char32_t c = 0;
    while (i < text.size()) {
        // What was decoded before the bad sequence stays in out, so out is of use only when the
        // result is true.
        if (!decodeOne(text, i, c)) return false;
        out.push_back(c);
    }
    return true;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        // U+20AC gives E2 82 AC: the top four bits go into the lead byte, then six bits into each
        // following byte.
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string encodeUtf8(const std::u32string& codePoints) {
    std::string out;
    out.reserve(codePoints.size());
    for (char32_t c : codePoints) appendUtf8(out, c);
    return out;
}

std::u32string toNfc(const std::u32string& codePoints) {
    // ASCII is its own normal form; most words never leave it.
    if (std::all_of(codePoints.begin(), codePoints.end(), [](char32_t c) { return c < 0x80; })) {
        return codePoints;
    }
    std::u32string decomposed;
    decomposed.reserve(codePoints.size() * 2);
    // The three steps depend on their order: marks hidden inside composed characters must be out
    // before sorting, and compose relies on sorted marks to tell what is blocked.
    for (char32_t c : codePoints) decomposeInto(c, decomposed);
    orderMarks(decomposed);
    return compose(decomposed);
}

std::string toNfc(const std::string& text) {
    std::u32string codePoints;
    // Malformed text comes back unchanged and without a sign of it, so a caller that must know has
    // to decode it itself.
    if (!decodeUtf8(text, codePoints)) return text;
    return encodeUtf8(toNfc(codePoints));
}

bool isLetter(char32_t c) {
    const auto* end = std::end(kLetterRanges);
    // Finds the first range that starts after c. Only the range before it can hold c, provided the
    // ranges are sorted and don't overlap; at the very first range there is none before.
    const auto* found = std::upper_bound(
        std::begin(kLetterRanges), end, c,
        [](char32_t value, const CodeRange& range) { return value < range.first; });
    return found != std::begin(kLetterRanges) && c <= std::prev(found)->last;
}

bool isCombiningMark(char32_t c) {
    return markOf(c) != nullptr;
}

bool isWordSeparator(char32_t c) {
    // The space, hyphen and apostrophe are also spelt out in letterCount's ASCII loop, so the two
    // lists must be changed together.
    return c == U' ' || c == U'-' || c == U'\'' || c == 0x2010 || c == 0x2011 || c == 0x2019 ||
           c == 0x00A0;
}

bool splitLetters(const std::string& word, std::vector<std::string>& out) {
    out.clear();
    std::u32string codePoints;
    if (!decodeUtf8(word, codePoints)) return false;
    // Composing first makes e followed by U+0301 the one letter U+00E9, so both spellings of a
    // word give the same parts.
    codePoints = toNfc(codePoints);
    bool afterSeparator = false;
    for (char32_t c : codePoints) {
        if (isLetter(c)) {
            out.emplace_back();
            appendUtf8(out.back(), c);
            afterSeparator = false;
        } else if (isCombiningMark(c) && !out.empty() && !afterSeparator) {
            // A mark that found no composite stays with its letter, and the two share one cell.
            // After a separator or at the start there is no letter to carry it, and the word is
            // refused.
            appendUtf8(out.back(), c);
        } else if (isWordSeparator(c) && !out.empty() && !afterSeparator) {
            // A separator needs a letter on both sides: "ICE-CREAM" gives eight letters, while
            // "-ICE", "ICE-" and "ICE--CREAM" are refused.
            afterSeparator = true;
        } else {
            return false;
        }
    }
    return !out.empty() && !afterSeparator;
}

bool isPlayableWord(const std::string& word) {
    std::vector<std::string> parts;
    return splitLetters(word, parts);
}

// Counts without composing or checking the word. A digit counts as a letter here, though
// isPlayableWord would refuse the word.
std::size_t letterCount(const std::string& word) {
    std::size_t count = 0;
    std::size_t i = 0;
    // ASCII first, in one tight loop: nearly every word is ASCII all through.
    for (; i < word.size(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(word[i]);
        if (byte >= 0x80) break;
        count += byte != ' ' && byte != '-' && byte != '\'';
    }
    char32_t c = 0;
    while (i < word.size()) {
        const unsigned char byte = static_cast<unsigned char>(word[i]);
        if (byte < 0x80) {
            count += !isWordSeparator(byte);
            ++i;
            continue;
        }
        // A byte that can't be decoded counts as one letter. Stepping over it is needed because
        // decodeOne leaves i unchanged on failure, and the loop would not end.
        if (!decodeOne(word, i, c)) {
            ++i;
            ++count;
            continue;
        }
        if (!isCombiningMark(c) && !isWordSeparator(c)) ++count;
    }
    return count;
}

std::string gridForm(const std::string& word) {
    std::u32string codePoints;
    if (!decodeUtf8(word, codePoints)) return word;
    std::string out;
    for (char32_t c : toNfc(codePoints)) {
        // Only separators are dropped, so "ICE-CREAM" becomes "ICECREAM"; other characters stay,
        // letters or not.
        if (!isWordSeparator(c)) appendUtf8(out, c);
    }
    return out;
}

char32_t codeOf(const std::string& letter) {
    if (letter.size() == 1) return static_cast<unsigned char>(letter[0]);
    std::size_t i = 0;
    char32_t c = 0;
    // The sequence must fill the whole text, or a letter with a mark behind it would lose the
    // mark. The letter should already be composed: e with a separate U+0301 would get a table code
    // and not match U+00E9.
    if (!letter.empty() && decodeOne(letter, i, c) && i == letter.size()) return c;
    ClusterTable& table = clusters();
    std::lock_guard<std::mutex> lock(table.mutex);
    const auto known = table.codes.find(letter);
    if (known != table.codes.end()) return known->second;
    // The next code follows from the size of the table, so entries must not be removed or
    // reordered: codes already handed out are positions in it.
    const char32_t code = kFirstClusterCode + static_cast<char32_t>(table.texts.size());
    table.texts.push_back(letter);
    table.codes.emplace(letter, code);
    return code;
}

std::string textOf(char32_t code) {
    if (code == kNone) return std::string();
    if (code <= kMaxCodePoint) {
        std::string out;
        appendUtf8(out, code);
        return out;
    }
    ClusterTable& table = clusters();
    std::lock_guard<std::mutex> lock(table.mutex);
    const std::size_t index = code - kFirstClusterCode;
    // A code not handed out yet gives "" and doesn't read past the table.
    return index < table.texts.size() ? table.texts[index] : std::string();
}

bool codesOf(const std::string& word, std::u32string& out) {
    out.clear();
    // ASCII letters are their own codes: the common case needs no table.
    if (std::all_of(word.begin(), word.end(), [](char c) {
            const unsigned char u = static_cast<unsigned char>(c);
            // Setting bit 0x20 folds capitals onto small letters for the test only; the codes keep
            // their case. Bytes from 0x80 up stay above 'z' and fail.
            return (u | 0x20) >= 'a' && (u | 0x20) <= 'z';
        })) {
        // all_of is true for an empty word, so it has to be refused here.
        if (word.empty()) return false;
        out.assign(word.begin(), word.end());
        return true;
    }
    std::vector<std::string> parts;
    if (!splitLetters(word, parts)) return false;
    out.reserve(parts.size());
    for (const std::string& part : parts) out.push_back(codeOf(part));
    return true;
}

// Gives back the letters but not the separators, which codesOf left out: "ICE-CREAM" returns as
// "ICECREAM".
std::string textOfCodes(const std::u32string& codes) {
    std::string out;
    for (char32_t code : codes) out += textOf(code);
    return out;
}

}  // namespace letters
