// Replacing a whole file so that a crash or a full disk leaves either the old file or
// the new one, never a mix: the one way the engine's settings, the game's file writes
// and the device id reach the disk.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

// Writes all `size` bytes to fd, going on after short writes and EINTR. False (errno
// set) on the first error.
bool writeAll(int fd, const void* data, size_t size);
inline bool writeAll(int fd, const std::string& data) {
    return writeAll(fd, data.data(), data.size());
}

enum class ExistingFile {
    Replace,  // the new contents replace any file at the path
    Keep      // a file already at the path stands (another writer got there first)
};

// Temporary files of writes in progress are named kTemporaryPrefix and six letters or
// digits, in the folder of the file they become.
inline constexpr const char* kTemporaryPrefix = ".tmp-";
// The mkstemp pattern of the temporary file for `path`.
std::string temporaryPattern(const std::string& path);
// Whether a file name (no folder) is that of such a temporary file.
bool isTemporaryName(const std::string& name);

// Writes data to a temporary file with a unique name beside path, flushes it to disk,
// then publishes it under path in one step (rename; for ExistingFile::Keep a link, or
// where links are refused a rename that replaces nothing, or at last an exclusive create)
// and flushes the directory so the new name survives a power loss. The parent
// directory must exist. On failure the old file is untouched, the temporary file is
// removed and errno tells why. With ExistingFile::Keep, finding a file already at path
// counts as success. The file gets the given permission bits. Flush::None leaves out both
// flushes, for files that are checked again before any use (downloads in progress).
enum class Flush {
    ToDisk,  // the bytes and the name survive a power loss once the call returns
    None     // whole or absent after a crash of the process; a power loss may lose them
};

bool writeFileAtomically(const std::string& path, const std::string& data,
                         ExistingFile existing = ExistingFile::Replace, unsigned mode = 0644,
                         Flush flush = Flush::ToDisk);

}  // namespace engine
