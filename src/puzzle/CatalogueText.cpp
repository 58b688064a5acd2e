// Reading the compact word lists: lines, their three kinds, and the checks that keep
// only words a grid can hold.
#include "puzzle/CatalogueText.h"

#include <cerrno>
#include <cstdlib>
#include <set>

#include "puzzle/Letters.h"

namespace {

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return std::string();
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Empty parts are kept, and a closing separator yields one more: "a," gives "a" and "", because
// start then equals the size and the loop runs again. Empty text gives one empty part.
std::vector<std::string> splitOn(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find(separator, start);
        const std::size_t stop = end == std::string::npos ? text.size() : end;
        parts.push_back(text.substr(start, stop - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

bool startsWith(const std::string& text, const char* prefix, std::string& rest) {
    const std::string head(prefix);
    if (text.compare(0, head.size(), head) != 0) return false;
    rest = trimmed(text.substr(head.size()));
    return true;
}

// "A 471 B 163 ...": pairs of one letter and a weight of 0 or more.
void readAlphabet(const std::string& entries, LanguageCatalogue& out,
                  std::vector<std::string>* problems) {
    std::vector<std::string> tokens;
    for (const std::string& token : splitOn(entries, ' ')) {
        if (!token.empty()) tokens.push_back(token);
    }
    std::vector<std::string> cells;
    // Steps by pairs whether or not one was good, so a missing weight shifts what follows: "A B
    // 163" reads as A with weight B, then 163 with no weight, and both are noted.
    for (std::size_t i = 0; i < tokens.size(); i += 2) {
        const std::string& letter = tokens[i];
        char* end = nullptr;
        errno = 0;
        const double weight = i + 1 < tokens.size() ? std::strtod(tokens[i + 1].c_str(), &end) : -1;
        // The end test refuses "12x", errno a number out of double's range, the lower bound also
        // NaN, and the upper bound infinity. A last letter without a weight leaves end null and is
        // refused too.
        const bool weightRead = i + 1 < tokens.size() && end && *end == '\0' && errno == 0 &&
                                weight >= 0 && weight < 1e12;
        // The single cell must equal the token's NFC form, so a token from which splitLetters
        // drops or alters something is refused even when one letter remains.
        if (!weightRead || !letters::splitLetters(letter, cells) || cells.size() != 1 ||
            cells[0] != letters::toNfc(letter)) {
            if (problems)
                problems->push_back("alphabet entry \"" + letter +
                                    "\" is not a letter and a weight");
            continue;
        }
        out.alphabet.push_back(cells[0]);
        out.weights.push_back(weight);
    }
}

// "<id> <name>: word, word, ...".
bool readCategory(const std::string& line, int32_t& id, Subject& subject,
                  std::vector<std::string>* problems) {
    const std::size_t space = line.find(' ');
    const std::size_t colon = line.find(':');
    // The id must end before the first colon: "Tiere: BÄR" has its colon first and is refused.
    if (space == std::string::npos || colon == std::string::npos || colon < space) return false;
    const std::string idText = line.substr(0, space);
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(idText.c_str(), &end, 10);
    // The end test refuses "12a" and errno an overflowing number; the range is checked on the
    // long, before it is narrowed to int32_t.
    if (idText.empty() || *end != '\0' || errno != 0 || value < 0 ||
        value > GameConfigs::kMaxSubjectId) {
        return false;
    }
    id = static_cast<int32_t>(value);
    subject.name = trimmed(line.substr(space + 1, colon - space - 1));
    // The last refusal comes ahead of playableWords, so a refused line adds no word notes and
    // parseCatalogueText notes it once.
    if (subject.name.empty()) return false;
    std::vector<std::string> words;
    for (const std::string& word : splitOn(line.substr(colon + 1), ',')) {
        const std::string entry = trimmed(word);
        // Blanks are dropped here without a note, so a closing comma is not reported as a skipped
        // word.
        if (!entry.empty()) words.push_back(entry);
    }
    subject.wordlist = playableWords(subject.name, words, problems);
    return true;
}

}  // namespace

std::vector<std::string> playableWords(const std::string& category,
                                       const std::vector<std::string>& words,
                                       std::vector<std::string>* skipped) {
    std::vector<std::string> kept;
    std::set<std::string> seen;  // grid forms
    for (const std::string& word : words) {
        // The tests run in this order so that only a playable word enters seen; a later word with
        // the same grid form is left out even when it is spelled differently.
        const char* reason = nullptr;
        if (word.empty()) {
            reason = "blank";
        } else if (!letters::isPlayableWord(word)) {
            reason = "not only letters";
        } else if (!seen.insert(letters::gridForm(word)).second) {
            reason = "listed twice";
        }
        if (reason) {
            if (skipped) skipped->push_back(category + ": \"" + word + "\" (" + reason + ")");
            continue;
        }
        kept.push_back(word);
    }
    return kept;
}

bool parseCatalogueText(const std::string& text, LanguageCatalogue& out,
                        std::vector<std::string>* problems) {
    out = LanguageCatalogue();
    std::u32string decoded;
    // Decoded only to check the whole text; the lines are split from the bytes, which works
    // because no byte of a multi-byte UTF-8 letter equals an ASCII separator.
    if (!letters::decodeUtf8(text, decoded)) return false;
    std::string rest;
    for (const std::string& raw : splitOn(text, '\n')) {
        const std::string line = trimmed(raw);
        if (line.empty() || line[0] == '#') continue;
        if (startsWith(line, "language:", rest)) {
            const std::size_t space = rest.find(' ');
            out.code = rest.substr(0, space);
            out.name = space == std::string::npos ? out.code : trimmed(rest.substr(space + 1));
            continue;
        }
        if (startsWith(line, "alphabet:", rest)) {
            readAlphabet(rest, out, problems);
            continue;
        }
        int32_t id = 0;
        Subject subject;
        if (!readCategory(line, id, subject, problems)) {
            if (problems) problems->push_back("line not read: " + line.substr(0, 60));
            continue;
        }
        // A later line with the same id replaces the earlier subject whole.
        out.subjects[id] = std::move(subject);
    }
    // Tested at the end, so the language line may stand anywhere in the text.
    return !out.code.empty();
}
