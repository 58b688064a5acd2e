// Files, strings, time arithmetic, data files and the constant tables. Device facts and
// engine queries live in UtilsHost.cpp.
#include "runtime/Utils.h"

#include "base/TextUtils.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileUtils.h"
#include "runtime/DeploymentSettings.h"
#include "runtime/Rc4.h"
#include "runtime/Time.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

// Reads, writes and removes files, edits strings, measures time since a stamp, decrypts data files
// and builds the server URLs. A write creates the parent directories first and then goes through
// the atomic writer; a plain read takes an absolute path from the file system and any other from
// the engine's search. Time checks prefer the up-time and fall back to the wall clock. The URL
// getters share one table, rebuilt under a lock when the settings' generation changes. In the name
// table an entry's position is its type number, so empty strings must keep their places.
const char* const PROTOCOL_NAMES[kProtocolNameCount] = {
    "INVALID",
    "GET_SERVER_INFO",
    "GET_USER_DATA",
    "GET_SPIN_RESULT",
    "GET_BONUS_RESULT",
    "BIND_FB_ACCOUNT",
    "SEND_GIFT",
    "GET_SEND_HISTORY",
    "GET_GIFT",
    "ACCEPT_GIFT",
    "COLLECT_BONUS",
    "UPDATE_ACCOUNT_INFO",
    "GET_DOUBLE_WIN_RESULT",
    "",  // 13: reserved
    "/activity/get_message_activity.php",
    "/activity/get_ad_activity.php",
    "/activity/get_challenge_activity.php",
    "",  // 17: reserved
    "/get_core_update.php",
    "/activity/get_daily_login.php",
    "",
    "",
    "",
    "",
    "",
    "",  // 20-25
    "/get_ad_controll.php",
    "/get_exp_setting.php",
    "/get_multi_exp_products.php",
    "/get_odds_setting.php",
};

// The position is the index getUpdateDirEntry takes. The entries hold std::string objects built
// during static initialisation, so static initialisers in other source files must not read them.
const UpdateDirEntry UPDATE_DIR_ENTRIES[kUpdateDirEntryCount] = {
    {"blackjack", "100"},
    {"holdem", "100"},
    {"social", "100"},
    {"bingo_common", "100"},
};

// Empty text and a scale of 0 mean "not known yet": getPlatform and getOpenGLScale fill these two
// on first success and try again until then.
std::string Utils::s_platform;
std::string Utils::s_resBundlePath;
float Utils::s_openGLScale = 0.0f;

// ---- Directories ------------------------------------------------------------------

std::string Utils::getCacheDiretory() {
    return engine::FileUtils::getInstance()->getWritablePath();
}

std::string Utils::getOldCacheDiretory() {
    return "/data/data/" + DeploymentSettings::current().packageName + "/";
}

std::string Utils::getTempDirectory() {
    std::string dir = getCacheDiretory();
    // The empty test comes first because back() on an empty string is undefined. Nothing here
    // creates the directory; writeToFile does so when a file is written into it.
    if (dir.empty() || (dir.back() != '/' && dir.back() != '\\')) {
        dir += "/";
    }
    return dir + "tmp/";
}

std::string Utils::getResBundlePath() {
    return s_resBundlePath;
}

std::string Utils::bundlePathForFileName(const std::string& name) {
    return s_resBundlePath + name;
}

// ---- Files ------------------------------------------------------------------------

bool Utils::isFileExist(const std::string& path) {
    struct stat info {};
    // stat follows links, so a link to a regular file counts as a file, while a directory or a
    // pipe does not.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool Utils::isDirExist(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool Utils::mkdir(const std::string& path) {
    // Walks the slashes from left to right so that each parent exists before its child is made.
    // For "/a/b/c.txt" it skips the root, then makes "/a" and "/a/b"; "c.txt" has no slash after
    // it and is left alone.
    for (size_t p = path.find('/'); p != std::string::npos; p = path.find('/', p + 1)) {
        if (p == 0) {
            continue;  // the root of an absolute path
        }
        const std::string prefix = path.substr(0, p);
        // The second isDirExist covers a directory that someone else created between the first
        // check and the mkdir call; that counts as success.
        if (!isDirExist(prefix) && ::mkdir(prefix.c_str(), 0755) != 0 && !isDirExist(prefix)) {
            return false;
        }
    }
    return true;
}

