// wordsearch-grid: prints generated puzzles from the shipped catalogue, or times many
// of them. One puzzle is its grid as the play screen shows it (the top row first, each
// row followed by its y, which counts upward from the bottom as the game's rows do; the
// border as '#') followed by each word's start, end and direction; with --json, N
// puzzles at one difficulty are built from random categories and one JSON object
// reports the words asked for and placed and the median and 99th-percentile
// microseconds per puzzle. With --pdf or --svg the N puzzles become a printable sheet:
// one page each, then the answer keys. Every run draws its puzzles from one seed
// (--seed, or one drawn at random), which the JSON reports, so a set can be made again.
#include <json/json.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "HostOptions.h"
#include "PrintablePuzzle.h"
#include "SheetFonts.h"
#include "SheetLayout.h"
#include "SheetWriters.h"
#include "base/RandomSource.h"
#include "puzzle/CatalogueText.h"
#include "puzzle/GameConfigs.h"
#include "puzzle/Letters.h"
#include "puzzle/wordsearch.h"

namespace {

constexpr long kMostPuzzles = 100000000;
// A sheet of more puzzles than this is refused: it would be thousands of pages.
constexpr long kMostSheetPuzzles = 500;

const char* const kUsage =
    "usage: wordsearch-grid [--assets DIR] [--language CODE] [--difficulty easy|medium|hard] "
    "[--category ID|NAME | --words FILE] [--count N] [--seed N] [--json] [--pdf FILE] "
    "[--svg FILE] [--paper a4|letter] | --list-categories\n"
    "  --language CODE  the catalogue's language: en (default), de, fr, es, it or ru\n"
    "  --category ID|NAME  the category by its id or its name in the language (any case)\n"
    "  --words FILE  your own words, one a line (UTF-8), instead of a category\n"
    "  --list-categories  print the language's categories (id, name, words) and stop\n"
    "  --count N   how many puzzles to build, from 1 to 100000000 (default 1)\n"
    "  --seed N    the puzzles of seed N (0 to 4294967295); the same seed gives the same set\n"
    "  --pdf FILE, --svg FILE  write the puzzles as a printable sheet, one a page, then the\n"
    "              answer keys; at most 500 puzzles; --paper a4 (default) or letter\n"
    "  every option taking a value accepts --name value and --name=value; difficulty names\n"
    "  are read in any case";

struct Options {
    std::string assetsDir = WORDSEARCH_ASSETS_DIR;
    int difficulty = GameConfigs::kGameModeEasy;
    std::string category;  // an id or a name; "": a random category for each puzzle
    std::string language = GameConfigs::kEnglish;
    std::string wordsPath;
    bool listCategories = false;
    long count = 1;
    bool json = false;
    bool seedGiven = false;
    uint32_t seed = 0;
    std::string pdfPath;
    std::string svgPath;
    std::string paper;  // empty: A4
    bool printsSheet() const { return !pdfPath.empty() || !svgPath.empty(); }
    // Found once the catalogue is read: the category's id (0: a random one for each
    // puzzle) and the filler letters.
    int categoryId = 0;
    std::vector<std::string> alphabet;
    std::vector<double> weights;
};

[[noreturn]] void usageError(const std::string& problem) {
    std::fprintf(stderr, "wordsearch-grid: %s\n%s\n", problem.c_str(), kUsage);
    std::exit(2);
}

long parsePositive(const std::string& flag, const std::string& text, long most) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || value <= 0 || value > most) {
        usageError(flag + " wants a whole number from 1 to " + std::to_string(most) + ", not \"" +
                   text + "\"");
    }
    return value;
}

int parseDifficulty(const std::string& text) {
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const char* names[] = {"easy", "medium", "hard"};
    const auto found = std::find(std::begin(names), std::end(names), lower);
    if (found == std::end(names)) usageError("unknown difficulty \"" + text + "\"");
    return static_cast<int>(found - std::begin(names));
}

