// Directory helpers for the hosts (POSIX).
#include "HostPaths.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace hostcommon {
namespace {

// Checks, creates, probes and deletes directories through POSIX calls, and picks default locations
// from environment variables. Failures come back as false with a reason in the caller's string, or
// as an empty path, and warnIfNotWritable alone prints. A data directory has to exist before it is
// probed for writing, so ensureDirectory comes before warnIfNotWritable. File names are joined
// through withTrailingSlash, which makes a trailing slash in the given folder harmless.
bool isRegularFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

bool isDirectory(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isWritableDirectory(const std::string& path, std::string& error) {
    // A probe file rather than access(): it also sees read-only file systems, and the
    // answer is the same for the superuser as for anyone else.
    const std::string probe = withTrailingSlash(path) + ".write-probe-" + std::to_string(getpid());
    // O_EXCL makes the open fail if the name exists, so the unlink below removes only a file
    // created here. The process id keeps hosts running at once from colliding.
    const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    close(fd);
    unlink(probe.c_str());
    return true;
}

void warnIfNotWritable(const std::string& program, const std::string& dataDir) {
    std::string why;
    // An unwritable directory only brings a warning; the caller carries on.
    if (isWritableDirectory(dataDir, why)) return;
    std::fprintf(stderr,
                 "%s: the data directory %s cannot be written (%s): records and settings will "
                 "not be saved\n",
                 program.c_str(), dataDir.c_str(), why.c_str());
}

std::string defaultDesktopDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is passed over in favour of HOME.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/wordsearch";
    const char* home = std::getenv("HOME");
    if (home && home[0]) return std::string(home) + "/.local/share/wordsearch";
    return "";
}

bool checkAssetsDir(const std::string& assetsDir, const std::string& requiredFile,
                    std::string& error) {
    if (!isDirectory(assetsDir)) {
        error = "the assets folder " + assetsDir + " does not exist";
        return false;
    }
    // Testing for one required file catches a folder that exists but is the wrong one.
    const std::string required = withTrailingSlash(assetsDir) + requiredFile;
    if (!isRegularFile(required)) {
        error = "the assets folder " + assetsDir + " holds no " + requiredFile +
                ": --assets must name the game's assets folder";
        return false;
    }
    return true;
}

std::string makeTemporaryDataDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && base[0] ? base : "/tmp") + "/wordsearch-XXXXXX";
    // mkdtemp replaces the six X characters in place, so it needs a writable, null-terminated
    // copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) return "";
    return buffer.data();
}

bool ensureDirectory(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "empty directory name";
        return false;
    }
    // Builds each parent before its child: "/a/b/c" yields "/a", "/a/b" and "/a/b/c". Searching
    // from 1 skips the root slash, and the last round, with no slash left, takes the whole path.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        // EEXIST is tolerated because another process may create the directory between the check
        // and mkdir. If a plain file holds the name instead, a later mkdir or the final check
        // fails.
        if (!prefix.empty() && !isDirectory(prefix) && mkdir(prefix.c_str(), 0700) != 0 &&
            errno != EEXIST) {
            error = "cannot create " + prefix + ": " + std::strerror(errno);
            return false;
        }
        if (slash == std::string::npos) break;
    }
    if (!isDirectory(path)) {
        error = path + " is not a directory";
        return false;
    }
    return true;
}

bool removeDirectoryTree(const std::string& path) {
    // Refuses the two names that could never mean a data directory before anything is deleted.
    if (path.empty() || path == "/") return false;
    auto removeEntry = [](const char* entry, const struct stat*, int, struct FTW*) {
        // A nonzero result stops the walk, leaving the remaining entries in place.
        return ::remove(entry);
    };
    // Depth first and without following symbolic links out of the tree.
    return nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS) == 0;
}

std::string absolutePath(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    std::vector<char> buffer(256);
    while (!getcwd(buffer.data(), buffer.size())) {
        // ERANGE means the buffer was too short, so it doubles from 256 and tries again; other
        // errors give the path back unchanged.
        if (errno != ERANGE) return path;
        buffer.resize(buffer.size() * 2);
    }
    std::string resolved = withTrailingSlash(buffer.data());
    // "./assets" and "assets" name the same folder.
    return resolved + (path.compare(0, 2, "./") == 0 ? path.substr(2) : path);
}

std::string withTrailingSlash(const std::string& path) {
    std::string result = path;
    while (result.size() > 1 && result.back() == '/') result.pop_back();
    // "a//" becomes "a/", while "/" stays as it is and an empty path becomes "/".
    return result == "/" ? result : result + "/";
}

}  // namespace hostcommon
