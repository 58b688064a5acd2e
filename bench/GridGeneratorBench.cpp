// Cost of building one puzzle from the shipped catalogue at each difficulty: the word
// choice, create() and reading every letter, as the play scene does, against the
// algorithm the game used before as the baseline (three draws per try over the whole
// grid, each word giving up after xsize × ysize × 8 misses and the list after
// xsize × ysize × words attempts, its random values fetched 256 at a time from
// arc4random). The paired rows build every puzzle's words with both, one after the
// other, and the program prints each difficulty's speed-up. The give-up rows time a
// list of 30 words that cannot fit.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/RandomSource.h"
#include "puzzle/GameConfigs.h"
#include "puzzle/wordsearch.h"

namespace {

// The former production random source: arc4random's stream, 256 values per refill.
uint32_t bufferedArc4random() {
    static thread_local uint32_t values[256];
    // Starting at 256 marks the buffer as used up, so a thread's first call fills it before
    // reading a value.
    static thread_local std::size_t next = 256;
    if (next == 256) {
        arc4random_buf(values, sizeof values);
        next = 0;
    }
    return values[next++];
}

// The former algorithm on the same bordered, column-after-column grid as the generator.
class BaselineGenerator {
public:
    // The grid gets a border one cell wide on every side, so an 8 x 8 puzzle takes 10 x 10 = 100
    // cells.
    BaselineGenerator(int width, int height)
        : xsize_(width), ysize_(height), cells_((width + 2) * (height + 2), 0) {}

    std::vector<Word> words;

    // Callers count from 0 without the border, so letter(0, 0) of an 8 x 8 grid reads cell 1 * 10
    // + 1 = 11. The letters are complete once create() has returned.
    char letter(int x, int y) const { return cells_[index(x + 1, y + 1)]; }

    void create() {
        std::sort(words.begin(), words.end());
        const int count = static_cast<int>(words.size());
        // An 8 x 8 grid with 30 words gets 8 * 8 * 30 = 1920 attempts. An empty list gets none,
        // and the grid is then filled with random letters alone.
        const long attempts = static_cast<long>(xsize_) * ysize_ * count;
        // runAttempt() writes positions and miss counts into the list it is given, so each attempt
        // must start from this untouched copy.
        const std::vector<Word> fresh = words;
        std::vector<Word> working = fresh;
        int best = 0;
        for (long attempt = 0; attempt < attempts; ++attempt) {
            working = fresh;
            const int placed = runAttempt(working);
            // The strict comparison keeps the earliest of equally good attempts. If no attempt
            // places a word, words stays as the sorted input.
            if (placed > best) {
                words = working;
                best = placed;
            }
            // The cells still hold this complete attempt, so only the gaps need filling.
            if (placed == count) {
                addletters();
                return;
            }
        }
        // Here the cells hold the last attempt, which need not be the best one. The grid is wiped
        // and redrawn from the positions kept in words, so that letters and positions agree.
        clear();
        for (const Word& word : words) {
            if (word.placed) write(word);
        }
        addletters();
    }

private:
    // The cast drops the fraction: a draw of 0.99 with n = 8 gives 7. A draw below 1 keeps the
    // result under n, as the direction tables and the grid need.
    static int randomInt(int n) { return static_cast<int>(wordsearch::RAND_DOUBLE() * n); }
    int index(int x, int y) const { return x * (ysize_ + 2) + y; }
    // Turns a direction into one offset in the flat array. With 8 rows, a move of one column right
    // and one row back is 10 - 1 = 9 cells.
    int step(int d) const {
        return wordsearch::kDirectionDX[d] * (ysize_ + 2) + wordsearch::kDirectionDY[d];
    }

    int runAttempt(std::vector<Word>& working) {
        clear();
        const int count = static_cast<int>(working.size());
        int placed = 0;
        // k moves on when the word is placed or gives up, so a miss tries the same word again with
        // a new cell and direction. On an 8 x 8 grid a word may miss 512 times; the 513th miss
        // skips it, and the later words still get their turn.
        for (int k = 0; k < count;) {
            const int x = randomInt(xsize_) + 1;
            const int y = randomInt(ysize_) + 1;
            const int d = randomInt(8);
            Word& word = working[k];
            if (fits(word.word, x, y, d)) {
                word.placed = true;
                word.x = x;
                word.y = y;
                word.direction = d;
                write(word);
                ++k;
                ++placed;
            } else if (++word.tries > xsize_ * ysize_ * 8) {
                ++k;
            }
        }
        return placed;
    }

    // Inside cells become spaces, meaning free, and border cells 0, meaning outside. fits() and
    // addletters() both depend on that difference.
    void clear() {
        for (int x = 0; x < xsize_ + 2; ++x) {
            for (int y = 0; y < ysize_ + 2; ++y) {
                const bool inside = x >= 1 && x <= xsize_ && y >= 1 && y <= ysize_;
                cells_[index(x, y)] = inside ? ' ' : 0;
            }
        }
    }