uint32_t parseSeed(const std::string& text) {
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    if (text.empty() || text[0] == '-' || *end != '\0' || errno != 0 || value > UINT32_MAX) {
        usageError("--seed wants a whole number from 0 to 4294967295, not \"" + text + "\"");
    }
    return static_cast<uint32_t>(value);
}

void checkSheetOptions(const Options& options) {
    if (!options.paper.empty() && !options.printsSheet()) {
        usageError("--paper is for a printed sheet: give --pdf FILE or --svg FILE with it");
    }
    if (!options.paper.empty() && !findPaperSize(options.paper)) {
        usageError("unknown paper size \"" + options.paper + "\" (" + paperSizeNames() + ")");
    }
    if (options.printsSheet() && options.count > kMostSheetPuzzles) {
        usageError("a printed sheet holds at most " + std::to_string(kMostSheetPuzzles) +
                   " puzzles, not " + std::to_string(options.count));
    }
}

// Every option the tool takes, in one table: a flag (no value) or an option with a value,
// which is given as the next argument or after "=".
struct OptionEntry {
    const char* name;
    bool takesValue;
    void (*apply)(Options& options, const std::string& value);
};

const OptionEntry kOptionTable[] = {
    {"--assets", true, [](Options& o, const std::string& v) { o.assetsDir = v; }},
    {"--difficulty", true,
     [](Options& o, const std::string& v) { o.difficulty = parseDifficulty(v); }},
    {"--category", true, [](Options& o, const std::string& v) { o.category = v; }},
    {"--language", true, [](Options& o, const std::string& v) { o.language = v; }},
    {"--words", true, [](Options& o, const std::string& v) { o.wordsPath = v; }},
    {"--list-categories", false, [](Options& o, const std::string&) { o.listCategories = true; }},
    {"--count", true,
     [](Options& o, const std::string& v) { o.count = parsePositive("--count", v, kMostPuzzles); }},
    {"--json", false, [](Options& o, const std::string&) { o.json = true; }},
    {"--seed", true,
     [](Options& o, const std::string& v) {
         o.seed = parseSeed(v);
         o.seedGiven = true;
     }},
    {"--pdf", true, [](Options& o, const std::string& v) { o.pdfPath = v; }},
    {"--svg", true, [](Options& o, const std::string& v) { o.svgPath = v; }},
    {"--paper", true, [](Options& o, const std::string& v) { o.paper = v; }},
};

Options parseOptions(int argc, char** argv) {
    Options options;
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            std::printf("%s\n", kUsage);
            std::exit(0);
        }
        const auto entry = std::find_if(
            std::begin(kOptionTable), std::end(kOptionTable), [&arg](const OptionEntry& e) {
                return e.takesValue ? hostcommon::isOption(arg, e.name) : arg == e.name;
            });
        if (entry == std::end(kOptionTable)) usageError("unknown argument \"" + arg + "\"");
        std::string value, error;
        if (entry->takesValue && !hostcommon::takeValue(args, i, entry->name, value, error)) {
            usageError(error);
        }
        entry->apply(options, value);
    }
    checkSheetOptions(options);
    if (!options.category.empty() && !options.wordsPath.empty()) {
        usageError("--category and --words each say where the words come from: give one");
    }
    return options;
}

// A count of puzzles done, rewritten in place on standard error at most twice a second
// from the 1024th puzzle on, when standard error is a terminal that the puzzles
// themselves are not printed to; a pipe or a file gets none.
class Progress {
public:
    Progress(long total, bool printingToStdout)
        : total_(total),
          shown_(isatty(STDERR_FILENO) == 1 && !(printingToStdout && isatty(STDOUT_FILENO) == 1)) {}
    ~Progress() {
        if (printed_) std::fprintf(stderr, "\r\033[K");
    }
    void done(long count) {
        if (!shown_ || count == 0 || count % 1024 != 0) return;
        const auto now = std::chrono::steady_clock::now();
        if (printed_ && now - last_ < std::chrono::milliseconds(500)) return;
        last_ = now;
        printed_ = true;
        std::fprintf(stderr, "\r%ld of %ld puzzles (%.0f %%)", count, total_,
                     100.0 * count / total_);
    }

private:
    long total_;
    bool shown_;
    bool printed_ = false;
    std::chrono::steady_clock::time_point last_;
};

