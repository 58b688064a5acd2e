#include "platform/MachineHostFacts.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>

#include "engine/platform/Log.h"

namespace {
constexpr const char* kTag = "MachineHostFacts";
constexpr size_t kIdBytes = 16;

std::string joinPath(const std::string& dir, const char* name) {
    if (dir.empty() || dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

bool isValidId(const std::string& id) {
    if (id.size() != kIdBytes * 2) return false;
    for (char c : id) {
        if (!std::isxdigit(static_cast<unsigned char>(c)) ||
            std::isupper(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

std::string readId(const std::string& path) {
    std::ifstream in(path);
    std::string id;
    if (in) std::getline(in, id);
    return isValidId(id) ? id : std::string();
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
    static const char* hex = "0123456789abcdef";
    std::string id;
    for (unsigned char b : bytes) {
        id += hex[b >> 4];
        id += hex[b & 0x0F];
    }
    return id;
}

bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Writes the id to a private temporary file and publishes it under its final name in
// one step, so no reader ever sees a half-written id. link() refuses to replace an
// existing file, so when another process got there first its id stands; a damaged file
// (not an id) is replaced with rename().
bool publishId(const std::string& path, const std::string& id, bool replaceDamaged) {
    std::string temp = path + ".XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    bool ok = writeAll(fd, id + "\n") && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) {
        ok = replaceDamaged ? ::rename(temp.c_str(), path.c_str()) == 0
                            : ::link(temp.c_str(), path.c_str()) == 0 || errno == EEXIST;
    }
    ::unlink(temp.c_str());
    return ok;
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
