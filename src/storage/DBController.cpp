// Statements of the local database. Every statement is prepared, bound, stepped and
// finalised here, on every path; values go in only as bound parameters. The file is
// always opened under the key; what to do with one that cannot be used as it is is
// decided under the rebuild lock, from a check that ran to its end.
#include "storage/DBController.h"

#include "base/TextUtils.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "runtime/Utils.h"
#include "storage/DatabaseRebuild.h"
#include "storage/DatabaseSalvage.h"
#include "storage/GameData.h"
#include "storage/PageCipherVfs.h"
#include "storage/SqliteKey.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <time.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>

namespace {

const char* const kCreateRecordsTable =
    "create table if not exists user_info(   user_id         text primary key,   game_data       "
    "text)";

constexpr const char* kTag = "DBController";

// Whether the file begins with SQLite's plain-text signature: a database in clear.
bool isInClear(const std::string& path) {
    static const char kSignature[16] = "SQLite format 3";  // with its terminating zero
    // Without blocking: a FIFO put at the path would never answer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    char header[sizeof kSignature] = {};
    const bool read = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                      ::pread(fd, header, sizeof header, 0) == static_cast<ssize_t>(sizeof header);
    ::close(fd);
    return read && std::memcmp(header, kSignature, sizeof header) == 0;
}

int64_t monotonicMillis() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// A name beside `to` that nothing has: `to`, else `to` with a counter.
std::string freshName(const std::string& to, int attempt) {
    return attempt == 0 ? to : to + "-" + std::to_string(attempt);
}

// Gives the file at `from` the name `to`, or `to` with a counter when that name is taken:
// a link never replaces an existing file, so nothing set aside earlier is lost. Where
// links are refused (FAT and exFAT cards, a directory), a rename to a name nothing has
// does the same. The new name, or "" when the file could not be moved.
std::string moveWithoutReplacing(const std::string& from, const std::string& to) {
    bool linksRefused = false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = freshName(to, attempt);
        if (!linksRefused) {
            if (::link(from.c_str(), name.c_str()) == 0) {
                ::unlink(from.c_str());
                return name;
            }
            if (errno == EEXIST) continue;
            linksRefused = true;
        }
        struct stat existing {};
        if (::lstat(name.c_str(), &existing) == 0) continue;
        if (errno != ENOENT) return std::string();
        if (::rename(from.c_str(), name.c_str()) == 0) return name;
        return std::string();
    }
    return std::string();
}

// Whether the path is something SQLite cannot open as a database file: a directory, or
// a symbolic link that leads nowhere (dangling, or a loop).
bool isUnusableAsDatabase(const std::string& path, const char** what) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0) return false;
    struct stat target {};
    if (S_ISLNK(link.st_mode) && ::stat(path.c_str(), &target) != 0) {
        *what = errno == ELOOP ? "a symbolic link loop" : "a dangling symbolic link";
        return true;
    }
    const mode_t mode = S_ISLNK(link.st_mode) ? target.st_mode : link.st_mode;
    if (S_ISDIR(mode)) {
        *what = "a directory";
        return true;
    }
    // Reading a FIFO, a socket or a device would block or read what is no database.
    if (!S_ISREG(mode)) {
        *what = S_ISFIFO(mode) ? "a FIFO" : S_ISSOCK(mode) ? "a socket" : "a device";
        return true;
    }
    return false;
}

// The key that opens a kept-aside file, beside it byte for byte, so that what it holds
// stays recoverable.
void keepKeyBeside(const std::string& aside, const std::string& key) {
    const std::string path = aside + DBController::kAsideIdSuffix;
    if (!engine::writeFileAtomically(path, key, engine::ExistingFile::Keep, 0600)) {
        ENGINE_LOGE(kTag, "cannot keep the device id beside %s: %s", aside.c_str(),
                    std::strerror(errno));
    }
}

// The key kept beside an aside file ("" when none); an earlier build ended it with a
// line feed.
std::string keyKeptBeside(const std::string& aside) {
    std::ifstream in(aside + DBController::kAsideIdSuffix, std::ios::binary);
    std::string key((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!key.empty() && key.back() == '\n') key.pop_back();
    return key;
}

// Whether the file's page 1 deciphers under key (the schema can be read).
bool opensUnder(const std::string& path, const std::string& key) {
    sqlite3* db = nullptr;
    bool opens = false;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_key(db, key.data(), static_cast<int>(key.size())) == 0) {
        opens = sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr) ==
                SQLITE_OK;
    }
    sqlite3_close(db);
    return opens;
}

// The kept-aside database files beside path (not their journals nor their ids).
std::vector<std::string> asideDatabases(const std::string& path) {
    std::vector<std::string> found;
    const std::string directory = DatabaseRebuild::parentDirectory(path);
    const std::string prefix = path.substr(path.find_last_of('/') + 1) + ".unreadable-";
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) return found;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        if (name.find("-journal") != std::string::npos ||
            name.find(DBController::kAsideIdSuffix) != std::string::npos) {
            continue;
        }
        found.push_back(directory + "/" + name);
    }
    ::closedir(dir);
    std::sort(found.begin(), found.end());
    return found;
}

