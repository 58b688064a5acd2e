// The machine's own device facts. The device id is the key the player's records are
// enciphered under, so it is read tolerantly: an id file that an editor or another tool
// rewrote with a line ending, surrounding blanks, quotes, capital letters, a byte-order
// mark, UTF-16, a terminating NUL, a "name=" before it or the id twice still gives the
// same id. A file that cannot be read now is never replaced, and one that holds bytes
// but no id that can be read is kept under a name of its own before a new id is made.
#include "platform/MachineHostFacts.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <random>
#include <vector>

#include "base/TextUtils.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Log.h"

namespace {
constexpr const char* kTag = "MachineHostFacts";
constexpr size_t kIdBytes = 16;

std::string joinPath(const std::string& dir, const char* name) {
    if (dir.empty() || dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

// The text of an id file as single bytes: a UTF-8 byte-order mark is dropped, and UTF-16
// in either byte order (told by its mark, or by the zero bytes of ASCII characters)
// keeps the low byte of each character. An id is ASCII, so nothing it holds is lost.
std::string asSingleBytes(const std::string& text) {
    const auto starts = [&text](const char* prefix, size_t length) {
        return text.compare(0, length, prefix, length) == 0;
    };
    if (starts("\xEF\xBB\xBF", 3)) return text.substr(3);
    bool littleEndian = starts("\xFF\xFE", 2);
    bool bigEndian = starts("\xFE\xFF", 2);
    size_t begin = littleEndian || bigEndian ? 2 : 0;
    if (!littleEndian && !bigEndian && text.size() >= 2) {
        littleEndian = text[0] != '\0' && text[1] == '\0';
        bigEndian = text[0] == '\0' && text[1] != '\0';
    }
    if (!littleEndian && !bigEndian) return text;
    std::string bytes;
    for (size_t i = begin; i + 1 < text.size(); i += 2) {
        const char low = littleEndian ? text[i] : text[i + 1];
        const char high = littleEndian ? text[i + 1] : text[i];
        // A character beyond ASCII cannot be part of an id: keep it as a byte that is not one.
        bytes.push_back(high == '\0' ? low : '\x7F');
    }
    return bytes;
}

// The runs of hex digits in a text, in order.
std::vector<std::string> hexRuns(const std::string& bytes) {
    std::vector<std::string> runs;
    std::string run;
    for (char c : bytes) {
        if (std::isxdigit(static_cast<unsigned char>(c))) {
            run.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        } else if (!run.empty()) {
            runs.push_back(run);
            run.clear();
        }
    }
    if (!run.empty()) runs.push_back(run);
    return runs;
}

// The id a file's text holds: 32 hex digits, either case, in any of the encodings
// asSingleBytes reads, around which anything that is no hex digit may stand (white space,
// quotes, a terminating NUL, "id="), or written twice; in the lower case it is written
// in. "" when the text holds no id or more than one.
std::string idFromText(const std::string& text) {
    std::string id;
    for (const std::string& run : hexRuns(asSingleBytes(text))) {
        std::string candidate;
        if (run.size() == kIdBytes * 2) {
            candidate = run;
        } else if (run.size() == kIdBytes * 4 &&
                   run.compare(0, kIdBytes * 2, run, kIdBytes * 2, kIdBytes * 2) == 0) {
            candidate = run.substr(0, kIdBytes * 2);  // written twice without a break
        } else if (run.size() >= kIdBytes) {
            return std::string();  // id-like digits that are no id (one too many, say)
        } else {
            continue;  // a stray digit, as the d of "id="
        }
        if (!id.empty() && id != candidate) return std::string();
        id = candidate;
    }
    return id;
}

enum class IdFile {
    Read,        // the file holds an id
    Missing,     // there is no file
    NoId,        // the file was read and holds no id
    Unreadable,  // the file is there but cannot be read now (EIO, EACCES, EMFILE...)
    NotAFile     // a FIFO, a socket or a device: it holds no id and is moved aside
};

IdFile readId(const std::string& path, std::string& id, size_t* size = nullptr) {
    id.clear();
    if (size) *size = 0;
    // Without blocking: a FIFO put at the path would never answer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return IdFile::Missing;
        ENGINE_LOGE(kTag, "the device id in %s cannot be read now: %s", path.c_str(),
                    std::strerror(errno));
        return IdFile::Unreadable;
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
        ::close(fd);
        return IdFile::NotAFile;
    }
    // An id file is one short line; anything much longer is not one.
    char buffer[256];
    std::string text;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ENGINE_LOGE(kTag, "the device id in %s cannot be read now: %s", path.c_str(),
                        std::strerror(errno));
            ::close(fd);
            return IdFile::Unreadable;
        }
        text.append(buffer, static_cast<size_t>(n));
        if (n == 0 || text.size() >= sizeof buffer) break;
    }
    ::close(fd);
    if (size) *size = text.size();
    id = idFromText(text);
    return id.empty() ? IdFile::NoId : IdFile::Read;
}

