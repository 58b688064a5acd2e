// Grids in other alphabets, through the generator, the answer check and the kept form:
// German, French and Russian lists and one written with decomposed accents. Every word
// is placed and found whichever way it is read, no filler letter comes from outside the
// language's alphabet, and the kept puzzle comes back as it was. Then every form of word
// the catalogue accepts is kept and restored.
#include <gtest/gtest.h>
#include <json/json.h>

#include <set>
#include <string>
#include <vector>

#include "ScriptedRandom.h"
#include "puzzle/Board.h"
#include "puzzle/GameConfigs.h"
#include "puzzle/KeptPuzzle.h"
#include "puzzle/Letters.h"
#include "puzzle/wordsearch.h"

namespace {

// The alphabet serves two checks at once: it is the filler the generator draws from and the set
// each cell must belong to, so it has to hold the letters of the words too. A letter is a string,
// not a char, because outside ASCII it takes several bytes. For the decomposed list it holds the
// composed letters, so E followed by U+0301 has to reach the grid as the single letter U+00C9.
struct Language {
    const char* name;
    std::vector<std::string> words;  // twelve, as a hard puzzle asks
    std::vector<std::string> alphabet;
};

// Gives A to Z followed by the extras, so the four German ones make 30 letters. An extra must not
// repeat a plain letter, or the filler would weigh it twice and the half-alphabet count would be
// off.
std::vector<std::string> latinWith(std::vector<std::string> extra) {
    std::vector<std::string> alphabet;
    for (char c = 'A'; c <= 'Z'; ++c) alphabet.emplace_back(1, c);
    alphabet.insert(alphabet.end(), extra.begin(), extra.end());
    return alphabet;
}

// Lets two texts be compared letter by letter instead of byte by byte, which matters where the
// grid's spelling of an accent differs in bytes from the word's.
std::vector<std::string> splitAll(const std::string& text) {
    std::vector<std::string> cells;
    letters::splitLetters(text, cells);
    return cells;
}

const std::vector<Language>& languages() {
    // Built on the first call and kept until the program ends, so the reference handed out stays
    // valid for each test.
    static const std::vector<Language> all = {
        {"German",
         {"B\u00C4R", "L\u00D6WE", "STRAU\u00DF", "K\u00C4FER", "M\u00D6WE", "B\u00DCFFEL", "FUCHS",
          "H\u00C4HNCHEN", "EICHH\u00D6RNCHEN", "GR\u00D6\u00DFE", "T\u00dcR", "\u00DCBER"},
         latinWith({"\u00C4", "\u00D6", "\u00DC", "\u00DF"})},
        {"French",
         {"\u00C9L\u00C9PHANT", "CH\u00C8VRE", "F\u00C9E", "GAR\u00C7ON", "H\u00D4TEL", "NO\u00CBL",
          "MA\u00CFS", "P\u00C2TE", "FOR\u00CAT", "\u00C9T\u00C9", "C\u0152UR", "TORTUE"},
         latinWith({"\u00C0", "\u00C2", "\u00C7", "\u00C8", "\u00C9", "\u00CA", "\u00CB", "\u00CE",
                    "\u00CF", "\u00D4", "\u00D9", "\u00DB", "\u0152"})},
        {"Russian",
         {"\u041A\u041E\u0422", "\u041B\u0418\u0421\u0410",
          "\u041C\u0415\u0414\u0412\u0415\u0414\u042C", "\u0401\u0416", "\u0417\u0410\u042F\u0426",
          "\u0412\u041E\u041B\u041A", "\u0421\u041E\u0412\u0410", "\u0429\u0423\u041A\u0410",
          "\u0425\u041E\u0420\u042C", "\u0419\u041E\u0413\u0423\u0420\u0422", "\u042D\u041C\u0423",
          "\u0422\u042E\u041B\u0415\u041D\u042C"},
         {"\u0410", "\u0411", "\u0412", "\u0413", "\u0414", "\u0415", "\u0401", "\u0416", "\u0417",
          "\u0418", "\u0419", "\u041A", "\u041B", "\u041C", "\u041D", "\u041E", "\u041F", "\u0420",
          "\u0421", "\u0422", "\u0423", "\u0424", "\u0425", "\u0426", "\u0427", "\u0428", "\u0429",
          "\u042A", "\u042B", "\u042C", "\u042D", "\u042E", "\u042F"}},
        {"decomposed accents",
         {"E\u0301TE\u0301", "CHE\u0300VRE", "NOE\u0308L", "FORE\u0302T", "GARC\u0327ON",
          "HO\u0302TEL", "BA\u0308R", "MO\u0308WE", "U\u0308BER", "PA\u0302TE", "A\u0300",
          "O\u0302TE\u0301"},
         latinWith({"\u00C0", "\u00C2", "\u00C4", "\u00C7", "\u00C8", "\u00C9", "\u00CA", "\u00CB",
                    "\u00D4", "\u00D6", "\u00DC"})},
    };
    return all;
}

// A 13 × 13 puzzle of the language's words and filler, from a fixed random sequence.
void generate(const Language& language, wordsearch& generator) {
    generator.setXSize(13);
    generator.setYSize(13);
    // One equal weight per letter; the two vectors must have the same length.
    generator.setFillerAlphabet(language.alphabet,
                                std::vector<double>(language.alphabet.size(), 1.0));
    for (std::size_t i = 0; i < language.words.size(); ++i) {
        Word word(language.words[i]);
        // The index is the word's place in the language's list. Later checks go by it and not by
        // the order of generator.words: answerFor is compared with it, and keptFrom files each
        // entry under it.
        word.index = static_cast<int32_t>(i);
        generator.words.push_back(word);
    }
    // A fatal assertion leaves only this helper, which must return void for it; the calling test
    // carries on with whatever was placed.
    ASSERT_TRUE(generator.create()) << "every word placed";
}

// Grid takes the row first, so x and y change places: x 3, y 5 in the generator is Grid(4, 2), row
// 4 and column 2. LetterText needs no such shift, as it is read from 0.
Grid cellOf(int x, int y) {
    return Grid(y - 1, x - 1);  // the generator counts from 1 inside its border
}

TEST(UnicodeGridTest, EveryWordIsPlacedAndFoundEitherWayRound) {
    for (const Language& language : languages()) {
        SCOPED_TRACE(language.name);
        // Nothing names this object again; it acts by being alive while the generator draws, so it
        // must come before generate. A new one for each language starts the sequence afresh.
        ScriptedRandom random;
        wordsearch generator;
        generate(language, generator);
        const Board board = Board::fromGenerator(generator, language.words);
        for (const Word& word : generator.words) {
            ASSERT_TRUE(word.placed) << word.word;
            const Grid first = cellOf(word.x, word.y), last = cellOf(word.endX, word.endY);
            EXPECT_EQ(board.answerFor(first, last), word.index) << word.word;
            EXPECT_EQ(board.answerFor(last, first), word.index) << word.word << " backwards";
            // Both sides are split, so a decomposed word matches the composed letters on the
            // board.
            EXPECT_EQ(splitAll(board.lettersBetween(first, last)), splitAll(word.word));
        }
    }
}

TEST(UnicodeGridTest, NoFillerLetterComesFromOutsideTheAlphabet) {
    for (const Language& language : languages()) {
        SCOPED_TRACE(language.name);
        ScriptedRandom random;
        wordsearch generator;
        generate(language, generator);
        const std::set<std::string> alphabet(language.alphabet.begin(), language.alphabet.end());
        std::set<std::string> seen;
        // Visits all 169 cells, those of the words as well as the filler.
        for (int x = 0; x < 13; ++x) {
            for (int y = 0; y < 13; ++y) {
                const std::string letter = generator.LetterText(x, y);
                EXPECT_EQ(alphabet.count(letter), 1u)
                    << "\"" << letter << "\" at " << x << "," << y;
                seen.insert(letter);
            }
        }
        // Guards against filler that passes the check above by repeating a few letters. For
        // Russian, 33 / 2 is 16, so at least 17 different letters must appear.
        EXPECT_GT(seen.size(), language.alphabet.size() / 2) << "the filler draws the alphabet";
    }
}

// Copies a generator's result into the form that is saved. Each word's index must lie within the
// given list, since it picks the entry to fill.
KeptPuzzle keptFrom(const wordsearch& generator, const std::vector<std::string>& words,
                    int difficulty) {
    KeptPuzzle kept;
    kept.subjectId = 7;
    kept.difficulty = difficulty;
    // y grows upwards, so counting down puts the top row first: in a 13-row grid y 12 becomes
    // rowsTopFirst[0].
    for (int y = generator.YSize() - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < generator.XSize(); ++x) row += generator.LetterText(x, y);
        kept.rowsTopFirst.push_back(row);
    }
    // Sized before the loop because entries are written by index, in whatever order the generator
    // holds its words.
    kept.words.resize(words.size());
    for (const Word& word : generator.words) {
        KeptPuzzle::Word& entry = kept.words[static_cast<std::size_t>(word.index)];
        entry.text = word.word;
        entry.placed = word.placed;
        entry.start = cellOf(word.x, word.y);
        entry.end = cellOf(word.endX, word.endY);
    }
    return kept;
}