// Table and column names are formatted into the statement text, so only plain
// identifiers are accepted.
bool isIdentifier(const std::string& name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) {
        return false;
    }
    for (char c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') {
            return false;
        }
    }
    return true;
}

bool allIdentifiers(const std::string& table, const std::string& column,
                    const DBController::Conditions& conditions) {
    if (!isIdentifier(table) || !isIdentifier(column)) {
        return false;
    }
    for (const auto& condition : conditions) {
        if (!isIdentifier(condition.first)) {
            return false;
        }
    }
    return true;
}

// " where a=? and b=?" for the conditions' columns; empty for none.
std::string conditionText(const DBController::Conditions& conditions) {
    std::string text;
    for (const auto& condition : conditions) {
        text += text.empty() ? " where " : " and ";
        text += condition.first + "=?";
    }
    return text;
}

std::vector<const std::string*> conditionValues(const DBController::Conditions& conditions) {
    std::vector<const std::string*> values;
    for (const auto& condition : conditions) {
        values.push_back(&condition.second);
    }
    return values;
}

// Finalises a statement when it goes out of scope, whichever way the function leaves.
class StatementGuard {
public:
    explicit StatementGuard(sqlite3_stmt* s) : statement_(s) {}
    ~StatementGuard() { sqlite3_finalize(statement_); }
    StatementGuard(const StatementGuard&) = delete;
    StatementGuard& operator=(const StatementGuard&) = delete;

private:
    sqlite3_stmt* statement_;
};

}  // namespace

// The game's busy timeout: kBusyTimeoutMs, or the milliseconds (0 to 60000) that
// WORDSEARCH_DB_BUSY_TIMEOUT_MS gives, so a session that plays a held lock waits less.
int DBController::gameBusyTimeoutMs() {
    const char* text = std::getenv("WORDSEARCH_DB_BUSY_TIMEOUT_MS");
    if (!text || !*text) return kBusyTimeoutMs;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return *end == '\0' && value >= 0 && value <= 60000 ? static_cast<int>(value) : kBusyTimeoutMs;
}

DBController* DBController::getInstance() {
    static DBController* instance =
        openForLaunch(engine::FileUtils::getInstance()->getWritablePath() + kFileName).release();
    return instance;
}

std::unique_ptr<DBController> DBController::openForLaunch(const std::string& path) {
    return std::make_unique<DBController>(
        path, [] { return Utils::getUDID(); }, UnreadableFile::MoveAside, gameBusyTimeoutMs(),
        [] { return Utils::getFormerUDIDs(); });
}

bool DBController::isDBExists() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    return files->isFileExist(files->getWritablePath() + kFileName);
}

DBController::DBController(const std::string& filePath, const std::string& id,
                           UnreadableFile whenUnreadable, int busyTimeout)
    : path_(filePath), userId_(id), unreadable_(whenUnreadable), busyTimeoutMs_(busyTimeout) {
    PageCipherVfs::install();
    ensureOpen();
}

DBController::DBController(const std::string& filePath, std::function<std::string()> idSource,
                           UnreadableFile whenUnreadable, int busyTimeout,
                           std::function<std::vector<std::string>()> formerKeys)
    : path_(filePath),
      idSource_(std::move(idSource)),
      unreadable_(whenUnreadable),
      busyTimeoutMs_(busyTimeout),
      formerKeys_(std::move(formerKeys)) {
    PageCipherVfs::install();
    ensureOpen();
}

bool DBController::ensureOpen() {
    if (database_ && sqlite3_get_autocommit(database_) && (readOnly_ || fileWasReplaced())) {
        // SQLite opens a file read-only when opening it for writing failed (a read
        // error, no descriptor left): such a connection could never save again. A file
        // another process's rebuild put aside is no longer the player's database.
        closeConnection();
    }
    if (database_) return true;
    if (userId_.empty() && idSource_) userId_ = idSource_();
    if (userId_.empty()) {
        // The id is the key: opening without one would store the records in clear.
        ENGINE_LOGE(kTag, "no device id: %s is not opened", path_.c_str());
        return false;
    }
    if (!open()) return false;
    // Creating the tables at opening does not wait for another connection's lock (the
    // launch bounds its waiting): a statement that needs them creates them first.
    const bool budgetRunning = lockDeadlineMs_ != 0;
    if (!budgetRunning) startLockBudget(0);
    if (ensureTables()) restoreFromAsideIfEmpty();
    if (!budgetRunning) endLockBudget();
    return database_ != nullptr;
}

DBController::~DBController() {
    sqlite3_close(database_);
}

void DBController::closeConnection() {
    sqlite3_close(database_);
    database_ = nullptr;
    tablesReady_ = false;
}

bool DBController::fileWasReplaced() const {
    struct stat info {};
    if (::stat(path_.c_str(), &info) != 0) return errno == ENOENT;
    return static_cast<uint64_t>(info.st_ino) != openedInode_ ||
           static_cast<uint64_t>(info.st_dev) != openedDevice_;
}