    // Words may cross where their letters agree. The walk ends at the first border cell, which
    // keeps it inside the array without a bounds check, provided that x and y start within the
    // grid.
    bool fits(const std::string& text, int x, int y, int d) const {
        const char* cell = cells_.data() + index(x, y);
        for (char c : text) {
            if (*cell == 0 || (*cell != c && *cell != ' ')) return false;
            cell += step(d);
        }
        return true;
    }

    // Checks nothing itself: the word's position must already have passed fits() on a grid with
    // the same words placed before it.
    void write(const Word& word) {
        char* cell = cells_.data() + index(word.x, word.y);
        for (char c : word.word) {
            *cell = c;
            cell += step(word.direction);
        }
    }

    void addletters() {
        for (int x = 1; x <= xsize_; ++x) {
            for (int y = 1; y <= ysize_; ++y) {
                char& cell = cells_[index(x, y)];
                // Replacing just the spaces leaves the placed words as they are.
                if (cell == ' ') cell = static_cast<char>('A' + randomInt(26));
            }
        }
    }

    int xsize_, ysize_;
    std::vector<char> cells_;
};

// Loads the shipped catalogue once and sets the difficulty.
GameConfigs& catalogueAt(int modeIndex) {
    // The catalogue object is shared by all the rows, so one load serves every later call; a
    // failed load ends the program.
    static bool loaded = false;
    GameConfigs& configs = *GameConfigs::getInstance();
    if (!loaded) {
        std::ifstream file(std::string(WORDSEARCH_ASSETS_DIR) + "/common/subjects.json");
        std::stringstream text;
        text << file.rdbuf();
        if (!configs.loadSubjectsFromText(text.str()) || configs.getSubjects().empty()) {
            std::fprintf(stderr, "cannot read the catalogue under %s\n", WORDSEARCH_ASSETS_DIR);
            std::exit(1);
        }
        loaded = true;
    }
    while (configs.getCurrentGameModeIndex() != modeIndex) configs.addGameMode();
    return configs;
}

// What a build hands back: the number of words on the grid, and the sum of all letters, which
// makes the reading of each cell count as used work.
struct PuzzleOutcome {
    std::size_t placed = 0;
    unsigned letterSum = 0;
};

PuzzleOutcome buildWithGenerator(const std::vector<std::string>& texts, int columns, int rows) {
    wordsearch generator;
    generator.setXSize(columns);
    generator.setYSize(rows);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        generator.words.emplace_back(texts[i]);
        generator.words.back().index = static_cast<int>(i);
    }
    generator.create();
    PuzzleOutcome outcome;
    for (int x = 0; x < columns; ++x) {
        for (int y = 0; y < rows; ++y) outcome.letterSum += generator.Letter(x, y);
    }
    for (const Word& word : generator.words) outcome.placed += word.placed;
    return outcome;
}

PuzzleOutcome buildWithBaseline(const std::vector<std::string>& texts, int columns, int rows) {
    // Declared before create() draws its first value and alive until the build returns. Its setup
    // falls within the measured time.
    ScopedRandomSource random(&bufferedArc4random);
    BaselineGenerator generator(columns, rows);
    for (const std::string& text : texts) generator.words.emplace_back(text);
    generator.create();
    PuzzleOutcome outcome;
    for (int x = 0; x < columns; ++x) {
        for (int y = 0; y < rows; ++y) outcome.letterSum += generator.letter(x, y);
    }
    for (const Word& word : generator.words) outcome.placed += word.placed;
    return outcome;
}

using Builder = PuzzleOutcome (*)(const std::vector<std::string>&, int, int);

// The time covers the whole build: making the word list, placing the words, reading the letters
// and freeing the generator. The result goes out through outcome.
double microsToBuild(Builder build, const std::vector<std::string>& texts, int columns, int rows,
                     PuzzleOutcome& outcome) {
    const auto start = std::chrono::steady_clock::now();
    outcome = build(texts, columns, rows);
    const auto end = std::chrono::steady_clock::now();
    // Comes after the second clock reading, so keeping the sum alive adds nothing to the measured
    // time.
    benchmark::DoNotOptimize(outcome.letterSum);
    return std::chrono::duration<double, std::micro>(end - start).count();
}

// Per difficulty: the summed build times of the paired rows, baseline and generator.
std::map<std::string, std::pair<double, double>> pairedTotals;