bool readWhole(const std::string& path, std::string& out) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::stringstream text;
    text << file.rdbuf();
    out = text.str();
    return true;
}

// The English catalogue and, for another language, its word list.
void loadCatalogue(GameConfigs& configs, const std::string& assetsDir,
                   const std::string& language) {
    const std::string path = assetsDir + "/" + GameConfigs::kSubjectsFile;
    std::string text;
    if (!readWhole(path, text)) {
        std::fprintf(stderr, "wordsearch-grid: cannot open %s\n", path.c_str());
        std::exit(1);
    }
    if (!configs.loadSubjectsFromText(text) || configs.getSubjects().empty()) {
        std::fprintf(stderr, "wordsearch-grid: %s holds no categories\n", path.c_str());
        std::exit(1);
    }
    if (language == GameConfigs::kEnglish) return;
    const auto& codes = GameConfigs::languageFileCodes();
    if (std::find(codes.begin(), codes.end(), language) == codes.end()) {
        std::string known = GameConfigs::kEnglish;
        for (const std::string& code : codes) known += ", " + code;
        usageError("unknown language \"" + language + "\" (" + known + ")");
    }
    const std::string listPath = assetsDir + "/" + GameConfigs::kLanguageFolder + language + ".txt";
    if (!readWhole(listPath, text) || !configs.addLanguageFromText(text)) {
        std::fprintf(stderr, "wordsearch-grid: %s is not a word list\n", listPath.c_str());
        std::exit(1);
    }
    configs.setLanguage(language);
}

