// The other languages' word lists (puzzle/CatalogueText.h) and the letters under them,
// on any bytes: multi-byte and malformed UTF-8, marks without a base, separators in odd
// places. The list is read, applied as a language and each of its first categories is
// dealt and hidden in a grid filled from its alphabet. Checked: what the reader keeps
// is playable, the alphabet is single letters with usable weights, every cell of a grid
// is a letter of a word or of the alphabet, and the letter functions agree with each
// other on the raw input.
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "puzzle/CatalogueText.h"
#include "puzzle/GameConfigs.h"
#include "puzzle/Letters.h"
#include "puzzle/wordsearch.h"

namespace {

constexpr int kCategoriesTried = 2;

// The letter functions on one text: UTF-8 round trips, composition is settled after one
// pass, and a playable word's letters are its grid form.
void checkLetters(const std::string& text) {
    std::u32string decoded;
    if (letters::decodeUtf8(text, decoded)) {
        FUZZ_CHECK(letters::encodeUtf8(decoded) == text);
        const std::string composed = letters::toNfc(text);
        FUZZ_CHECK(letters::toNfc(composed) == composed);
    }
    std::vector<std::string> cells;
    if (!letters::splitLetters(text, cells)) return;
    std::string joined;
    for (const std::string& cell : cells) {
        FUZZ_CHECK(!cell.empty());
        joined += cell;
    }
    FUZZ_CHECK(joined == letters::gridForm(text));
    FUZZ_CHECK(letters::letterCount(text) == cells.size());
    std::u32string codes;
    FUZZ_CHECK(letters::codesOf(text, codes) && codes.size() == cells.size());
    FUZZ_CHECK(letters::textOfCodes(codes) == joined);
}

void hideCategory(GameConfigs& configs, int32_t id, const std::set<std::string>& alphabet) {
    configs.setCurrentSubjectId(id);
    std::vector<std::string> words, questions;
    configs.getWordSearchDataInfo(words, questions);
    const GameModeItem mode = configs.getCurrentGameMode();
    wordsearch generator;
    generator.setXSize(mode.columns);
    generator.setYSize(mode.rows);
    generator.setFillerAlphabet(configs.getFillerAlphabet(), configs.getFillerWeights());
    std::set<std::string> wordLetters;
    for (std::size_t i = 0; i < words.size(); ++i) {
        FUZZ_CHECK(static_cast<int>(letters::letterCount(words[i])) <= mode.rows);
        std::vector<std::string> cells;
        FUZZ_CHECK(letters::splitLetters(words[i], cells));
        wordLetters.insert(cells.begin(), cells.end());
        Word word(words[i]);
        word.index = static_cast<int32_t>(i);
        generator.words.push_back(word);
    }
    generator.create();
    for (int x = 0; x < mode.columns; ++x) {
        for (int y = 0; y < mode.rows; ++y) {
            const std::string letter = generator.LetterText(x, y);
            const bool filler = alphabet.empty()
                                    ? letter.size() == 1 && letter[0] >= 'A' && letter[0] <= 'Z'
                                    : alphabet.count(letter) != 0;
            FUZZ_CHECK(filler || wordLetters.count(letter) != 0);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    checkLetters(text);
    LanguageCatalogue catalogue;
    std::vector<std::string> problems;
    if (!parseCatalogueText(text, catalogue, &problems)) return 0;
    FUZZ_CHECK(!catalogue.code.empty());
    FUZZ_CHECK(catalogue.alphabet.size() == catalogue.weights.size());
    std::set<std::string> alphabet;
    for (std::size_t i = 0; i < catalogue.alphabet.size(); ++i) {
        std::vector<std::string> cells;
        FUZZ_CHECK(letters::splitLetters(catalogue.alphabet[i], cells) && cells.size() == 1);
        FUZZ_CHECK(std::isfinite(catalogue.weights[i]) && catalogue.weights[i] >= 0);
        if (catalogue.weights[i] > 0) alphabet.insert(catalogue.alphabet[i]);
    }
    for (const auto& entry : catalogue.subjects) {
        FUZZ_CHECK(entry.first >= 0 && entry.first <= GameConfigs::kMaxSubjectId);
        std::set<std::string> seen;
        for (const std::string& word : entry.second.wordlist) {
            FUZZ_CHECK(letters::isPlayableWord(word));
            FUZZ_CHECK(seen.insert(letters::gridForm(word)).second);
            checkLetters(word);
        }
    }

    GameConfigs& configs = *GameConfigs::getInstance();
    configs.reset();
    if (!configs.addLanguageFromText(text)) return 0;  // English's code is refused
    configs.setLanguage(catalogue.code);
    int tried = 0;
    for (const auto& entry : catalogue.subjects) {
        if (tried++ == kCategoriesTried) break;
        hideCategory(configs, entry.first, alphabet);
    }
    return 0;
}