// Each iteration draws one category's words and builds them with the baseline and the
// generator, in alternating order so neither always runs on a warm cache.
void BM_PairedPuzzles(benchmark::State& state) {
    GameConfigs& configs = catalogueAt(static_cast<int>(state.range(0)));
    const GameModeItem mode = configs.getCurrentGameMode();
    std::vector<std::string> texts, questions;
    double baseline = 0, generator = 0, asked = 0, placedBaseline = 0, placedGenerator = 0;
    bool baselineFirst = true;
    // The row's own time covers the word choice and both builds together; the separate costs are
    // in the counters.
    for (auto _ : state) {
        configs.randomSetCurrentSubjectId();
        configs.getWordSearchDataInfo(texts, questions);
        PuzzleOutcome before, after;
        if (baselineFirst) {
            baseline += microsToBuild(&buildWithBaseline, texts, mode.columns, mode.rows, before);
            generator += microsToBuild(&buildWithGenerator, texts, mode.columns, mode.rows, after);
        } else {
            generator += microsToBuild(&buildWithGenerator, texts, mode.columns, mode.rows, after);
            baseline += microsToBuild(&buildWithBaseline, texts, mode.columns, mode.rows, before);
        }
        baselineFirst = !baselineFirst;
        asked += texts.size();
        placedBaseline += before.placed;
        placedGenerator += after.placed;
    }
    const double puzzles = static_cast<double>(state.iterations());
    state.counters["baseline_us"] = baseline / puzzles;
    state.counters["generator_us"] = generator / puzzles;
    // A ratio of sums, so slow puzzles weigh more. Builds of 900 and 100 us against 300 and 100 us
    // give 1000 / 400 = 2.5, where the mean of the two ratios would be 2.
    state.counters["speedup"] = generator > 0 ? baseline / generator : 0;
    state.counters["words_asked"] = asked / puzzles;
    state.counters["placed_base"] = placedBaseline / puzzles;
    state.counters["placed_gen"] = placedGenerator / puzzles;
    const std::string name = GameConfigs::gameModeAt(static_cast<int>(state.range(0))).name;
    state.SetLabel(name);
    // The library may call this function several times while it settles the iteration count, so
    // the totals add up over every call, trial runs included. A new name starts from zero.
    auto& totals = pairedTotals[name];
    totals.first += baseline;
    totals.second += generator;
}

// Thirty distinct words that no 8 × 8 or 13 × 13 grid can hold together.
const std::vector<std::string>& unfittableList() {
    // PORCUPINE and CROCODILE have 9 letters, more than any line of an 8 x 8 grid holds, so the
    // baseline has to run all its attempts there. On 13 x 13 the list's 208 letters exceed the 169
    // cells.
    static const std::vector<std::string> texts = {
        "ELEPHANT", "GIRAFFE",  "KANGAROO", "ZEBRA",    "LION",      "MONKEY",
        "PANDA",    "HEDGEHOG", "OTTER",    "BADGER",   "CHEETAH",   "RACCOON",
        "SQUIRREL", "BUFFALO",  "GAZELLE",  "LEOPARD",  "PORCUPINE", "WALRUS",
        "DOLPHIN",  "PENGUIN",  "OSTRICH",  "FLAMINGO", "JAGUAR",    "MEERKAT",
        "ANTELOPE", "GORILLA",  "HAMSTER",  "TORTOISE", "CROCODILE", "VULTURE"};
    return texts;
}

// Both builders get the same fixed list on a square grid, and the counter shows the mean number of
// words each managed to place.
void runUnfittable(benchmark::State& state, Builder build) {
    const int side = static_cast<int>(state.range(0));
    double placed = 0;
    for (auto _ : state) {
        const PuzzleOutcome outcome = build(unfittableList(), side, side);
        benchmark::DoNotOptimize(outcome.letterSum);
        placed += outcome.placed;
    }
    state.counters["words_placed"] = placed / static_cast<double>(state.iterations());
}

void BM_UnfittableList(benchmark::State& state) {
    runUnfittable(state, &buildWithGenerator);
}
void BM_BaselineUnfittableList(benchmark::State& state) {
    runUnfittable(state, &buildWithBaseline);
}

// The arguments 0, 1 and 2 are the difficulty indexes passed to catalogueAt().
BENCHMARK(BM_PairedPuzzles)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnfittableList)->Arg(8)->Arg(13)->Unit(benchmark::kMillisecond);
// The baseline takes seconds per list: one run of the small grid is enough to compare.
BENCHMARK(BM_BaselineUnfittableList)->Arg(8)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    // Filled by the paired rows alone, so a run whose filter leaves them out prints no speed-up
    // lines. The lines come in order of difficulty name.
    for (const auto& [name, totals] : pairedTotals) {
        if (totals.second <= 0) continue;
        const double speedUp = totals.first / totals.second;
        std::printf("%s: baseline / generator = %.2fx (target at least 2.00x: %s)\n", name.c_str(),
                    speedUp, speedUp >= 2.0 ? "met" : "NOT met");
    }
    benchmark::Shutdown();
    // A missed target shows in the printed line but does not change the exit status.
    return 0;
}
