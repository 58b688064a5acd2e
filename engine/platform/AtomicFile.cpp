// The atomic whole-file write. A fixed temporary name would let two writers (two
// processes, or a settings flush racing a device-id write) truncate each other's
// temporary file, so every write gets its own from mkstemp, of one short length whatever
// the file's name. The file's bytes are made
// durable before its name is published, and the directory after, so what a reader or
// a restart finds is always a complete file.
#include "engine/platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace engine {

namespace {

std::string parentDirectory(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

void syncDirectory(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Whether an errno says the file system has no such operation (FAT and exFAT have no
// hard links; some kernels or file systems know no rename flags).
bool unsupported(int error) {
    return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS ||
           error == EINVAL || error == EMLINK || error == EXDEV;
}

// A rename that never replaces a file at `to`: true when the file took the name, false
// with errno EEXIST when another was there, or with the error.
bool renameWithoutReplacing(const std::string& from, const std::string& to) {
#if defined(__GLIBC__) && defined(RENAME_NOREPLACE)
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
#elif defined(__linux__) && defined(SYS_renameat2)
    return ::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 1u) == 0;
#else
    errno = ENOSYS;
    return false;
#endif
}

// The last way to keep an existing file: the path is created only if nothing is there,
// then written and flushed.
bool createExclusively(const std::string& path, const std::string& data, unsigned mode) {
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) return errno == EEXIST;
    bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
    const int saved = errno;
    if (::close(fd) != 0 && ok) return false;
    if (!ok) {
        ::unlink(path.c_str());
        errno = saved;
    }
    return ok;
}

// Publishes the temporary file under path. For Keep a file already there stands: a link
// where links work, else a rename that does not replace, else an exclusive create.
// `consumed` says whether the temporary file is gone (renamed).
bool publish(const std::string& temporary, const std::string& path, ExistingFile existing,
             const std::string& data, unsigned mode, bool& consumed) {
    consumed = false;
    if (existing == ExistingFile::Replace) {
        consumed = ::rename(temporary.c_str(), path.c_str()) == 0;
        return consumed;
    }
    if (::link(temporary.c_str(), path.c_str()) == 0 || errno == EEXIST) return true;
    if (!unsupported(errno)) return false;
    if (renameWithoutReplacing(temporary, path)) {
        consumed = true;
        return true;
    }
    if (errno == EEXIST) return true;
    if (!unsupported(errno)) return false;
    return createExclusively(path, data, mode);
}

}  // namespace

std::string temporaryPattern(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    return folder + kTemporaryPrefix + "XXXXXX";
}

bool isTemporaryName(const std::string& name) {
    const std::string prefix = kTemporaryPrefix;
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    }
    return true;
}

bool writeAll(int fd, const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    size_t written = 0;
    while (written < size) {
        const ssize_t n = ::write(fd, bytes + written, size - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

bool writeFileAtomically(const std::string& path, const std::string& data, ExistingFile existing,
                         unsigned mode, Flush flush) {
    const bool toDisk = flush == Flush::ToDisk;
    // A fixed-length name beside the file rather than the file's name with a suffix, so
    // a name already at the file system's length limit can still be written.
    std::string temporary = temporaryPattern(path);
    const int fd = ::mkstemp(&temporary[0]);
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, static_cast<mode_t>(mode)) == 0 && writeAll(fd, data) &&
              (!toDisk || ::fsync(fd) == 0);
    int saved = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    bool renamed = false;
    if (ok && !publish(temporary, path, existing, data, mode, renamed)) {
        ok = false;
        saved = errno;
    }
    // A renamed temporary file is gone; a linked or failed one is not.
    if (!renamed) ::unlink(temporary.c_str());
    // The new name is in place once rename returns; flushing the directory makes it
    // survive a power loss too. Some file systems refuse to flush a directory, which
    // does not undo the write, so that failure is not reported.
    if (ok && toDisk) syncDirectory(parentDirectory(path));
    errno = saved;
    return ok;
}

}  // namespace engine
