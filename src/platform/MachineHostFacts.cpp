// The machine's own device facts. The device id is the key the player's records are
// enciphered under, so it is read tolerantly: an id file that an editor or another tool
// rewrote with a line ending, surrounding blanks, quotes, capital letters, a byte-order
// mark or UTF-16 still gives the same id. A file that cannot be read now is never
// replaced; only a file that was read and holds no id at all is.
#include "platform/MachineHostFacts.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>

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

// The id a file's text holds: 32 hex digits, either case, with white space and one pair
// of quotes around them, in any of the encodings asSingleBytes reads; in the lower case
// it is written in. "" when the text holds no id.
std::string idFromText(const std::string& text) {
    std::string id = asSingleBytes(text);
    TextUtils::trim(id);
    if (id.size() >= 2 && (id.front() == '"' || id.front() == '\'') && id.back() == id.front()) {
        id = id.substr(1, id.size() - 2);
        TextUtils::trim(id);
    }
    if (id.size() != kIdBytes * 2) return std::string();
    for (char& c : id) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::string();
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return id;
}

enum class IdFile {
    Read,       // the file holds an id
    Missing,    // there is no file
    NoId,       // the file was read and holds no id
    Unreadable  // the file is there but cannot be read now (EIO, EACCES, EMFILE...)
};

IdFile readId(const std::string& path, std::string& id) {
    id.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return IdFile::Missing;
        ENGINE_LOGE(kTag, "the device id in %s cannot be read now: %s", path.c_str(),
                    std::strerror(errno));
        return IdFile::Unreadable;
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
// there first its id stands; a damaged file (no id in it) is replaced.
bool publishId(const std::string& path, const std::string& id, bool replaceDamaged) {
    return engine::writeFileAtomically(
        path, id + "\n",
        replaceDamaged ? engine::ExistingFile::Replace : engine::ExistingFile::Keep);
}
}  // namespace

std::string MachineHostFacts::deviceId(const std::string& dir) {
    const std::string path = joinPath(dir, kDeviceIdFile);
    std::string id;
    const IdFile found = readId(path, id);
    // A file that is there but cannot be read now may hold the only key to the records:
    // it is never replaced, and no id is given until it can be read.
    if (found == IdFile::Read || found == IdFile::Unreadable) return id;
    const bool damaged = found == IdFile::NoId;
    if (damaged)
        ENGINE_LOGW(kTag, "replacing the device id file %s, which holds no id", path.c_str());
    if (!publishId(path, randomId(), damaged)) {
        ENGINE_LOGE(kTag, "cannot keep a device id in %s: %s", dir.c_str(), std::strerror(errno));
        return std::string();
    }
    // Read back: when another process published first, its id is the one that stands.
    readId(path, id);
    return id;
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