TEST(UnicodeGridTest, TheKeptPuzzleComesBackAsItWas) {
    for (const Language& language : languages()) {
        SCOPED_TRACE(language.name);
        ScriptedRandom random;
        wordsearch generator;
        generate(language, generator);
        KeptPuzzle kept = keptFrom(generator, language.words, GameConfigs::kGameModeHard);
        // The first word found, its line drawn from its last letter to its first.
        kept.found.push_back({0, kept.words[0].end, kept.words[0].start, {0.5f, 0.5f, 0.5f, 1}});
        KeptPuzzle restored;
        std::string why;
        ASSERT_TRUE(KeptPuzzle::fromText(kept.toText(), restored, why)) << why;
        EXPECT_EQ(restored.rowsTopFirst, kept.rowsTopFirst);
        // Fatal, as the loop below indexes both lists by the same i.
        ASSERT_EQ(restored.words.size(), kept.words.size());
        for (std::size_t i = 0; i < kept.words.size(); ++i) {
            EXPECT_EQ(restored.words[i].text, kept.words[i].text);
            EXPECT_EQ(restored.words[i].start, kept.words[i].start);
        }
        // The key must be the subjectId that keptFrom writes, 7, for the puzzle to find its word
        // list.
        std::map<int32_t, Subject> catalogue;
        catalogue[7].wordlist = language.words;
        EXPECT_TRUE(restored.fitsCatalogue(catalogue, why)) << why;
        // The restored rows make the same board: every word is still found.
        std::vector<std::string> rowsBottomFirst(restored.rowsTopFirst.rbegin(),
                                                 restored.rowsTopFirst.rend());
        // Board takes its rows bottom first, the reverse of the kept order; left unturned, the
        // kept cells would point at the wrong rows.
        const Board board(rowsBottomFirst, language.words);
        for (const KeptPuzzle::Word& word : restored.words) {
            EXPECT_GE(board.answerFor(word.end, word.start), 0) << word.text;
        }
    }
}