bool DBController::moveUnusableAside(const std::string& path) {
    const char* what = nullptr;
    if (!isUnusableAsDatabase(path, &what)) return true;
    if (unreadable_ != UnreadableFile::MoveAside) {
        ENGINE_LOGE(kTag, "%s is %s; it is not opened", path.c_str(), what);
        return false;
    }
    const std::string aside =
        moveWithoutReplacing(path, path + ".unusable-" + TextUtils::utcStamp());
    if (aside.empty()) {
        ENGINE_LOGE(kTag, "%s is %s and cannot be moved aside: %s", path.c_str(), what,
                    std::strerror(errno));
        return false;
    }
    ENGINE_LOGW(kTag, "%s was %s; kept as %s", path.c_str(), what, aside.c_str());
    if (path == path_) movedAsidePath_ = aside;
    return true;
}

bool DBController::open() {
    // What is at the path (and at its journal's) is looked at without opening it, so
    // something that is no file never blocks or is taken for a database.
    if (!moveUnusableAside(path_) || !moveUnusableAside(path_ + "-journal")) {
        handleError(SQLITE_CANTOPEN);
        return false;
    }
    int rc = sqlite3_open(path_.c_str(), &database_);
    if (rc != SQLITE_OK) {
        handleError(rc);
        ENGINE_LOGE(kTag, "cannot open %s: %s", path_.c_str(), sqlite3_errstr(rc));
        // A failed open still hands back a handle that must be released.
        sqlite3_close(database_);
        database_ = nullptr;
        return false;
    }
    // SQLite holds the file open from here: the path names it unless a rebuild replaced
    // it this very moment, which the next statement notices.
    struct stat info {};
    if (::stat(path_.c_str(), &info) == 0) {
        openedInode_ = static_cast<uint64_t>(info.st_ino);
        openedDevice_ = static_cast<uint64_t>(info.st_dev);
    }
    readOnly_ = sqlite3_db_readonly(database_, "main") == 1;
    if (readOnly_) {
        ENGINE_LOGW(kTag,
                    "%s could only be opened read-only; it is opened again before the next "
                    "statement",
                    path_.c_str());
    }
    // Another process holding a lock for a moment makes a statement wait, not fail.
    applyBusyWaiting();
    // Always under the key: a file in clear then reads as no database, and the launch's
    // controller enciphers it; nothing is ever written to it in clear.
    sqlite3_key(database_, userId_.data(), static_cast<int>(userId_.size()));
    return true;
}

bool DBController::isEnciphered() const {
    return database_ && PageCipherVfs::isKeyed(database_);
}

void DBController::setBusyTimeout(int milliseconds) {
    busyTimeoutMs_ = milliseconds;
    applyBusyWaiting();
}

void DBController::startLockBudget(int milliseconds) {
    lockDeadlineMs_ = monotonicMillis() + milliseconds;
    applyBusyWaiting();
}

void DBController::endLockBudget() {
    lockDeadlineMs_ = 0;
    applyBusyWaiting();
}

void DBController::applyBusyWaiting() {
    if (!database_) return;
    if (lockDeadlineMs_ == 0) {
        sqlite3_busy_timeout(database_, busyTimeoutMs_);
        return;
    }
    // Every statement waits only for what is left of the budget.
    sqlite3_busy_handler(
        database_,
        [](void* self, int) -> int {
            const int64_t deadline = static_cast<DBController*>(self)->lockDeadlineMs_;
            if (monotonicMillis() >= deadline) return 0;
            sqlite3_sleep(5);
            return 1;
        },
        this);
}

std::string DBController::lastErrorMessage() const {
    if (!database_) return "the database is not open";
    // The connection's message may already be a later statement's ("not an error").
    return lastResultCode_ != SQLITE_OK ? sqlite3_errstr(lastResultCode_)
                                        : sqlite3_errmsg(database_);
}

std::string DBController::settingsTableStatement() {
    return std::string("create table if not exists ") + GameSettingInfo::TABLE_NAME + "(   " +
           kUserIdColumn + " text primary key,   " + GameSettingInfo::COLUMN_GAME_SETTING +
           " text)";
}

// The tables in one transaction: a new file gets one journal and one commit (and its
// syncs) instead of one per table, and a failure leaves no table half made. A database
// of an earlier build gains the kept puzzle's table beside the two it has.
std::string DBController::keptPuzzleTableStatement() {
    return std::string("create table if not exists ") + kKeptPuzzleTable + "(" + kUserIdColumn +
           " text primary key, " + kKeptPuzzleColumn + " text)";
}

std::string DBController::playerTallyTableStatement() {
    return std::string("create table if not exists ") + kPlayerTallyTable + "(" + kUserIdColumn +
           " text primary key, " + kPlayerTallyColumn + " text)";
}

