// Cost of building one puzzle from the shipped catalogue at each difficulty: the word
// choice, create() and reading every letter, as the play scene does. Two baselines run
// beside it: a plain transcription of the same algorithm (one array per column, the
// whole word list copied for every attempt) and the generator drawing each random value
// straight from arc4random. Each puzzle is timed on its own, so the median and the
// 99th percentile per puzzle are reported as counters.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "puzzle/GameConfigs.h"
#include "puzzle/RandomSource.h"
#include "puzzle/wordsearch.h"

namespace {

// The algorithm written down plainly: separately allocated columns, the list of words
// copied whole for each attempt, the same draws in the same order and the same limits.
class ReferenceGenerator {
public:
    ReferenceGenerator(int width, int height) : xsize(width), ysize(height) {
        columns.resize(xsize + 2);
        for (auto& column : columns) column.assign(ysize + 2, 0);
    }

    std::vector<Word> words;

    char letter(int x, int y) const { return columns[x + 1][y + 1]; }

    void create() {
        std::sort(words.begin(), words.end());
        const int count = static_cast<int>(words.size());
        const long attempts = static_cast<long>(xsize) * ysize * count;
        const std::vector<Word> backup = words;
        std::vector<Word> working = backup;
        int best = 0;
        for (long attempt = 0; attempt < attempts; ++attempt) {
            clear();
            int placed = 0;
            for (int k = 0; k < count;) {
                const int x = randomInt(xsize) + 1;
                const int y = randomInt(ysize) + 1;
                const int direction = randomInt(8);
                if (placeword(working[k], x, y, direction)) {
                    placeingrid(working[k]);
                    ++k;
                    ++placed;
                } else if (++working[k].tries > xsize * ysize * 8) {
                    ++k;
                }
            }
            if (placed > best) {
                words = working;
                best = placed;
            }
            if (placed == count) {
                addletters();
                return;
            }
            working = backup;
        }
        clear();
        for (Word& word : words) {
            if (word.placed) placeingrid(word);
        }
        addletters();
    }

private:
    static int randomInt(int n) { return static_cast<int>(wordsearch::RAND_DOUBLE() * n); }

    void clear() {
        for (int x = 0; x < xsize + 2; ++x) {
            for (int y = 0; y < ysize + 2; ++y) {
                const bool inside = x >= 1 && x <= xsize && y >= 1 && y <= ysize;
                columns[x][y] = inside ? ' ' : 0;
            }
        }
    }

    bool placeword(Word& word, int x, int y, int direction) {
        int cx = x, cy = y;
        for (char c : word.word) {
            const char cell = columns[cx][cy];
            if (cell == 0 || (cell != c && cell != ' ')) return false;
            cx += wordsearch::kDirectionDX[direction];
            cy += wordsearch::kDirectionDY[direction];
        }
        word.placed = true;
        word.x = x;
        word.y = y;
        word.direction = direction;
        return true;
    }

    void placeingrid(Word& word) {
        int cx = word.x, cy = word.y;
        for (std::size_t i = 0; i < word.word.size(); ++i) {
            columns[cx][cy] = word.word[i];
            word.endX = cx;
            word.endY = cy;
            cx += wordsearch::kDirectionDX[word.direction];
            cy += wordsearch::kDirectionDY[word.direction];
        }
    }

    void addletters() {
        for (int x = 1; x <= xsize; ++x) {
            for (int y = 1; y <= ysize; ++y) {
                if (columns[x][y] == ' ') columns[x][y] = static_cast<char>('A' + randomInt(26));
            }
        }
    }

