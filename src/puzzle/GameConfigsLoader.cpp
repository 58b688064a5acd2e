// Reading the category catalogue through the engine's file utilities, which look in the
// writable directory before the packaged assets. The only engine dependency of the
// rules.
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/platform/UserDefault.h"
#include "platform/HostBridge.h"
#include "puzzle/GameConfigs.h"

namespace {

bool readFile(const std::string& path, std::string& out) {
    size_t size = 0;
    unsigned char* data = engine::FileUtils::getInstance()->getFileData(path, "rb", &size);
    if (data == nullptr) return false;
    out.assign(reinterpret_cast<const char*>(data), size);
    std::free(data);
    return true;
}

// The other languages' word lists; a missing one leaves that language out.
void loadLanguageFiles(GameConfigs& configs) {
    for (const std::string& code : GameConfigs::languageFileCodes()) {
        const std::string path = std::string(GameConfigs::kLanguageFolder) + code + ".txt";
        std::string text;
        if (!readFile(path, text)) continue;
        std::vector<std::string> problems;
        if (!configs.addLanguageFromText(text, &problems)) {
            ENGINE_LOGW("GameConfigs", "%s is not a word list; left out", path.c_str());
        }
        for (const std::string& problem : problems) {
            ENGINE_LOGW("GameConfigs", "%s: %s", path.c_str(), problem.c_str());
        }
    }
}

// A language code as the host gives it ("de", "de_DE.UTF-8", "pt-BR") cut to its
// language part in small letters; "" for none.
std::string languagePart(const std::string& code) {
    std::string part;
    for (char c : code) {
        if (c == '_' || c == '-' || c == '.' || c == '@') break;
        part.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return part;
}

}  // namespace

std::string GameConfigs::chosenLanguage() {
    const std::string stored =
        engine::UserDefault::getInstance()->getStringForKey(kLanguageKey, "");
    if (!stored.empty()) return stored;
    const std::string device = languagePart(HostBridge::getDeviceLanguage());
    return device.empty() ? kEnglish : device;
}

void GameConfigs::chooseLanguage(const std::string& code) {
    engine::UserDefault::getInstance()->setStringForKey(kLanguageKey, code);
    setLanguage(code);
}

bool GameConfigs::loadSubjectsConfig() {
    subjects_.clear();
    languages_.clear();
    loadLanguageFiles(*this);
    size_t size = 0;
    unsigned char* data = engine::FileUtils::getInstance()->getFileData(kSubjectsFile, "rb", &size);
    if (data == nullptr) {
        applyLanguage();
        return true;  // no English catalogue: the game starts with the others or none
    }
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
