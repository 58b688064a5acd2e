// Settings file: a header line, then one "key<TAB>value" line per entry, with backslash,
// tab, newline and carriage return escaped in keys and values.
#include "engine/platform/UserDefault.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

// Keeps settings as text in values_ and mirrors them to one file. Each access first goes through
// ensureLoaded, which reads the file on first use and again when the path has changed. The typed
// getters parse the text that find returns, and the typed setters format a value and hand it to
// set, which rewrites the whole file through flush. A failed save leaves the value in memory and
// marks it in unsaved_, so that a later set tries again.
constexpr const char* kTag = "engine";
// load compares the first line with this text exactly, so changing it makes existing files load as
// empty.
constexpr const char* kHeader = "# engine settings 1";

// Escaping keeps raw tabs and newlines out of keys and values, so the first tab in a line is the
// separator and a newline ends the entry.
std::string escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        switch (ch) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += ch;
        }
    }
    return out;
}

// Reads left to right in one pass, so an escaped backslash followed by t yields a backslash and a
// t, not a tab.
std::string unescape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A lone backslash at the very end has nothing to escape and is kept as it is.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        // Any other escaped character stands for itself, which is also how a doubled backslash
        // becomes one.
        out += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return out;
}

std::string formatNumber(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

}  // namespace

UserDefault* UserDefault::getInstance() {
    static UserDefault* instance = new UserDefault();
    return instance;
}

UserDefault::UserDefault(const std::string& filePath)
    : followsWritablePath_(false), filePath_(filePath) {}

// The path is worked out anew on each call in the following mode, so a changed writable path is
// noticed by the next ensureLoaded.
std::string UserDefault::getFilePath() const {
    if (!followsWritablePath_) return filePath_;
    return FileUtils::getInstance()->getWritablePath() + kFileName;
}

void UserDefault::ensureLoaded() {
    const std::string path = getFilePath();
    if (loaded_ && path == filePath_) return;
    filePath_ = path;
    load();
}

void UserDefault::load() {
    // Set before the file is opened, so a missing file counts as loaded and is not tried again on
    // each access.
    loaded_ = true;
    unsaved_ = false;
    values_.clear();
    FILE* file = std::fopen(filePath_.c_str(), "rb");
    if (!file) return;  // first run: no settings yet
    std::string content;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) content.append(buffer, n);
    std::fclose(file);

    std::istringstream lines(content);
    std::string line;
    bool first = true;
    while (std::getline(lines, line)) {
        if (first) {
            first = false;
            if (line != kHeader) {
                ENGINE_LOGW(kTag, "%s is not a settings file; starting empty", filePath_.c_str());
                values_.clear();
                return;
            }
            continue;
        }
        // A line without a tab is skipped. When a key occurs twice, the later line wins.
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        values_[unescape(line.substr(0, tab))] = unescape(line.substr(tab + 1));
    }
}

// Returns a pointer into values_, to be used before the next call that may reload or change the
// map. Null means the key is null or absent.
const std::string* UserDefault::find(const char* key) {
    ensureLoaded();
    if (!key) return nullptr;
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

// Just the exact text "true" reads as true; other stored text, such as "1", gives false and not
// the default.
bool UserDefault::getBoolForKey(const char* key, bool defaultValue) {
    const std::string* value = find(key);
    return value ? *value == "true" : defaultValue;
}

// The default applies to an absent key. Stored text that does not start with a number gives 0, and
// "12abc" gives 12.
int UserDefault::getIntegerForKey(const char* key, int defaultValue) {
    const std::string* value = find(key);
    return value ? static_cast<int>(std::strtol(value->c_str(), nullptr, 10)) : defaultValue;
}

float UserDefault::getFloatForKey(const char* key, float defaultValue) {
    const std::string* value = find(key);
    return value ? std::strtof(value->c_str(), nullptr) : defaultValue;
}

double UserDefault::getDoubleForKey(const char* key, double defaultValue) {
    const std::string* value = find(key);
    return value ? std::strtod(value->c_str(), nullptr) : defaultValue;
}

std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue) {
    const std::string* value = find(key);
    return value ? *value : defaultValue;
}

bool UserDefault::setBoolForKey(const char* key, bool value) {
    return set(key, value ? "true" : "false");
}

bool UserDefault::setIntegerForKey(const char* key, int value) {
    return set(key, std::to_string(value));
}

// Nine significant digits are enough for a float to read back as the same value; a double needs
// the seventeen used below.
bool UserDefault::setFloatForKey(const char* key, float value) {
    return set(key, formatNumber("%.9g", value));
}

bool UserDefault::setDoubleForKey(const char* key, double value) {
    return set(key, formatNumber("%.17g", value));
}

bool UserDefault::setStringForKey(const char* key, const std::string& value) {
    return set(key, value);
}

bool UserDefault::hasKey(const char* key) {
    return find(key) != nullptr;
}

// Removing an absent key counts as success and writes nothing.
bool UserDefault::deleteValueForKey(const char* key) {
    ensureLoaded();
    if (!key || values_.erase(key) == 0) return true;
    return flush();
}

bool UserDefault::set(const char* key, const std::string& value) {
    ensureLoaded();
    if (!key) return false;
    auto it = values_.find(key);
    // An equal value skips the write unless the last save failed; then setting it again is a way
    // to retry.
    if (it != values_.end() && it->second == value && !unsaved_) return true;
    values_[key] = value;
    return flush();
}

// Loads first, so that a flush made before any other access does not replace the stored settings
// with an empty set. Returns whether the file was written.
bool UserDefault::flush() {
    ensureLoaded();
    std::string content = kHeader;
    content += '\n';
    for (const auto& entry : values_) {
        content += escape(entry.first);
        content += '\t';
        content += escape(entry.second);
        content += '\n';
    }
    unsaved_ = !writeFileAtomically(filePath_, content);
    if (unsaved_)
        ENGINE_LOGE(kTag, "cannot save settings to %s: %s", filePath_.c_str(),
                    std::strerror(errno));
    return !unsaved_;
}

}  // namespace engine