    int xsize, ysize;
    std::vector<std::vector<char>> columns;
};

uint32_t unbufferedArc4random() {
    return arc4random();
}

// A cheap pseudo-random source, to time the generator's own work without the cost of
// the system's random stream. Restarted for every benchmark, so the generator and the
// reference, which draw in the same order, build exactly the same puzzles.
uint32_t xorshiftState = 0;
uint32_t xorshiftRandom() {
    uint32_t& state = xorshiftState;
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// Loads the shipped catalogue once and sets the difficulty.
GameConfigs& catalogueAt(int modeIndex) {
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

struct PuzzleOutcome {
    std::size_t asked = 0;
    std::size_t placed = 0;
    unsigned letterSum = 0;
};

template <class Generator>
PuzzleOutcome buildPuzzle(GameConfigs& configs, std::vector<std::string>& words,
                          std::vector<std::string>& questions) {
    configs.randomSetCurrentSubjectId();
    configs.getWordSearchDataInfo(words, questions);
    const GameModeItem mode = configs.getCurrentGameMode();
    PuzzleOutcome outcome;
    outcome.asked = words.size();
    if constexpr (std::is_same_v<Generator, wordsearch>) {
        wordsearch generator;
        generator.setXSize(mode.columns);
        generator.setYSize(mode.rows);
        for (std::size_t i = 0; i < words.size(); ++i) {
            generator.words.emplace_back(words[i]);
            generator.words.back().index = static_cast<int>(i);
        }
        generator.create();
        for (int x = 0; x < mode.columns; ++x) {
            for (int y = 0; y < mode.rows; ++y) outcome.letterSum += generator.Letter(x, y);
        }
        for (const Word& word : generator.words) outcome.placed += word.placed;
    } else {
        Generator generator(mode.columns, mode.rows);
        for (std::size_t i = 0; i < words.size(); ++i) generator.words.emplace_back(words[i]);
        generator.create();
        for (int x = 0; x < mode.columns; ++x) {
            for (int y = 0; y < mode.rows; ++y) outcome.letterSum += generator.letter(x, y);
        }
        for (const Word& word : generator.words) outcome.placed += word.placed;
    }
    return outcome;
}

template <class Generator>
void runPuzzles(benchmark::State& state, RandomSource::Function source) {
    ScopedRandomSource random(source);
    xorshiftState = 2463534242u;
    GameConfigs& configs = catalogueAt(static_cast<int>(state.range(0)));
    std::vector<std::string> words, questions;
    std::vector<double> micros;
    micros.reserve(1 << 16);
    double asked = 0, placed = 0, complete = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const PuzzleOutcome outcome = buildPuzzle<Generator>(configs, words, questions);
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(outcome.letterSum);
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        asked += outcome.asked;
        placed += outcome.placed;
        complete += outcome.placed == outcome.asked;
    }
    std::sort(micros.begin(), micros.end());
    const auto percentile = [&](double p) {
        return micros.empty() ? 0.0
                              : micros[std::min(micros.size() - 1,
                                                static_cast<std::size_t>(p * micros.size()))];
    };
    const double puzzles = static_cast<double>(state.iterations());
    state.counters["median_us"] = percentile(0.5);
    state.counters["p99_us"] = percentile(0.99);
    state.counters["words_asked"] = asked / puzzles;
    state.counters["words_placed"] = placed / puzzles;
    state.counters["all_placed"] = complete / puzzles;
    state.SetLabel(GameConfigs::gameModeAt(static_cast<int>(state.range(0))).name);
}

void BM_Puzzle(benchmark::State& state) {
    runPuzzles<wordsearch>(state, nullptr);
}
void BM_ReferencePuzzle(benchmark::State& state) {
    runPuzzles<ReferenceGenerator>(state, nullptr);
}
void BM_PuzzleUnbufferedRandom(benchmark::State& state) {
    runPuzzles<wordsearch>(state, &unbufferedArc4random);
}

void BM_PuzzleCheapRandom(benchmark::State& state) {
    runPuzzles<wordsearch>(state, &xorshiftRandom);
}
void BM_ReferencePuzzleCheapRandom(benchmark::State& state) {
    runPuzzles<ReferenceGenerator>(state, &xorshiftRandom);
}

BENCHMARK(BM_Puzzle)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReferencePuzzle)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PuzzleUnbufferedRandom)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PuzzleCheapRandom)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReferencePuzzleCheapRandom)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