std::string randomId() {
    unsigned char bytes[kIdBytes];
    bool filled = false;
    int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        filled = ::read(fd, bytes, sizeof bytes) == static_cast<ssize_t>(sizeof bytes);
        ::close(fd);
    }
    if (!filled) {
        std::random_device device;
        for (unsigned char& b : bytes) b = static_cast<unsigned char>(device());
    }
    return TextUtils::toHex(bytes, sizeof bytes);
}

// Publishes the id under its final name in one step, so no reader ever sees a
// half-written id. A new id never replaces an existing file, so when another process got
// there first its id stands; only an empty file is replaced.
bool publishId(const std::string& path, const std::string& id, bool replaceEmpty) {
    return engine::writeFileAtomically(
        path, id + "\n", replaceEmpty ? engine::ExistingFile::Replace : engine::ExistingFile::Keep);
}

// Moves an id file whose id cannot be read out of it to a name of its own beside it,
// never replacing another file. ENOENT when another process moved it first.
bool keepUnreadableIdFile(const std::string& dir, const std::string& path, const char* prefix) {
    const std::string base = joinPath(dir, prefix) + TextUtils::utcStamp();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = attempt == 0 ? base : base + "-" + std::to_string(attempt);
        if (::link(path.c_str(), name.c_str()) == 0) {
            ::unlink(path.c_str());
            return true;
        }
        if (errno == EEXIST) continue;
        if (errno == ENOENT) return false;
        // No links here (FAT, exFAT): a rename to a name nothing has.
        if (::access(name.c_str(), F_OK) == 0) continue;
        return ::rename(path.c_str(), name.c_str()) == 0;
    }
    errno = EEXIST;
    return false;
}
}  // namespace

std::string MachineHostFacts::deviceId(const std::string& dir) {
    const std::string path = joinPath(dir, kDeviceIdFile);
    std::string id;
    size_t size = 0;
    const IdFile found = readId(path, id, &size);
    // A file that is there but cannot be read now may hold the only key to the records:
    // it is never replaced, and no id is given until it can be read.
    if (found == IdFile::Read || found == IdFile::Unreadable) return id;
    if (found == IdFile::NotAFile) {
        if (!keepUnreadableIdFile(dir, path, "device-id.unusable-") && errno != ENOENT) {
            ENGINE_LOGE(kTag, "the device id path %s is no file and cannot be moved aside: %s",
                        path.c_str(), std::strerror(errno));
            return std::string();
        }
        ENGINE_LOGW(kTag, "the device id path %s was no file; kept as device-id.unusable-*",
                    path.c_str());
    }
    if (found == IdFile::NoId && size > 0) {
        // Its bytes may still be the key to the records (written by hand, cut short):
        // they are kept under a name of their own, never overwritten.
        if (!keepUnreadableIdFile(dir, path, kUnreadableIdPrefix) && errno != ENOENT) {
            ENGINE_LOGE(kTag, "the device id file %s holds no id and cannot be kept aside: %s",
                        path.c_str(), std::strerror(errno));
            return std::string();
        }
        ENGINE_LOGW(kTag, "the device id file %s holds no id that can be read; kept as %s*",
                    path.c_str(), kUnreadableIdPrefix);
    }
    if (!publishId(path, randomId(), found == IdFile::NoId && size == 0)) {
        ENGINE_LOGE(kTag, "cannot keep a device id in %s: %s", dir.c_str(), std::strerror(errno));
        return std::string();
    }
    // Read back: when another process published first, its id is the one that stands.
    readId(path, id);
    return id;
}

std::vector<std::string> MachineHostFacts::formerIds(const std::string& dir) {
    std::vector<std::string> ids;
    DIR* directory = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!directory) return ids;
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(directory)) {
        const std::string name = entry->d_name;
        if (name.compare(0, std::strlen(kUnreadableIdPrefix), kUnreadableIdPrefix) == 0) {
            names.push_back(name);
        }
    }
    ::closedir(directory);
    for (const std::string& name : names) {
        std::ifstream in(joinPath(dir, name.c_str()), std::ios::binary);
        std::string text(4096, '\0');
        in.read(&text[0], static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<size_t>(in.gcount()));
        // Every 32 digits in a row could be the id (one digit too many: two candidates).
        for (const std::string& run : hexRuns(asSingleBytes(text))) {
            for (size_t at = 0; at + kIdBytes * 2 <= run.size() && ids.size() < 64; ++at) {
                const std::string id = run.substr(at, kIdBytes * 2);
                if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
            }
        }
    }
    return ids;
}

std::string MachineHostFacts::language() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == '\0') continue;
        const std::string locale(value);
        if (locale == "C" || locale == "POSIX" || locale.compare(0, 2, "C.") == 0) return "";
        return locale;
    }
    return "";
}

int64_t MachineHostFacts::upTimeMillis() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

int64_t MachineHostFacts::freeBytes(const std::string& dir) {
    struct statvfs info {};
    if (::statvfs(dir.c_str(), &info) != 0) return 0;
    return static_cast<int64_t>(info.f_bavail) * static_cast<int64_t>(info.f_frsize);
}