// The small letter of a capital of the alphabets the catalogue uses (Latin with its
// accents, Greek, Cyrillic); any other character as it is.
char32_t smallLetter(char32_t c) {
    const bool latin = (c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
    const bool greek = c >= 0x391 && c <= 0x3A9 && c != 0x3A2;
    if (latin || greek || (c >= 0x410 && c <= 0x42F)) return c + 0x20;
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    if (c >= 0x100 && c <= 0x17F && c % 2 == 0 && c != 0x130 && c != 0x138) return c + 1;
    return c;
}

// The category an id or a name names in the current language: the name in any case of
// its letters, after composition.
int findCategory(const GameConfigs& configs, const std::string& wanted) {
    char* end = nullptr;
    errno = 0;
    const long id = std::strtol(wanted.c_str(), &end, 10);
    if (!wanted.empty() && *end == '\0' && errno == 0) {
        if (id > 0 && configs.getSubjects().count(static_cast<int>(id)) != 0) {
            return static_cast<int>(id);
        }
        usageError("no category " + wanted + " in the catalogue");
    }
    const auto folded = [](const std::string& text) {
        std::u32string codes;
        if (!letters::decodeUtf8(letters::toNfc(text), codes)) return text;
        for (char32_t& c : codes) c = smallLetter(c);
        return letters::encodeUtf8(codes);
    };
    for (const auto& entry : configs.getSubjects()) {
        if (folded(entry.second.name) == folded(wanted)) return entry.first;
    }
    usageError("no category named \"" + wanted + "\" (--list-categories lists them)");
}

void listCategories(const GameConfigs& configs) {
    for (const auto& entry : configs.getSubjects()) {
        std::printf("%d %s (%zu words)\n", entry.first, entry.second.name.c_str(),
                    entry.second.wordlist.size());
    }
}

// The id the words of --words are kept under: past every catalogue id.
constexpr int kOwnWordsCategory = GameConfigs::kMaxSubjectId + 1;

// Reads --words: one word a line, blank lines skipped. Each word must be one a puzzle can
// hold and fit the difficulty's grid; otherwise the run stops, naming the word.
std::vector<std::string> readOwnWords(const std::string& path, int longest) {
    std::string text;
    if (!readWhole(path, text)) {
        std::fprintf(stderr, "wordsearch-grid: cannot read %s\n", path.c_str());
        std::exit(1);
    }
    std::vector<std::string> lines;
    std::stringstream stream(text);
    std::string line;
    while (std::getline(stream, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        const std::size_t start = line.find_first_not_of(' ');
        if (start != std::string::npos) lines.push_back(line.substr(start));
    }
    std::vector<std::string> skipped;
    const std::vector<std::string> words = playableWords(path, lines, &skipped);
    if (!skipped.empty()) usageError("a word the grid cannot hold: " + skipped.front());
    for (const std::string& word : words) {
        if (static_cast<int>(letters::letterCount(word)) > longest) {
            usageError("\"" + word + "\" has more letters than the grid's " +
                       std::to_string(longest) + " (try a larger --difficulty)");
        }
    }
    if (words.empty()) usageError(path + " holds no words");
    return words;
}

// The filler letters of a puzzle of one's own words: the language's, unless the words
// use letters beyond A-Z while the language is English; then their own letters, each
// as often as the words use it.
void fillerForOwnWords(const std::vector<std::string>& words, const GameConfigs& configs,
                       std::vector<std::string>& alphabet, std::vector<double>& weights) {
    alphabet = configs.getFillerAlphabet();
    weights = configs.getFillerWeights();
    std::vector<std::string> seen;
    std::vector<double> counts;
    bool beyondAtoZ = false;
    for (const std::string& word : words) {
        std::vector<std::string> cells;
        letters::splitLetters(word, cells);
        for (const std::string& cell : cells) {
            beyondAtoZ = beyondAtoZ || cell.size() != 1 || cell[0] < 'A' || cell[0] > 'Z';
            const auto at = std::find(seen.begin(), seen.end(), cell);
            if (at == seen.end()) {
                seen.push_back(cell);
                counts.push_back(1);
            } else {
                counts[static_cast<std::size_t>(at - seen.begin())] += 1;
            }
        }
    }
    if (alphabet.empty() && beyondAtoZ) {
        alphabet = seen;
        weights = counts;
    }
}

struct Puzzle {
    wordsearch generator;
    std::size_t asked = 0;
    std::size_t placed = 0;
};

// Builds one puzzle as the play scene does: the word choice, create() and a read of
// every letter.
void buildPuzzle(GameConfigs& configs, int category, const std::vector<std::string>& alphabet,
                 const std::vector<double>& weights, Puzzle& puzzle, unsigned& letterSum) {
    if (category > 0) {
        configs.setCurrentSubjectId(category);
    } else {
        configs.randomSetCurrentSubjectId();
    }
    std::vector<std::string> words, questions;
    configs.getWordSearchDataInfo(words, questions);
    const GameModeItem mode = configs.getCurrentGameMode();
    puzzle.generator = wordsearch();
    puzzle.generator.setXSize(mode.columns);
    puzzle.generator.setYSize(mode.rows);
    puzzle.generator.setFillerAlphabet(alphabet, weights);
    for (std::size_t i = 0; i < words.size(); ++i) {
        Word word(words[i]);
        word.index = static_cast<int>(i);
        puzzle.generator.words.push_back(word);
    }
    puzzle.generator.create();
    for (int x = 0; x < mode.columns; ++x) {
        for (int y = 0; y < mode.rows; ++y) letterSum += puzzle.generator.Letter(x, y);
    }
    puzzle.asked = words.size();
    puzzle.placed = 0;
    for (const Word& word : puzzle.generator.words) puzzle.placed += word.placed;
}

// The grid in the generator's coordinates, border included (x and y from 0 to size + 1),
// laid out as on screen: y grows upward, so the top row (the border at y = size + 1)
// prints first. Each row ends with its y.
void printGrid(const wordsearch& generator) {
    const int width = generator.XSize();
    const int height = generator.YSize();
    std::printf(
        "top row first, as on screen: y counts up from the bottom, x from the left; "
        "# is the border (x = 0 and %d, y = 0 and %d)\n",
        width + 1, height + 1);
    for (int y = height + 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x <= width + 1; ++x) {
            const bool border = x == 0 || y == 0 || x == width + 1 || y == height + 1;
            const std::string letter = border ? "#" : generator.LetterText(x - 1, y - 1);
            const char32_t code = border ? 0 : generator.Letter(x - 1, y - 1);
            row += border || (code != letters::kNone && code != letters::kBlank) ? letter : ".";
        }
        std::printf("%s %d\n", row.c_str(), y);
    }
}

// The compass direction a word runs in on screen (y grows upward, as printed).
std::string directionName(int direction) {
    if (direction < 0 || direction >= wordsearch::kDirectionCount) return "?";
    const int dx = wordsearch::kDirectionDX[direction];
    const int dy = wordsearch::kDirectionDY[direction];
    std::string name;
    if (dy != 0) name += dy > 0 ? 'N' : 'S';
    if (dx != 0) name += dx > 0 ? 'E' : 'W';
    return name;
}

void printPuzzle(GameConfigs& configs, const Puzzle& puzzle) {
    std::printf("%s, %s, %zu of %zu words placed\n", configs.getCurrentSubject().name.c_str(),
                configs.getCurrentGameMode().name.c_str(), puzzle.placed, puzzle.asked);
    printGrid(puzzle.generator);
    std::printf("word start end direction (x, y as above)\n");
    for (const Word& word : puzzle.generator.words) {
        if (word.placed) {
            std::printf("%s (%d,%d) (%d,%d) %s\n", word.word.c_str(), word.x, word.y, word.endX,
                        word.endY, directionName(word.direction).c_str());
        } else {
            std::printf("%s not placed\n", word.word.c_str());
        }
    }
}

int fail(const std::string& problem) {
    std::fprintf(stderr, "wordsearch-grid: %s\n", problem.c_str());
    return 1;
}

void printJson(const Json::Value& report) {
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    writer["precision"] = 4;  // microseconds to a few significant digits
    std::cout << Json::writeString(writer, report) << "\n";
}

// The tool's one random source: the standard's Mersenne Twister, whose sequence for a
// seed is the same on every machine, so a seed names a puzzle set.
std::mt19937 seededRandom;

uint32_t drawSeeded() {
    return static_cast<uint32_t>(seededRandom());
}

double percentile(std::vector<double>& sorted, double fraction) {
    const std::size_t index =
        std::min(sorted.size() - 1, static_cast<std::size_t>(fraction * sorted.size()));
    return sorted[index];
}

void printStatistics(GameConfigs& configs, const Options& options) {
    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(options.count));
    Json::UInt64 asked = 0, placed = 0, complete = 0;
    unsigned letterSum = 0;
    Puzzle puzzle;
    Progress progress(options.count, false);
    for (long i = 0; i < options.count; ++i) {
        progress.done(i);
        const auto start = std::chrono::steady_clock::now();
        buildPuzzle(configs, options.categoryId, options.alphabet, options.weights, puzzle,
                    letterSum);
        const auto end = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        asked += puzzle.asked;
        placed += puzzle.placed;
        complete += puzzle.placed == puzzle.asked;
    }
    std::sort(micros.begin(), micros.end());
    volatile unsigned keepLetters = letterSum;  // the letters must really be read
    (void)keepLetters;
    Json::Value report;
    report["seed"] = options.seed;
    report["difficulty"] = configs.getCurrentGameMode().name;
    report["puzzles"] = static_cast<Json::Int64>(options.count);
    report["words_asked"] = asked;
    report["words_placed"] = placed;
    report["puzzles_with_every_word"] = complete;
    report["median_us"] = percentile(micros, 0.5);
    report["p99_us"] = percentile(micros, 0.99);
    printJson(report);
}

