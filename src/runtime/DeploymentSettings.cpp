// Loading and validation of the deployment settings file.
#include "runtime/DeploymentSettings.h"

#include "base/JsonText.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

#include <json/json.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

namespace {

const char* const kTag = "DeploymentSettings";

// The state behind the static functions, with every other field guarded by `lock`. `attempted`
// stops current() from trying the file again after a failure, while `loaded` tells whether the
// settings are usable.
struct State {
    std::mutex lock;
    DeploymentSettings settings;
    bool attempted = false;
    bool loaded = false;
    uint64_t generation = 0;
};

State& state() {
    static State* instance = new State();  // kept until the process ends
    return *instance;
}

bool isHostName(const std::string& host) {
    if (host.empty() || host.size() > 253 || host.front() == '.' || host.front() == '-') {
        return false;
    }
    for (char c : host) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') {
            return false;
        }
    }
    return host.find("..") == std::string::npos;
}

// A host name, optionally followed by ":" and a port from 1 to 65535 for a server that
// does not listen on the standard port (a development server on this machine).
bool isHostAndPort(const std::string& value) {
    const size_t colon = value.find(':');
    if (colon == std::string::npos) {
        return isHostName(value);
    }
    const std::string port = value.substr(colon + 1);
    // Five digits at most keeps std::stol within range, and refusing a leading '0' rules out port
    // 0. "localhost:8080" passes, "localhost:70000" gets through here but fails the 65535 test
    // below, and a second colon fails the digits test.
    if (port.empty() || port.size() > 5 || port.front() == '0' ||
        port.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    return isHostName(value.substr(0, colon)) && std::stol(port) <= 65535;
}

bool isPrintableAscii(const std::string& text) {
    for (char c : text) {
        // Bytes from 0x80 up fail either way: they are negative where char is signed and above
        // 0x7e where it is not.
        if (c < 0x20 || c > 0x7e) {
            return false;
        }
    }
    return !text.empty();
}

// Dot-separated Java identifiers: used in a file-system path, so no "/" or "..".
bool isPackageName(const std::string& name) {
    // True while the next character would begin a segment. It rejects "com..app" at the second
    // dot, "com.2d" at the digit, and "com." at the end, where a segment is still awaited.
    bool segmentStart = true;
    for (char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '.') {
            if (segmentStart) {
                return false;
            }
            segmentStart = true;
        } else if (std::isalpha(u) || c == '_' || (!segmentStart && std::isdigit(u))) {
            segmentStart = false;
        } else {
            return false;
        }
    }
    return !name.empty() && !segmentStart;
}

bool isHttpUrl(const std::string& url) {
    const bool http = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    // The space needs its own test because isPrintableAscii accepts it.
    return http && isPrintableAscii(url) && url.find(' ') == std::string::npos;
}

// Reads section.member as a string; false with `error` set when absent or not a string.
bool readString(const Json::Value& root, const char* section, const char* member, std::string& out,
                std::string& error) {
    // A missing section yields a null value here, not an exception. The isObject test must come
    // first, because isMember may only be asked of an object or null.
    const Json::Value& group = root[section];
    if (!group.isObject() || !group.isMember(member) || !group[member].isString()) {
        error = std::string("missing or non-string \"") + section + "." + member + "\"";
        return false;
    }
    out = group[member].asString();
    return true;
}

// Reads a member, then applies `check` to it. A value that fails the check has already been
// written to `out`, so callers should pass a scratch object, as parse does.
template <class Check>
bool readChecked(const Json::Value& root, const char* section, const char* member, std::string& out,
                 std::string& error, Check check, const char* expected) {
    if (!readString(root, section, member, out, error)) {
        return false;
    }
    if (!check(out)) {
        error = std::string("\"") + section + "." + member + "\" is not " + expected;
        return false;
    }
    return true;
}

// A wrong length is only logged and does not fail the parse. The message carries the length, never
// the key.
void warnOnKeyLength(const char* which, const std::string& key, size_t expected) {
    if (key.size() != expected) {
        ENGINE_LOGW(kTag, "the %s key has %zu characters; servers expect %zu", which, key.size(),
                    expected);
    }
}

// Where the settings file is: the environment's path, else the engine's file search.
std::string locateFile() {
    // A path from the environment is returned without checking that it exists. If it is wrong,
    // loadFile reports the failure and the file search is not used as a fallback.
    if (const char* fromEnvironment = std::getenv(DeploymentSettings::kEnvironmentVariable)) {
        return fromEnvironment;
    }
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string full = files->fullPathForFilename(DeploymentSettings::kFileName);
    return files->isFileExist(full) ? full : std::string();
}