int DBController::createTables() {
    int rc = sqlite3_exec(database_, "begin", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_exec(database_, kCreateRecordsTable, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(database_, settingsTableStatement().c_str(), nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(database_, keptPuzzleTableStatement().c_str(), nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) {
        rc =
            sqlite3_exec(database_, playerTallyTableStatement().c_str(), nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(database_, "commit", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) sqlite3_exec(database_, "rollback", nullptr, nullptr, nullptr);
    return rc;
}

bool DBController::ensureTables() {
    if (tablesReady_) return true;
    int rc = createTables();
    if (rc != SQLITE_OK && mayNeedRebuild(rc) && rebuild()) {
        rc = database_ ? createTables() : SQLITE_CANTOPEN;
    }
    if (rc != SQLITE_OK) {
        // Tried again before the next statement: a lock or a read error may pass.
        handleError(rc);
        return false;
    }
    tablesReady_ = true;
    return true;
}

bool DBController::mayNeedRebuild(int resultCode) const {
    if (unreadable_ != UnreadableFile::MoveAside) return false;
    const int primary = resultCode & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB ||
           (primary == SQLITE_CANTOPEN && database_ && PageCipherVfs::refusedJournal(database_));
}

bool DBController::withRecovery(const std::function<bool()>& attempt) {
    if (attempt()) return true;
    // Inside a transaction the caller's own recovery runs once it has rolled back.
    if (!database_ || !sqlite3_get_autocommit(database_) || !mayNeedRebuild(lastResultCode_)) {
        return false;
    }
    const int failure = lastResultCode_;
    if (!rebuild()) {
        lastResultCode_ = failure;
        return false;
    }
    return ensureTables() && attempt();
}

DBController::FileState DBController::checkVerdict() {
    // Only a check that runs to its end and reports problems shows damage: a read error
    // can make any statement, the check included, fail or stop early.
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(database_, "pragma quick_check", -1, &statement, nullptr);
    std::string verdict;
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            if (text) verdict += reinterpret_cast<const char*>(text);
        }
    }
    sqlite3_finalize(statement);
    const int primary = rc & 0xff;
    if (rc == SQLITE_DONE) {
        if (verdict.empty()) return FileState::Unsettled;
        return verdict == "ok" ? FileState::Sound : FileState::Damaged;
    }
    if (primary == SQLITE_NOTADB) return FileState::OtherKey;
    if (primary == SQLITE_CANTOPEN && PageCipherVfs::refusedJournal(database_)) {
        return FileState::OtherKey;
    }
    // SQLite read every byte it needed and found them wrong (a schema that does not parse,
    // a page that is no page).
    if (primary == SQLITE_CORRUPT) return FileState::Damaged;
    return FileState::Unsettled;
}

DBController::FileState DBController::examine() {
    if (isInClear(path_)) return FileState::InClear;
    if (!open()) return FileState::Unsettled;
    return checkVerdict();
}

bool DBController::rebuild() {
    DatabaseRebuild::ExclusiveLock lock(path_, kRebuildLockWaitMs);
    if (!lock.held()) {
        ENGINE_LOGW(kTag, "another process is rebuilding %s; this one tries again later",
                    path_.c_str());
        return false;
    }
    DatabaseRebuild::removeLeftovers(path_);
    closeConnection();
    // Another process may have rebuilt the file while this one waited for the lock: what
    // the path holds now is what is looked at.
    const FileState state = examine();
    if (state == FileState::Sound) return true;
    if (state == FileState::Unsettled) {
        ENGINE_LOGW(kTag,
                    "%s could not be checked to its end (%s); it is left as it is and checked "
                    "again later",
                    path_.c_str(), sqlite3_errstr(lastResultCode_));
        return false;
    }
    const bool rebuilt = rebuildFrom(state);
    if (!database_) open();
    return rebuilt;
}

bool DBController::rebuildFrom(FileState state) {
    // The rows are read from the file as it is: a file in clear without the key.
    sqlite3* source = database_;
    if (state == FileState::InClear) {
        closeConnection();
        if (sqlite3_open(path_.c_str(), &source) != SQLITE_OK) {
            sqlite3_close(source);
            return false;
        }
        sqlite3_busy_timeout(source, busyTimeoutMs_);
    }
    // Keeps other writers out from the read to the rename: a result saved meanwhile is
    // either read here or saved into the new file, and no writer's journal is beside the
    // file when it goes. A file whose first page cannot be read has no writers.
    bool writeLocked = false;
    if (state != FileState::OtherKey) {
        sqlite3_busy_timeout(source, kRebuildLockWaitMs);
        const int locked = sqlite3_exec(source, "begin immediate", nullptr, nullptr, nullptr);
        writeLocked = locked == SQLITE_OK;
        if ((locked & 0xff) == SQLITE_BUSY || (locked & 0xff) == SQLITE_LOCKED) {
            lastResultCode_ = locked;
            if (source != database_) sqlite3_close(source);
            return false;
        }
    }
    std::vector<SalvagedTable> salvaged;
    if (state != FileState::OtherKey) salvaged = DatabaseSalvage::read(source, knownTables());
    // A file of an id the player had before (its digits kept in an unreadable id file):
    // its rows are read under that id and carried over as this id's.
    const std::string formerKey = state == FileState::OtherKey ? keyThatOpens(path_, state) : "";
    if (!formerKey.empty()) {
        sqlite3* former = nullptr;
        if (sqlite3_open_v2(path_.c_str(), &former, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
            sqlite3_key(former, formerKey.data(), static_cast<int>(formerKey.size())) == 0) {
            salvaged = DatabaseSalvage::read(former, knownTables());
        }
        sqlite3_close(former);
    }
    const auto asThisIdsRows = [&](sqlite3* fresh) {
        for (const auto& table : knownTables()) {
            const std::string sql = "update " + table.first + " set " + kUserIdColumn +
                                    "=? where " + kUserIdColumn + "=?";
            sqlite3_stmt* statement = nullptr;
            int rc = sqlite3_prepare_v2(fresh, sql.c_str(), -1, &statement, nullptr);
            if (rc == SQLITE_OK) {
                sqlite3_bind_text(statement, 1, userId_.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(statement, 2, formerKey.c_str(), -1, SQLITE_TRANSIENT);
                rc = sqlite3_step(statement) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(fresh);
            }
            sqlite3_finalize(statement);
            if (rc != SQLITE_OK) return rc;
        }
        return SQLITE_OK;
    };
    const bool readWhole = DatabaseSalvage::allComplete(salvaged);
    int rc = SQLITE_OK;
    const std::string built = DatabaseRebuild::buildBeside(
        path_, userId_,
        [this](sqlite3* fresh) {
            // Every table this build knows, as a new database gets them.
            for (const auto& table : knownTables()) {
                const int made =
                    sqlite3_exec(fresh, table.second.c_str(), nullptr, nullptr, nullptr);
                if (made != SQLITE_OK) return made;
            }
            return SQLITE_OK;
        },
        salvaged, rc, formerKey.empty() ? std::function<int(sqlite3*)>() : asThisIdsRows);
    bool placed = false;
    if (!built.empty()) {
        // A clear file read whole is all in the new one; anything else is kept.
        const std::string aside = state == FileState::InClear && readWhole
                                      ? ""
                                      : path_ + ".unreadable-" + TextUtils::utcStamp();
        placed = DatabaseRebuild::putInPlace(built, path_, aside, [&](const std::string& kept) {
            movedAsidePath_ = kept;
            const std::string key = keyThatOpens(kept, state);
            if (!key.empty()) keepKeyBeside(kept, key);
        });
        if (!placed) rc = SQLITE_CANTOPEN;
    }
    if (writeLocked) sqlite3_exec(source, "rollback", nullptr, nullptr, nullptr);
    if (source == database_) {
        closeConnection();
    } else {
        sqlite3_close(source);
    }
    if (!placed) {
        ENGINE_LOGE(kTag,
                    "%s cannot be used as it is, and a fresh database could not be put in its "
                    "place (%s, %s); it stays, and what it holds is tried again later",
                    path_.c_str(), sqlite3_errstr(rc), std::strerror(errno));
        lastResultCode_ = rc;
        return false;
    }
    const char* why = state == FileState::InClear   ? "was stored in clear"
                      : state == FileState::Damaged ? "is damaged"
                                                    : "is enciphered under another device id";
    ENGINE_LOGW(kTag,
                "%s %s; %s, a fresh enciphered database holds the %zu rows that could be read",
                path_.c_str(), why,
                movedAsidePath_.empty() ? "replaced" : ("kept as " + movedAsidePath_).c_str(),
                DatabaseSalvage::rowCount(salvaged));
    return open();
}

std::string DBController::keyThatOpens(const std::string& aside, FileState state) const {
    if (state == FileState::InClear) return std::string();
    if (state == FileState::Damaged) return userId_;
    if (formerKeys_) {
        for (const std::string& key : formerKeys_()) {
            if (!key.empty() && opensUnder(aside, key)) return key;
        }
    }
    return std::string();
}

bool DBController::hasOwnRecords() {
    sqlite3_stmt* statement = nullptr;
    bool found = true;  // when it cannot be told, nothing is brought back
    const std::string sql = std::string("select 1 from ") + GameData::TABLE_NAME +
                            " where user_id=? and " + GameData::COLUMN_GAME_DATA + " is not null";
    if (sqlite3_prepare_v2(database_, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_bind_text(statement, 1, userId_.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK) {
        const int rc = sqlite3_step(statement);
        found = rc != SQLITE_DONE;
    }
    sqlite3_finalize(statement);
    return found;
}

std::string DBController::bestAsideOfThisKey() const {
    // The newest kept file under this key whose records can be read; read only, so the
    // kept files stay as they were.
    std::vector<std::string> asides = asideDatabases(path_);
    for (auto it = asides.rbegin(); it != asides.rend(); ++it) {
        if (keyKeptBeside(*it) != userId_) continue;
        sqlite3* kept = nullptr;
        bool holdsRecords = false;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_open_v2(it->c_str(), &kept, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
            sqlite3_key(kept, userId_.data(), static_cast<int>(userId_.size())) == 0 &&
            sqlite3_prepare_v2(kept, "select game_data from user_info where user_id=?", -1,
                               &statement, nullptr) == SQLITE_OK &&
            sqlite3_bind_text(statement, 1, userId_.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK) {
            holdsRecords =
                sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_bytes(statement, 0) > 0;
        }
        sqlite3_finalize(statement);
        sqlite3_close(kept);
        if (holdsRecords) return *it;
    }
    return std::string();
}

void DBController::restoreFromAsideIfEmpty() {
    if (asideChecked_ || unreadable_ != UnreadableFile::MoveAside) return;
    asideChecked_ = true;
    if (!DatabaseRebuild::leftovers(path_).empty()) {
        // What a killed rebuild or id write left behind goes; the lock keeps a running
        // rebuild's files from being taken for such.
        DatabaseRebuild::ExclusiveLock lock(path_, kRebuildLockWaitMs);
        if (lock.held()) DatabaseRebuild::removeLeftovers(path_);
    }
    if (asideDatabases(path_).empty() || hasOwnRecords()) return;
    DatabaseRebuild::ExclusiveLock lock(path_, kRebuildLockWaitMs);
    if (!lock.held()) return;
    if (fileWasReplaced()) {
        // Another process put a file in place meanwhile: that is the one looked at.
        closeConnection();
        if (!open() || createTables() != SQLITE_OK) return;
        tablesReady_ = true;
    }
    const std::string aside = bestAsideOfThisKey();
    if (aside.empty() || hasOwnRecords()) return;
    // Other writers wait from here to the rename, so nothing they save is left behind.
    if (sqlite3_exec(database_, "begin immediate", nullptr, nullptr, nullptr) != SQLITE_OK) return;
    sqlite3* kept = nullptr;
    sqlite3_open_v2(aside.c_str(), &kept, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_key(kept, userId_.data(), static_cast<int>(userId_.size()));
    // The kept file's rows first, then the ones here, which win where both have a row.
    std::vector<SalvagedTable> tables = DatabaseSalvage::read(kept, knownTables());
    sqlite3_close(kept);
    for (SalvagedTable& table : DatabaseSalvage::read(database_, knownTables())) {
        tables.push_back(std::move(table));
    }
    int rc = SQLITE_OK;
    const std::string built = DatabaseRebuild::buildBeside(
        path_, userId_, [](sqlite3*) { return SQLITE_OK; }, tables, rc);
    const bool placed =
        !built.empty() && DatabaseRebuild::putInPlace(built, path_, "", [](const std::string&) {});
    sqlite3_exec(database_, "rollback", nullptr, nullptr, nullptr);
    if (!placed) return;
    ENGINE_LOGW(kTag, "%s held no records; those kept in %s are brought back", path_.c_str(),
                aside.c_str());
    closeConnection();
    if (open()) ensureTables();
}

std::vector<std::pair<std::string, std::string>> DBController::knownTables() const {
    return {{GameData::TABLE_NAME, kCreateRecordsTable},
            {GameSettingInfo::TABLE_NAME, settingsTableStatement()},
            {kKeptPuzzleTable, keptPuzzleTableStatement()},
            {kPlayerTallyTable, playerTallyTableStatement()}};
}

void DBController::handleError(int resultCode) {
    lastResultCode_ = resultCode;
    // Failures reach the caller as a false result or an unchanged out string; the game
    // goes on with its defaults.
}

bool DBController::prepare(const std::string& sql, sqlite3_stmt** statement) {
    *statement = nullptr;
    if (!ensureOpen()) {
        handleError(SQLITE_MISUSE);
        return false;
    }
    if (!ensureTables()) return false;
    int rc = sqlite3_prepare_v2(database_, sql.c_str(), -1, statement, nullptr);
    if (rc != SQLITE_OK) {
        handleError(rc);
        return false;
    }
    return true;
}

bool DBController::bindAll(sqlite3_stmt* statement, const std::vector<const std::string*>& values) {
    for (size_t i = 0; i < values.size(); ++i) {
        // The caller's strings outlive the statement, so SQLite need not copy them.
        int rc = sqlite3_bind_text(statement, static_cast<int>(i + 1), values[i]->c_str(), -1,
                                   SQLITE_STATIC);
        if (rc != SQLITE_OK) {
            handleError(rc);
            return false;
        }
    }
    return true;
}

bool DBController::stepToDone(sqlite3_stmt* statement) {
    int rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE) {
        handleError(rc);
        return false;
    }
    return true;
}

bool DBController::selectOne(const std::string& sql, const std::vector<const std::string*>& values,
                             std::string& out) {
    sqlite3_stmt* statement = nullptr;
    if (!prepare(sql, &statement)) {
        return false;
    }
    StatementGuard guard(statement);
    if (!bindAll(statement, values)) {
        return false;
    }
    int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        if (text) {
            out.assign(reinterpret_cast<const char*>(text),
                       static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
        }
        return true;
    }
    if (rc != SQLITE_DONE) {
        handleError(rc);
        return false;
    }
    return true;
}

bool DBController::updateRows(const std::string& sql, const std::vector<const std::string*>& values,
                              bool& changed) {
    sqlite3_stmt* statement = nullptr;
    if (!prepare(sql, &statement)) {
        return false;
    }
    StatementGuard guard(statement);
    if (!bindAll(statement, values) || !stepToDone(statement)) {
        return false;
    }
    changed = sqlite3_changes(database_) != 0;
    return true;
}

bool DBController::insertRow(const std::string& sql,
                             const std::vector<const std::string*>& values) {
    sqlite3_stmt* statement = nullptr;
    if (!prepare(sql, &statement)) {
        return false;
    }
    StatementGuard guard(statement);
    return bindAll(statement, values) && stepToDone(statement);
}

bool DBController::get(const std::string& table, const std::string& rowUserId,
                       const std::string& column, std::string& out) {
    if (!allIdentifiers(table, column, {})) {
        handleError(SQLITE_MISUSE);
        return false;
    }
    return withRecovery([&] {
        return selectOne("select " + column + " from " + table + " where user_id=?", {&rowUserId},
                         out);
    });
}

bool DBController::update(const std::string& table, const std::string& rowUserId,
                          const std::string& column, const std::string& value) {
    if (!allIdentifiers(table, column, {})) {
        handleError(SQLITE_MISUSE);
        return false;
    }
    return withRecovery([&] {
        return inWriteTransaction([&] {
            bool changed = false;
            if (!updateRows("update " + table + " set " + column + "=? where user_id=?",
                            {&value, &rowUserId}, changed)) {
                return false;
            }
            // No row yet: this is the first write. A failed insert is a failed write.
            return changed || insert(table, rowUserId, column, value);
        });
    });
}

bool DBController::insert(const std::string& table, const std::string& rowUserId,
                          const std::string& column, const std::string& value) {
    if (!allIdentifiers(table, column, {})) {
        handleError(SQLITE_MISUSE);
        return false;
    }
    return insertRow("insert into " + table + "(user_id, " + column + ") values(?, ?)",
                     {&rowUserId, &value});
}

bool DBController::get(const std::string& table, const Conditions& conditions,
                       const std::string& column, std::string& out) {
    if (!allIdentifiers(table, column, conditions)) {
        handleError(SQLITE_MISUSE);
        return false;
    }
    return selectOne("select " + column + " from " + table + conditionText(conditions),
                     conditionValues(conditions), out);
}

bool DBController::update(const std::string& table, const Conditions& conditions,
                          const std::string& column, const std::string& value) {
    if (!allIdentifiers(table, column, conditions)) {
        handleError(SQLITE_MISUSE);
        return false;
    }
    std::vector<const std::string*> values{&value};
    for (const std::string* conditionValue : conditionValues(conditions)) {
        values.push_back(conditionValue);
    }
    bool changed = false;
    if (!updateRows("update " + table + " set " + column + "=?" + conditionText(conditions), values,
                    changed)) {
        return false;
    }
    return changed || insert(table, conditions, column, value);
}

bool DBController::insert(const std::string& table, const Conditions& conditions,
                          const std::string& column, const std::string& value) {
    if (!allIdentifiers(table, column, conditions)) {
        handleError(SQLITE_MISUSE);
        return false;
    }
    std::string columns;
    std::string placeholders;
    for (const auto& condition : conditions) {
        columns += condition.first + ", ";
        placeholders += "?, ";
    }
    columns += column;
    placeholders += "?";
    std::vector<const std::string*> values = conditionValues(conditions);
    values.push_back(&value);
    return insertRow("insert into " + table + "(" + columns + ") values(" + placeholders + ")",
                     values);
}

bool DBController::readGameData(std::string& out) {
    return get(GameData::TABLE_NAME, userId_, GameData::COLUMN_GAME_DATA, out);
}

bool DBController::readGameSetting(std::string& out) {
    return get(GameSettingInfo::TABLE_NAME, userId_, GameSettingInfo::COLUMN_GAME_SETTING, out);
}

bool DBController::updateMerged(const std::string& table, const std::string& column,
                                const Merge& merge) {
    if (!allIdentifiers(table, column, {})) {
        handleError(SQLITE_MISUSE);
        return false;
    }
    return withRecovery([&] { return mergeInTransaction(table, column, merge); });
}

bool DBController::beginWrite() {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!ensureOpen() || !ensureTables()) return false;
        const int rc = sqlite3_exec(database_, "begin immediate", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            handleError(rc);
            return false;
        }
        // With the write lock held, no rebuild elsewhere is between its read and its
        // rename: when the path still names this file, it stays the player's database
        // until the commit. Nothing has been written yet, so a replaced file is left
        // without a trace (no journal beside the new one).
        if (!fileWasReplaced()) return true;
        sqlite3_exec(database_, "rollback", nullptr, nullptr, nullptr);
        closeConnection();
    }
    handleError(SQLITE_BUSY);
    return false;
}

bool DBController::inWriteTransaction(const std::function<bool()>& body) {
    // Inside the caller's transaction the body is part of it.
    if (database_ && !sqlite3_get_autocommit(database_)) return body();
    if (!beginWrite()) {
        if (!pendingDeletes_.empty()) writeFailedWhilePending_ = true;
        return false;
    }
    const std::vector<std::string> deletes = pendingDeletes_;
    bool written = true;
    for (const std::string& table : deletes) {
        bool changed = false;
        written =
            written && updateRows("delete from " + table + " where user_id=?", {&userId_}, changed);
    }
    written = written && body();
    if (written) {
        const int rc = sqlite3_exec(database_, "commit", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            handleError(rc);
            written = false;
        }
    }
    if (!written && database_ && !sqlite3_get_autocommit(database_)) {
        // The failure's code stays the one reported, not the rollback's.
        const int failure = lastResultCode_;
        sqlite3_exec(database_, "rollback", nullptr, nullptr, nullptr);
        lastResultCode_ = failure;
    }
    if (written && !deletes.empty()) {
        pendingDeletes_.clear();
        writeFailedWhilePending_ = false;
    } else if (!written && !deletes.empty()) {
        writeFailedWhilePending_ = true;
    }
    return written;
}

void DBController::deleteWithNextWrite(const std::string& table) {
    if (!isIdentifier(table)) return;
    if (std::find(pendingDeletes_.begin(), pendingDeletes_.end(), table) == pendingDeletes_.end()) {
        pendingDeletes_.push_back(table);
    }
}

bool DBController::flushPendingDeletes() {
    if (pendingDeletes_.empty()) return true;
    return inWriteTransaction([] { return true; });
}

bool DBController::mergeInTransaction(const std::string& table, const std::string& column,
                                      const Merge& merge) {
    // The write lock is taken before the read, so the stored text cannot change between
    // them.
    return inWriteTransaction([&] {
        std::string stored;
        std::string merged;
        return get(table, userId_, column, stored) && merge(stored, merged) &&
               update(table, userId_, column, merged);
    });
}

bool DBController::keepDocumentAside(const std::string& source, const std::string& text) {
    const std::string table = kKeptDocumentsTable;
    return inWriteTransaction([&] {
        const std::string create =
            "create table if not exists " + table + "(kept_at text, source text, document text)";
        const int rc = sqlite3_exec(database_, create.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            handleError(rc);
            return false;
        }
        // One copy of each text: a launch that meets the same unreadable document again
        // keeps nothing more.
        std::string found;
        if (!selectOne("select 1 from " + table + " where source=? and document=?",
                       {&source, &text}, found)) {
            return false;
        }
        if (!found.empty()) return true;
        const std::string stamp = TextUtils::utcStamp();
        if (!insertRow("insert into " + table + "(kept_at, source, document) values(?, ?, ?)",
                       {&stamp, &source, &text})) {
            return false;
        }
        // The oldest copies go while there are too many or too much; the newest stays.
        const std::string trim =
            "delete from " + table + " where rowid in (select rowid from " + table +
            " where rowid <> last_insert_rowid() and (" + "(select count(*) from " + table +
            ") > " + std::to_string(kMaxKeptDocuments) + " or (select sum(length(" +
            "document)) from " + table + ") > " + std::to_string(kMaxKeptDocumentBytes) +
            ") order by rowid limit 1)";
        for (int removed = 0; removed < 1000; ++removed) {
            bool changed = false;
            if (!updateRows(trim, {}, changed)) return false;
            if (!changed) break;
        }
        return true;
    });
}

bool DBController::updateGameDataMerged(const Merge& merge) {
    return updateMerged(GameData::TABLE_NAME, GameData::COLUMN_GAME_DATA, merge);
}

bool DBController::updateGameSettingMerged(const Merge& merge) {
    return updateMerged(GameSettingInfo::TABLE_NAME, GameSettingInfo::COLUMN_GAME_SETTING, merge);
}

std::string DBController::getGameData() {
    std::string data;
    readGameData(data);
    return data;
}

bool DBController::updateGameData(const std::string& data) {
    return update(GameData::TABLE_NAME, userId_, GameData::COLUMN_GAME_DATA, data);
}

std::string DBController::getGameSetting() {
    std::string data;
    readGameSetting(data);
    return data;
}

bool DBController::updateGameSetting(const std::string& data) {
    return update(GameSettingInfo::TABLE_NAME, userId_, GameSettingInfo::COLUMN_GAME_SETTING, data);
}

bool DBController::readPlayerTally(std::string& out) {
    return get(kPlayerTallyTable, userId_, kPlayerTallyColumn, out);
}

bool DBController::updatePlayerTallyMerged(const Merge& merge) {
    return updateMerged(kPlayerTallyTable, kPlayerTallyColumn, merge);
}

bool DBController::readKeptPuzzle(std::string& out) {
    return get(kKeptPuzzleTable, userId_, kKeptPuzzleColumn, out);
}

bool DBController::updateKeptPuzzle(const std::string& data) {
    return update(kKeptPuzzleTable, userId_, kKeptPuzzleColumn, data);
}

bool DBController::deleteKeptPuzzle() {
    return remove(kKeptPuzzleTable, userId_);
}

bool DBController::remove(const std::string& table, const std::string& rowUserId) {
    if (!allIdentifiers(table, kUserIdColumn, {})) {
        handleError(SQLITE_MISUSE);
        return false;
    }
    return inWriteTransaction([&] {
        bool changed = false;
        return updateRows("delete from " + table + " where user_id=?", {&rowUserId}, changed);
    });
}
