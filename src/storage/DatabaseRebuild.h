// Putting a new database file in the place of one that cannot be used as it is (damaged,
// enciphered under another key, stored in clear, or gone), so that a kill at any moment
// leaves either the old file or the complete new one at the path:
//   1. the new file is built under a temporary name beside the old one and made durable
//      (its transaction committed, the file and the directory synced);
//   2. the old file, and its journal, are kept under the aside name by a link (a rename
//      where links are refused), so they keep a name before the new file arrives;
//   3. the old journal leaves the path, so it can never be played into the new file;
//   4. the new file is renamed over the path and the directory synced.
// Every step runs under an exclusive lock file beside the database, so one process at a
// time rebuilds; the others wait for it and then open what it left.
#pragma once

#include <sqlite3.h>

#include <functional>
#include <string>
#include <vector>

#include "storage/DatabaseSalvage.h"

namespace DatabaseRebuild {

// Holds the exclusive lock on <database path>.lock, waiting up to waitMs for it.
class ExclusiveLock {
public:
    ExclusiveLock(const std::string& databasePath, int waitMs);
    ~ExclusiveLock();
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

constexpr const char* kTemporaryInfix = ".rebuild-";

// Builds a database enciphered under key under a fresh temporary name beside path:
// createTables makes the tables (an SQLite result code), then every salvaged row is
// inserted and afterRows (when given) runs, all in one transaction that is committed and synced. The temporary name, or
// "" when it could not be built whole (it is removed then; rc holds SQLite's reason).
std::string buildBeside(const std::string& path, const std::string& key,
                        const std::function<int(sqlite3*)>& createTables,
                        const std::vector<SalvagedTable>& tables, int& rc,
                        const std::function<int(sqlite3*)>& afterRows = nullptr);

// Gives the file at `from` a new name beside it (`to`, or `to` with a counter when that
// is taken) without ever replacing another file; the file stays at `from` too when
// links work. The name given, or "" when none could be (errno says why).
std::string keepUnder(const std::string& from, const std::string& to);

// Steps 2 to 4 above for a built file: the file at path and its journal are kept under
// `aside` first unless aside is "" (the old file's content is all in the new one); then
// afterKeeping(aside name given) runs (the caller writes the aside's id there); then
// the built file takes the path. False, with the built file removed and the old file in
// place, when the old file could not be kept or the rename failed.
bool putInPlace(const std::string& built, const std::string& path, const std::string& aside,
                const std::function<void(const std::string&)>& afterKeeping);

// The temporary files of a build (and of an aside id write) that a killed process left
// beside path; removeLeftovers removes them. Only the holder of the lock removes.
std::vector<std::string> leftovers(const std::string& path);
void removeLeftovers(const std::string& path);

// Flushes a directory's entries to storage.
void syncDirectory(const std::string& directory);
std::string parentDirectory(const std::string& path);

// Called before every change the rebuild makes to the file system (link, rename,
// unlink, sync), with its name: tests stop the process there to prove that any moment
// is safe. Null in the game.
using FileCallObserver = void (*)(const char* call);
void setFileCallObserver(FileCallObserver observer);

}  // namespace DatabaseRebuild
