// Font name resolution with a small memo, since every label asks for the same few names.
#include "engine/render/FontLookup.h"

#include <sys/stat.h>

#include <map>

#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

// Built on the first call, so the order in which static objects are initialised does not matter.
std::unique_ptr<FontLookup>& installedLookup() {
    static std::unique_ptr<FontLookup> lookup;
    return lookup;
}

std::map<std::string, std::string>& resolvedNames() {
    static std::map<std::string, std::string> names;
    return names;
}

// `asked` tells a lookup that returned no faces from one not asked yet; `files` is empty in both
// cases.
struct Fallbacks {
    bool asked = false;
    std::vector<std::string> files;
};

Fallbacks& fallbacks() {
    static Fallbacks list;
    return list;
}

// "fonts/Foo" passes by its slash and "Foo.ttf" by its extension, while "Foo Bold" skips the file
// checks and goes straight to the lookup.
bool looksLikeFontFile(const std::string& name) {
    if (name.find('/') != std::string::npos) return true;
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string extension = name.substr(dot + 1);
    return extension == "ttf" || extension == "otf" || extension == "ttc" || extension == "TTF" ||
           extension == "OTF";
}

// stat follows symbolic links, so a link to a font file counts, while a directory does not.
bool isRegularFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string findFontFileUncached(const std::string& fontName) {
    if (looksLikeFontFile(fontName)) {
        if (isRegularFile(fontName)) return fontName;
        const std::string full = FileUtils::getInstance()->fullPathForFilename(fontName);
        if (!full.empty() && isRegularFile(full)) return full;
    }
    // Also reached by a name that looks like a file but was not found as one.
    if (FontLookup* lookup = getFontLookup()) return lookup->findFontFile(fontName);
    return "";
}

}  // namespace

// Replacing the lookup destroys the old one, so pointers from getFontLookup() must not be kept
// across this call. Both memos hold the old lookup's answers and are emptied with it.
void setFontLookup(std::unique_ptr<FontLookup> lookup) {
    installedLookup() = std::move(lookup);
    resolvedNames().clear();
    fallbacks() = Fallbacks();
}

FontLookup* getFontLookup() {
    return installedLookup().get();
}

std::string resolveFontFile(const std::string& fontName) {
    auto& names = resolvedNames();
    auto found = names.find(fontName);
    // A remembered path is returned without checking that the file still exists.
    if (found != names.end()) return found->second;
    std::string file = findFontFileUncached(fontName);
    // Misses are not remembered: a file may appear later (downloaded, or a lookup installed).
    if (!file.empty()) names[fontName] = file;
    return file;
}

const std::vector<std::string>& fallbackFontFiles() {
    Fallbacks& list = fallbacks();
    if (!list.asked) {
        // Set even when no lookup is installed; the empty list then stands until setFontLookup()
        // resets it.
        list.asked = true;
        if (FontLookup* lookup = getFontLookup()) list.files = lookup->fallbackFontFiles();
    }
    return list.files;
}

}  // namespace engine