// Empties the directory depth first, calling itself for each subdirectory, because ::rmdir removes
// only empty directories. The first failure ends the loop, and what was deleted before it stays
// deleted.
bool Utils::rmdir(const std::string& path) {
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr) {
        return false;
    }
    bool result = true;
    while (result) {
        const dirent* entry = readdir(dir);
        if (entry == nullptr) {
            break;
        }
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) {
            continue;
        }
        const std::string child = path + "/" + entry->d_name;
        struct stat info {};
        // lstat describes the link itself. With stat, a link to a directory would look like a
        // directory and the recursion would empty its target.
        if (::lstat(child.c_str(), &info) != 0) {
            result = false;
        } else if (S_ISDIR(info.st_mode)) {
            result = rmdir(child);
        } else if (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)) {
            // A link is removed itself; what it points to is outside this tree.
            result = rmFile(child);
        }
    }
    // Both calls run even after a failed loop, so the handle is released in every case. An entry
    // of another kind, such as a socket, is skipped above and makes ::rmdir fail here, which turns
    // the result to false.
    const bool closed = closedir(dir) == 0;
    const bool removed = ::rmdir(path.c_str()) == 0;
    return closed && removed && result;
}

// Files come back in the order readdir gives them, which is not sorted. A directory that cannot be
// opened gives an empty list, the same as one without matches.
std::vector<std::string> Utils::getFilesOfDir(const std::string& dir, const std::string& pattern) {
    std::vector<std::string> files;
    DIR* handle = opendir(dir.c_str());
    if (handle == nullptr) {
        return files;
    }
    while (const dirent* entry = readdir(handle)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) {
            continue;
        }
        const std::string full = dir + "/" + entry->d_name;
        struct stat info {};
        if (::stat(full.c_str(), &info) != 0) {
            break;
        }
        // The search covers the joined path, so a pattern found in `dir` itself matches every
        // regular file, and so does an empty pattern. It is plain text, not a wildcard.
        if (S_ISREG(info.st_mode) && full.find(pattern) != std::string::npos) {
            files.push_back(full);
        }
    }
    closedir(handle);
    return files;
}

// The source is held in memory as a whole and read completely before the target is touched, so a
// failed read leaves the target as it was. A source without a leading "/" goes through the
// engine's search, but the target is a plain path.
bool Utils::copyFile(const std::string& src, const std::string& dst) {
    if (src == dst) {
        return true;
    }
    std::string data;
    return readFromFile(src, data) && writeToFile(dst, data);
}

bool Utils::writeToFile(const std::string& path, const std::string& data) {
    // mkdir gets the file path itself: it stops at the last slash, so only the parents are
    // created.
    return mkdir(path) && engine::writeFileAtomically(path, data);
}

namespace {

bool readAbsolute(const std::string& path, std::string& out) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    struct stat info {};
    // Asking the open handle rather than the path makes the size belong to the very file being
    // read. It also turns away directories, which fopen may open for reading.
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
        std::fclose(file);
        return false;
    }
    std::string data(static_cast<size_t>(info.st_size), '\0');
    size_t got = 0;
    while (got < data.size()) {
        const size_t n = std::fread(&data[got], 1, data.size() - got, file);
        if (n == 0) {
            break;
        }
        got += n;
    }
    std::fclose(file);
    // Fewer bytes than the size promised means a read error or a file that shrank, and counts as
    // failure. An empty file passes, with 0 equal to 0. `out` is swapped only after this test,
    // which keeps it unchanged on failure.
    if (got != data.size()) {
        return false;
    }
    out.swap(data);
    return true;
}

// The whole file through the engine's file search; false when it has no data.
bool readThroughEngine(const std::string& name, std::string& out) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    size_t size = 0;
    unsigned char* data = files->getFileData(name, "rb", &size);
    if (data == nullptr) {
        return false;
    }
    out.assign(reinterpret_cast<const char*>(data), size);
    // The engine's buffer is released with free, not delete[], once its bytes are copied into
    // `out`.
    std::free(data);
    return true;
}

}  // namespace

bool Utils::readFromFile(const std::string& path, std::string& out) {
    if (!path.empty() && path[0] == '/') {
        return readAbsolute(path, out);
    }
    return readThroughEngine(path, out);
}

bool Utils::rmFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

void Utils::setSkipBackup(const std::string&) {
    // Device backups on this platform do not take the cache directory.
}

