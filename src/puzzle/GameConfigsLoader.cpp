// Reading the category catalogue through the engine's file utilities, which look in the
// writable directory before the packaged assets. The only engine dependency of the
// rules.
#include <cstdlib>
#include <string>

#include "engine/platform/FileUtils.h"
#include "puzzle/GameConfigs.h"

bool GameConfigs::loadSubjectsConfig() {
    subjects.clear();
    size_t size = 0;
    unsigned char* data = engine::FileUtils::getInstance()->getFileData(kSubjectsFile, "rb", &size);
    if (data == nullptr) return true;  // no catalogue: the game starts with none
    loadSubjectsFromText(std::string(reinterpret_cast<const char*>(data), size));
    std::free(data);
    return true;
}
