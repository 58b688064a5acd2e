// Reading the category catalogue through the engine's file utilities, which look in the
// writable directory before the packaged assets. The only engine dependency of the
// rules.
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "puzzle/GameConfigs.h"

bool GameConfigs::loadSubjectsConfig() {
    subjects_.clear();
    size_t size = 0;
    unsigned char* data = engine::FileUtils::getInstance()->getFileData(kSubjectsFile, "rb", &size);
    if (data == nullptr) return true;  // no catalogue: the game starts with none
    std::vector<std::string> skipped;
    std::vector<std::string> refused;
    const bool parsed = loadSubjectsFromText(std::string(reinterpret_cast<const char*>(data), size),
                                             &skipped, &refused);
    std::free(data);
    if (!parsed) {
        ENGINE_LOGW("GameConfigs", "%s is malformed or nested too deep; no categories",
                    kSubjectsFile);
    }
    for (const std::string& word : skipped) {
        ENGINE_LOGW("GameConfigs", "%s: word skipped, it cannot be found in a grid: %s",
                    kSubjectsFile, word.c_str());
    }
    for (const std::string& category : refused) {
        ENGINE_LOGW("GameConfigs", "%s: category refused, its id is outside 0-%d: %s",
                    kSubjectsFile, static_cast<int>(kMaxSubjectId), category.c_str());
    }
    return true;
}