// Builds the set, lays it out and writes the sheet files; then a line on what was
// written, or with --json the set itself: its seed, paper, pages and every puzzle.
int printSheets(GameConfigs& configs, const Options& options) {
    std::vector<PrintablePuzzle> puzzles;
    unsigned letterSum = 0;
    Puzzle puzzle;
    for (long i = 0; i < options.count; ++i) {
        buildPuzzle(configs, options.categoryId, options.alphabet, options.weights, puzzle,
                    letterSum);
        puzzles.push_back(PrintablePuzzle::fromGenerator(
            puzzle.generator, configs.getCurrentSubject().name, configs.getCurrentGameMode().name));
    }
    const PaperSize& paper = *findPaperSize(options.paper.empty() ? "a4" : options.paper);
    SheetFonts fonts;
    std::string error;
    if (!fonts.load(error)) return fail(error);
    const Sheet sheet = layOutSheet(puzzles, paper, options.seed, fonts);
    if (!options.pdfPath.empty()) {
        std::string pdf;
        if (!renderPdf(sheet, fonts, pdf, error) || !writeSheetFile(options.pdfPath, pdf, error)) {
            return fail(error);
        }
    }
    if (!options.svgPath.empty() &&
        !writeSheetFile(options.svgPath, renderSvg(sheet, fonts), error)) {
        return fail(error);
    }
    if (!options.json) {
        std::printf("%zu puzzles on %zu pages (set %u, %s)\n", puzzles.size(), sheet.pages.size(),
                    options.seed, paper.name);
        return 0;
    }
    Json::Value report;
    report["seed"] = options.seed;
    report["paper"] = paper.name;
    report["pages"] = static_cast<Json::UInt64>(sheet.pages.size());
    if (!options.pdfPath.empty()) report["pdf"] = options.pdfPath;
    if (!options.svgPath.empty()) report["svg"] = options.svgPath;
    Json::Value& list = report["puzzles"] = Json::Value(Json::arrayValue);
    for (const PrintablePuzzle& printed : puzzles) list.append(printed.toJson());
    printJson(report);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options = parseOptions(argc, argv);
    if (!options.seedGiven) options.seed = RandomSource::system();
    GameConfigs& configs = *GameConfigs::getInstance();
    loadCatalogue(configs, options.assetsDir, options.language);
    if (options.listCategories) {
        listCategories(configs);
        return 0;
    }
    while (configs.getCurrentGameModeIndex() != options.difficulty) configs.addGameMode();
    options.alphabet = configs.getFillerAlphabet();
    options.weights = configs.getFillerWeights();
    if (!options.category.empty()) options.categoryId = findCategory(configs, options.category);
    if (!options.wordsPath.empty()) {
        const std::vector<std::string> words =
            readOwnWords(options.wordsPath, configs.getCurrentGameMode().rows);
        fillerForOwnWords(words, configs, options.alphabet, options.weights);
        options.categoryId = kOwnWordsCategory;
        configs.setCurrentSubjectId(kOwnWordsCategory);
        Subject& own = configs.getCurrentSubject();
        own.wordlist = words;
        // The list's title is its file's name, without folder and extension.
        std::string title = options.wordsPath.substr(options.wordsPath.find_last_of('/') + 1);
        if (title.rfind('.') != std::string::npos && title.rfind('.') > 0) {
            title = title.substr(0, title.rfind('.'));
        }
        own.name = title;
    }
    seededRandom.seed(options.seed);
    RandomSource::set(&drawSeeded);

    if (options.printsSheet()) return printSheets(configs, options);
    if (options.json) {
        printStatistics(configs, options);
        return 0;
    }
    unsigned letterSum = 0;
    Puzzle puzzle;
    Progress progress(options.count, true);
    for (long i = 0; i < options.count; ++i) {
        progress.done(i);
        if (i > 0) std::printf("\n");
        buildPuzzle(configs, options.categoryId, options.alphabet, options.weights, puzzle,
                    letterSum);
        printPuzzle(configs, puzzle);
    }
    return 0;
}