// Every form of word the catalogue deals is kept and restored; a form it refuses the
// kept form refuses too.
TEST(UnicodeGridTest, EveryWordTheCatalogueDealsIsKeptAndRestored) {
    // One flag states what is expected of both sides: dealt is whether the catalogue takes the
    // word and also whether the kept text reads back.
    struct Case {
        const char* what;
        std::string word;
        bool dealt;
    };
    // The last entry ends in 0xC3, which opens a two-byte UTF-8 sequence that never gets its
    // second byte.
    const Case cases[] = {
        {"capitals", "CAT", true},
        {"small letters", "cat", true},
        {"mixed case", "CaT", true},
        {"German", "STRAU\u00DF", true},
        {"French", "\u00C9T\u00C9", true},
        {"Spanish", "NI\u00D1O", true},
        {"Italian", "CITT\u00C0", true},
        {"Russian", "\u0401\u0416", true},
        {"Russian in small letters", "\u0451\u0436", true},
        {"Greek", "\u0393\u0391\u0386\u03A4\u0391", true},
        {"decomposed accents", "E\u0301TE\u0301", true},
        {"a mark no code point composes", "\u0415\u0301\u0416", true},
        {"a space", "ICE CREAM", true},
        {"a hyphen", "T-REX", true},
        {"an apostrophe", "L'ILE", true},
        {"a digit", "R2D2", false},
        {"broken UTF-8", "CA\xC3", false},
    };
    const std::vector<std::string> others = {"ANT", "BEE", "COD", "DOE", "ELK", "FLY"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Json::Value catalogue;
        Json::Value& category = catalogue["Things"];
        category["subjectid"] = 7;
        category["wordlist"].append(c.word);
        for (const std::string& other : others) category["wordlist"].append(other);
        GameConfigs* configs = GameConfigs::getInstance();
        // GameConfigs is one shared instance, so subjects loaded for the previous case must go
        // first. Refused forms leave the loop body before the reset at its end.
        configs->reset();
        ASSERT_TRUE(configs->loadSubjectsFromText(Json::FastWriter().write(catalogue)));
        const std::vector<std::string>& dealt = configs->getSubjects().at(7).wordlist;
        // A word that is taken makes seven entries and stands first, spelled exactly as given, so
        // "cat" must not turn into "CAT". With a refused word the comparison is false, yet loading
        // must still succeed and subject 7 must still exist. The size is tested first, which keeps
        // dealt[0] from being read on an empty list.
        ASSERT_EQ(dealt.size() == others.size() + 1 && dealt[0] == c.word, c.dealt);

        ScriptedRandom random;
        wordsearch generator;
        generator.setXSize(9);
        generator.setYSize(9);
        // ANT and BEE are in the catalogue above as well, which the fitsCatalogue check at the end
        // relies on.
        std::vector<std::string> words = {c.word, "ANT", "BEE"};
        for (std::size_t i = 0; i < words.size(); ++i) {
            Word word(words[i]);
            word.index = static_cast<int32_t>(i);
            generator.words.push_back(word);
        }
        // The result is not asserted here; keptFrom records for each word whether it was placed.
        generator.create();
        const KeptPuzzle kept = keptFrom(generator, words, GameConfigs::kGameModeEasy);
        KeptPuzzle restored;
        std::string why;
        const bool read = KeptPuzzle::fromText(kept.toText(), restored, why);
        EXPECT_EQ(read, c.dealt) << why;
        // After a refusal there is no restored puzzle to compare.
        if (!read) continue;
        // The text must return byte for byte, so decomposed accents stay decomposed even though
        // the grid is compared separately, by its rows.
        EXPECT_EQ(restored.words[0].text, c.word);
        EXPECT_EQ(restored.rowsTopFirst, kept.rowsTopFirst);
        EXPECT_TRUE(restored.fitsCatalogue(configs->getSubjects(), why)) << why;
        configs->reset();
    }
}

}  // namespace
