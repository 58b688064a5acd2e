// The machine's own device facts. The device id is the key the player's records are
// enciphered under, so it is read tolerantly: an id file that an editor or another tool
// rewrote with a line ending, surrounding blanks or capital letters still gives the
// same id. Only a file holding no id at all is replaced.
#include "platform/MachineHostFacts.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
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

// The id a file's text holds: 32 hex digits, either case, with white space around them;
// in the lower case it is written in. "" when the text holds no id.
std::string idFromText(const std::string& text) {
    std::string id = text;
    TextUtils::trim(id);
    if (id.size() != kIdBytes * 2) return std::string();
    for (char& c : id) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::string();
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return id;
}

std::string readId(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::string();
    // An id file is one short line; anything much longer is not one.
    std::string text;
    text.resize(256);
    in.read(&text[0], static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    return idFromText(text);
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
    std::string id = readId(path);
    if (!id.empty()) return id;
    bool damaged = ::access(path.c_str(), F_OK) == 0;
    if (damaged) ENGINE_LOGW(kTag, "replacing the unreadable device id in %s", path.c_str());
    if (!publishId(path, randomId(), damaged)) {
        ENGINE_LOGE(kTag, "cannot keep a device id in %s: %s", dir.c_str(), std::strerror(errno));
        return std::string();
    }
    // Read back: when another process published first, its id is the one that stands.
    return readId(path);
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
