// The file steps of a rebuild. The order of the steps is what makes a kill harmless: the
// new file is complete and durable before anything at the path changes, the old file has
// its aside name before the new one takes its place, and the old journal is gone before
// the new file arrives (a hot journal played into a new file would undo it).
#include "storage/DatabaseRebuild.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <time.h>
#include <cerrno>
#include <cstring>

#include "storage/SqliteKey.h"

namespace DatabaseRebuild {

namespace {

FileCallObserver gObserver = nullptr;

void observe(const char* call) {
    if (gObserver) gObserver(call);
}

// Statements on the built file, where failing means the build failed.
int exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

void syncFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    observe("fsync");
    ::fsync(fd);
    ::close(fd);
}

bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

void removeBuild(const std::string& built) {
    observe("unlink");
    ::unlink((built + "-journal").c_str());
    observe("unlink");
    ::unlink(built.c_str());
}

int fillBuild(sqlite3* db, const std::string& key, const std::function<int(sqlite3*)>& createTables,
              const std::vector<SalvagedTable>& tables,
              const std::function<int(sqlite3*)>& afterRows) {
    if (sqlite3_key(db, key.data(), static_cast<int>(key.size())) != 0) return SQLITE_MISUSE;
    // Full syncs: the commit is on the disk before the file is put in place.
    exec(db, "pragma synchronous=full");
    int rc = exec(db, "begin");
    if (rc != SQLITE_OK) return rc;
    rc = createTables(db);
    int restored = 0;
    if (rc == SQLITE_OK) rc = DatabaseSalvage::restore(db, tables, restored);
    if (rc == SQLITE_OK && afterRows) rc = afterRows(db);
    if (rc == SQLITE_OK) rc = exec(db, "commit");
    if (rc != SQLITE_OK) exec(db, "rollback");
    return rc;
}

}  // namespace

void setFileCallObserver(FileCallObserver observer) {
    gObserver = observer;
}

std::string parentDirectory(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

void syncDirectory(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    observe("fsync");
    ::fsync(fd);
    ::close(fd);
}

ExclusiveLock::ExclusiveLock(const std::string& databasePath, int waitMs) {
    const std::string path = databasePath + ".lock";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;
    timespec step{0, 5 * 1000 * 1000};
    for (int waited = 0;; waited += 5) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            fd_ = fd;
            return;
        }
        if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= waitMs) break;
        nanosleep(&step, nullptr);
    }
    ::close(fd);
}

ExclusiveLock::~ExclusiveLock() {
    // Closing the descriptor releases the lock; the file stays for the next holder.
    if (fd_ >= 0) ::close(fd_);
}

std::string buildBeside(const std::string& path, const std::string& key,
                        const std::function<int(sqlite3*)>& createTables,
                        const std::vector<SalvagedTable>& tables, int& rc,
                        const std::function<int(sqlite3*)>& afterRows) {
    std::string built = path + kTemporaryInfix + "XXXXXX";
    const int fd = ::mkstemp(&built[0]);
    if (fd < 0) {
        rc = SQLITE_CANTOPEN;
        return std::string();
    }
    ::fchmod(fd, 0600);
    ::close(fd);
    sqlite3* db = nullptr;
    rc = sqlite3_open(built.c_str(), &db);
    if (rc == SQLITE_OK) rc = fillBuild(db, key, createTables, tables, afterRows);
    sqlite3_close(db);
    if (rc != SQLITE_OK) {
        removeBuild(built);
        return std::string();
    }
    syncFile(built);
    return built;
}

std::string keepUnder(const std::string& from, const std::string& to) {
    bool linksRefused = false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = attempt == 0 ? to : to + "-" + std::to_string(attempt);
        if (!linksRefused) {
            observe("link");
            if (::link(from.c_str(), name.c_str()) == 0) return name;
            if (errno == EEXIST) continue;
            if (errno == ENOENT) return std::string();
            linksRefused = true;
        }
        // Where links are refused (FAT and exFAT cards) a rename to a name nothing has
        // does the same, but for the moment the path has no file: a launch then brings
        // the kept one back.
        if (exists(name)) continue;
        observe("rename");
        if (::rename(from.c_str(), name.c_str()) == 0) return name;
        return std::string();
    }
    errno = EEXIST;
    return std::string();
}

bool putInPlace(const std::string& built, const std::string& path, const std::string& aside,
                const std::function<void(const std::string&)>& afterKeeping) {
    const std::string journal = path + "-journal";
    if (!aside.empty() && exists(path)) {
        const std::string kept = keepUnder(path, aside);
        if (kept.empty()) {
            const int saved = errno;
            removeBuild(built);
            errno = saved;
            return false;
        }
        if (exists(journal)) keepUnder(journal, kept + "-journal");
        afterKeeping(kept);
    }
    if (exists(journal)) {
        observe("unlink");
        if (::unlink(journal.c_str()) != 0 && errno != ENOENT) {
            const int saved = errno;
            removeBuild(built);
            errno = saved;
            return false;
        }
    }
    observe("rename");
    if (::rename(built.c_str(), path.c_str()) != 0) {
        const int saved = errno;
        removeBuild(built);
        errno = saved;
        return false;
    }
    syncDirectory(parentDirectory(path));
    return true;
}

std::vector<std::string> leftovers(const std::string& path) {
    std::vector<std::string> found;
    const std::string directory = parentDirectory(path);
    const size_t slash = path.find_last_of('/');
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) return found;
    const std::string build = base + kTemporaryInfix;
    // An aside id written through a temporary file: <aside>.device-id.XXXXXX.
    const std::string aside = base + ".unreadable-";
    const std::string idTemporary = ".device-id.";
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const bool isBuild = name.compare(0, build.size(), build) == 0;
        const size_t id = name.find(idTemporary);
        const bool isIdTemporary = name.compare(0, aside.size(), aside) == 0 &&
                                   id != std::string::npos &&
                                   name.size() == id + idTemporary.size() + 6;
        if (isBuild || isIdTemporary) found.push_back(directory + "/" + name);
    }
    ::closedir(dir);
    return found;
}

void removeLeftovers(const std::string& path) {
    for (const std::string& leftover : leftovers(path)) {
        observe("unlink");
        ::unlink(leftover.c_str());
    }
}

}  // namespace DatabaseRebuild