// The caller must hold s.lock. The old settings are cleared before the file is looked for, so a
// failed reload leaves empty values, not the previous ones.
bool loadIntoState(State& s) {
    s.attempted = true;
    s.loaded = false;
    s.settings = DeploymentSettings();
    // Counted before the outcome is known, since a failed load also changes the settings, to empty
    // ones.
    ++s.generation;
    const std::string path = locateFile();
    if (path.empty()) {
        ENGINE_LOGE(kTag,
                    "no %s found in the writable directory or the packaged assets, and %s is "
                    "not set: server addresses and keys are empty",
                    DeploymentSettings::kFileName, DeploymentSettings::kEnvironmentVariable);
        return false;
    }
    std::string error;
    DeploymentSettings loaded;
    if (!DeploymentSettings::loadFile(path, loaded, error)) {
        ENGINE_LOGE(kTag, "%s: %s; server addresses and keys are empty", path.c_str(),
                    error.c_str());
        return false;
    }
    s.settings = loaded;
    s.loaded = true;
    return true;
}

}  // namespace

bool DeploymentSettings::parse(const std::string& jsonText, DeploymentSettings& out,
                               std::string& error) {
    Json::Value root;
    std::string parseErrors;
    if (!parseJsonText(jsonText, root, &parseErrors)) {
        error = "not valid JSON: " + parseErrors;
        return false;
    }
    if (!root.isObject()) {
        error = "the top level is not a JSON object";
        return false;
    }
    DeploymentSettings parsed;
    const char* host = "a bare host name with an optional :port";
    // The chain stops at the first member that fails, so `error` describes that one alone. With
    // both "php" and "bingo" missing, only "servers.php" is reported.
    const bool ok =
        readChecked(root, "servers", "resource", parsed.resourceHost, error, isHostAndPort, host) &&
        readChecked(root, "servers", "php", parsed.phpHost, error, isHostAndPort, host) &&
        readChecked(root, "servers", "social", parsed.socialHost, error, isHostAndPort, host) &&
        readChecked(root, "servers", "tournament", parsed.tournamentHost, error, isHostAndPort,
                    host) &&
        readChecked(root, "servers", "blackjack", parsed.blackjackHost, error, isHostAndPort,
                    host) &&
        readChecked(root, "servers", "holdem", parsed.holdemHost, error, isHostAndPort, host) &&
        readChecked(root, "servers", "bingo", parsed.bingoHost, error, isHostAndPort, host) &&
        readChecked(root, "keys", "request", parsed.requestKey, error, isPrintableAscii,
                    "printable ASCII") &&
        readChecked(root, "keys", "response", parsed.responseKey, error, isPrintableAscii,
                    "printable ASCII") &&
        readChecked(root, "application", "packageName", parsed.packageName, error, isPackageName,
                    "a package name (dot-separated identifiers)") &&
        readChecked(root, "application", "iconUrl", parsed.iconUrl, error, isHttpUrl,
                    "an http URL");
    if (!ok) {
        return false;
    }
    warnOnKeyLength("request", parsed.requestKey, 28);
    warnOnKeyLength("response", parsed.responseKey, 29);
    // Assigned only after every member has passed, which is what keeps `out` unchanged on failure.
    out = parsed;
    return true;
}

bool DeploymentSettings::loadFile(const std::string& path, DeploymentSettings& out,
                                  std::string& error) {
    // A file of the host's package (an APK's assets) has no path on disk.
    if (path.rfind(engine::FileUtils::kPackagedPrefix, 0) == 0) {
        size_t size = 0;
        // The buffer is released with std::free on every return path. Its length comes from
        // `size`, so the text needs no terminating NUL.
        std::unique_ptr<unsigned char, decltype(&std::free)> data(
            engine::FileUtils::getInstance()->getFileData(path, "rb", &size), &std::free);
        if (!data) {
            error = "cannot be opened";
            return false;
        }
        return parse(std::string(reinterpret_cast<const char*>(data.get()), size), out, error);
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot be opened";
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return parse(text.str(), out, error);
}

// The first call loads the file while holding the lock, so threads arriving together wait and
// share one load. The lock ends with the return, so the caller reads the returned reference
// unguarded.
const DeploymentSettings& DeploymentSettings::current() {
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.attempted) {
        loadIntoState(s);
    }
    return s.settings;
}

bool DeploymentSettings::isLoaded() {
    // Triggers the first load if none was tried. It has to finish before the lock below is taken,
    // because current() locks the same non-recursive mutex and would deadlock inside it.
    current();
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.loaded;
}

void DeploymentSettings::install(const DeploymentSettings& settings) {
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.settings = settings;
    // Marks the load as done, so a later current() does not replace the installed settings with
    // the file's.
    s.attempted = true;
    s.loaded = true;
    ++s.generation;
}

bool DeploymentSettings::reload() {
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return loadIntoState(s);
}

uint64_t DeploymentSettings::generation() {
    // Makes the first load happen before the number is read. Otherwise a caller could note 0,
    // fetch the settings and then see 1, and rebuild for nothing.
    current();
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.generation;
}
