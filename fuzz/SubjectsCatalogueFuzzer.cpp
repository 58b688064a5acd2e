// The category catalogue as the game reads it: the input becomes common/subjects.json
// and GameConfigs loads it through the engine's file utilities. Each loaded category
// is then used the way a new puzzle uses it, at every difficulty, so word lists of any
// shape reach the word choice.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzAssets.h"
#include "FuzzCheck.h"
#include "puzzle/GameConfigs.h"
#include "puzzle/Letters.h"

namespace {

constexpr int kCategoriesTried = 8;

void drawPuzzleWords(GameConfigs& configs, int subjectId) {
    configs.setCurrentSubjectId(subjectId);
    for (int mode = 0; mode < 3; ++mode) {
        const GameModeItem item = configs.getCurrentGameMode();
        std::vector<std::string> words;
        std::vector<std::string> questions;
        configs.getWordSearchDataInfo(words, questions);
        FUZZ_CHECK(words.size() <= static_cast<size_t>(item.wordCount));
        FUZZ_CHECK(questions.size() <= words.size());
        for (const std::string& word : words)
            FUZZ_CHECK(static_cast<int>(letters::letterCount(word)) <= item.rows);
        configs.addGameMode();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeAsset(GameConfigs::kSubjectsFile, data, size);
    GameConfigs& configs = *GameConfigs::getInstance();
    configs.reset();
    FUZZ_CHECK(configs.loadSubjectsConfig());

    std::vector<int32_t> ids;
    for (const auto& entry : configs.getSubjects()) {
        if (static_cast<int>(ids.size()) == kCategoriesTried) break;
        ids.push_back(entry.first);
    }
    for (int32_t id : ids) drawPuzzleWords(configs, id);
    return 0;
}