bool Utils::isSafeRelativePath(const std::string& path) {
    // A std::string may hold a NUL in its middle, but a C file call would stop there and open a
    // different path from the one checked.
    if (path.empty() || path[0] == '/' || path.find('\\') != std::string::npos ||
        path.find('\0') != std::string::npos) {
        return false;
    }
    size_t start = 0;
    // The "<=" gives a path ending in "/" one more round: for "a/", start becomes 2, equal to the
    // size, the part is empty and the path is refused. For "a", start becomes 2, past the size of
    // 1, and the loop ends.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::string part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

// ---- Strings ----------------------------------------------------------------------

std::string& Utils::ltrim(std::string& s) {
    return TextUtils::ltrim(s);
}

std::string& Utils::rtrim(std::string& s) {
    return TextUtils::rtrim(s);
}

std::string& Utils::trim(std::string& s) {
    return TextUtils::trim(s);
}

std::string Utils::replaceAll(const std::string& s, const std::string& from,
                              const std::string& to) {
    std::string result = s;
    if (from.empty()) {
        return result;  // nothing to find; searching for "" would never advance
    }
    for (size_t p = result.find(from); p != std::string::npos;
         p = result.find(from, p + to.size())) {
        result.replace(p, from.size(), to);
    }
    return result;
}

// Empty pieces are kept at the start and in the middle, but not at the end: "a,,b," split at ","
// gives "a", "" and "b". An empty separator gives the whole text as one piece.
std::vector<std::string> Utils::splitString(const std::string& s, const std::string& separator) {
    std::vector<std::string> pieces;
    if (separator.empty()) {
        if (!s.empty()) {
            pieces.push_back(s);
        }
        return pieces;
    }
    size_t start = 0;
    for (size_t p = s.find(separator); p != std::string::npos; p = s.find(separator, start)) {
        pieces.push_back(s.substr(start, p - start));
        start = p + separator.size();
    }
    if (start < s.size()) {
        pieces.push_back(s.substr(start));
    }
    return pieces;
}

std::string Utils::ucharToHex(const unsigned char* bytes, size_t length) {
    return TextUtils::toHex(bytes, length);
}

namespace {
char* copyOrNull(const std::string& s) {
    if (s.empty()) {
        return nullptr;
    }
    char* copy = new char[s.size() + 1];
    std::memcpy(copy, s.c_str(), s.size() + 1);
    return copy;
}
}  // namespace

// The old pointer in `target` is overwritten without being released, so a caller that owns an
// earlier copy must delete[] it first.
void Utils::setStringValue(char*& target, const std::string& s) {
    target = copyOrNull(s);
}

void Utils::setStringValue(const char*& target, const std::string& s) {
    target = copyOrNull(s);
}

// ---- Time -------------------------------------------------------------------------

namespace {

// Up-time elapsed since the stamp when it can be trusted (the stamp has an up-time and
// the device has not restarted since), else -1.
int64_t upTimeSince(const TimeStamp& now, const TimeStamp& stamp) {
    const int64_t difference = now.sysUpTime - stamp.sysUpTime;
    // A stamp taken at up-time 5000 and read at 8000 gives 3000; read at 1000, after a restart, it
    // gives -1. Equal up-times also give -1, which sends the caller to the wall clock.
    return (difference > 0 && stamp.sysUpTime > 0) ? difference : -1;
}

}  // namespace

bool Utils::isTimeout(uint64_t limitMs, const TimeStamp& stamp) {
    const TimeStamp now = Time::getCurTimeStamp();
    const int64_t upTime = upTimeSince(now, stamp);
    const int64_t elapsed = upTime >= 0 ? upTime : now.myTime - stamp.myTime;
    // A negative elapsed time, possible only on the wall clock, becomes a huge unsigned number and
    // so exceeds any ordinary limit. Exactly `limitMs` elapsed is not yet a timeout.
    return limitMs < static_cast<uint64_t>(elapsed);
}

int Utils::timeInUnitInterval(uint64_t unitMs, const TimeStamp& stamp) {
    if (unitMs == 0) {
        return 0;
    }
    const TimeStamp current = Time::getCurTimeStamp();
    const int64_t upTime = upTimeSince(current, stamp);
    // Adding the elapsed up-time to the stamp's own wall time keeps a changed device clock from
    // moving the count.
    const int64_t now = upTime >= 0 ? stamp.myTime + upTime : current.myTime;
    const int64_t zone = static_cast<int64_t>(Time::getTimeZoneOffInSeconds()) * 1000;
    // Both times are shifted to local time before dividing, so boundaries fall on local ones. With
    // a day of 86400000 ms and an offset of one hour, a stamp at 81000000 becomes 84600000, day 0;
    // an hour later it is 88200000, day 1, and the result is 1.
    const uint64_t nowUnits = static_cast<uint64_t>(now + zone) / unitMs;
    const uint64_t stampUnits = static_cast<uint64_t>(stamp.myTime + zone) / unitMs;
    return static_cast<int>(nowUnits - stampUnits);
}

int Utils::getMaskBitCount(int32_t mask) {
    // The cast keeps the bit pattern, so a negative mask counts its sign bit too: -1 gives 32.
    return __builtin_popcount(static_cast<uint32_t>(mask));
}

// ---- Data files -------------------------------------------------------------------

std::string Utils::getOutKeyFile() {
    return DeploymentSettings::current().requestKey;
}

char* Utils::readRC4LuaFile(const std::string& path) {
    std::string data;
    readThroughEngine(path, data);
    // The trailing () zeroes the array, and the extra byte stays zero as the terminator. When the
    // file cannot be read, `data` stays empty and the caller gets just that byte.
    char* plain = new char[data.size() + 1]();
    const std::string key = getOutKeyFile();
    // RC4's keystream depends on how many bytes came before, so each file starts from a freshly
    // keyed state.
    Rc4State state;
    rc4_init(&state, reinterpret_cast<const uint8_t*>(key.data()), key.size());
    rc4_crypt(&state, reinterpret_cast<const uint8_t*>(data.data()),
              reinterpret_cast<uint8_t*>(plain), data.size());
    return plain;
}

// ---- Server table -----------------------------------------------------------------

namespace {

struct ServerTable {
    std::string res, php, social, tournament, blackjack, holdem, bingo;
    // The largest value stands for "never built", so the first call fills the table.
    uint64_t generation = UINT64_MAX;
};

// A host given with its own port keeps it in place of the table's port.
std::string baseUrl(const std::string& host, const char* port, const char* path) {
    if (host.empty()) {
        return std::string();
    }
    // With the port ":8080", the host "h" gets 8080 while "h:9000" keeps 9000. An empty `port`
    // adds nothing, which leaves HTTP's default.
    const bool ownPort = host.find(':') != std::string::npos;
    return "http://" + host + (ownPort ? "" : port) + path;
}

// Rebuilt when the deployment settings change; the strings keep their addresses.
const ServerTable& serverTable() {
    static std::mutex lock;
    // Allocated once and never deleted, so the references the getters hand out stay valid even
    // while static objects are destroyed at exit.
    static ServerTable* table = new ServerTable();
    std::lock_guard<std::mutex> guard(lock);
    const uint64_t generation = DeploymentSettings::generation();
    if (table->generation != generation) {
        const DeploymentSettings& s = DeploymentSettings::current();
        table->res = baseUrl(s.resourceHost, "", "/newslots/");
        table->php = baseUrl(s.phpHost, "", "/newslots");
        table->social = baseUrl(s.socialHost, "", "/SocialServer/protocol");
        table->tournament = baseUrl(s.tournamentHost, "", "/ReelhavenServer/protocol");
        table->blackjack = baseUrl(s.blackjackHost, "", "/BlackjackServer/protocol");
        table->holdem = baseUrl(s.holdemHost, ":8080", "/HoldemServer/protocol");
        table->bingo = baseUrl(s.bingoHost, ":8080", "/BingoServer/protocol");
        table->generation = generation;
    }
    return *table;
}

}  // namespace

// The reference follows the table: after a rebuild it shows the new URL, so a caller that needs
// the old one must copy it.
const std::string& Utils::getResServer() {
    return serverTable().res;
}
const std::string& Utils::getPhpServer() {
    return serverTable().php;
}
const std::string& Utils::getSocialServer() {
    return serverTable().social;
}
const std::string& Utils::getTournamentServer() {
    return serverTable().tournament;
}
const std::string& Utils::getBlackjackHttpServer() {
    return serverTable().blackjack;
}
const std::string& Utils::getHoldemHttpServer() {
    return serverTable().holdem;
}
const std::string& Utils::getBingoHttpServer() {
    return serverTable().bingo;
}

std::string Utils::getIconURL() {
    return DeploymentSettings::current().iconUrl;
}

const UpdateDirEntry* Utils::getUpdateDirEntry(int index) {
    if (index < 0 || index >= kUpdateDirEntryCount) {
        return nullptr;
    }
    // Points into the constant table, so the caller must not delete it.
    return &UPDATE_DIR_ENTRIES[index];
}
