// Statements of the local database. Every statement is prepared, bound, stepped and
// finalised here, on every path; values go in only as bound parameters. Opening decides
// whether the file is enciphered (always, but for a file an older build left in clear)
// and what to do with one that cannot be read under the key.
#include "storage/DBController.h"

#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "runtime/Utils.h"
#include "storage/DatabaseSalvage.h"
#include "storage/GameData.h"
#include "storage/PageCipherVfs.h"
#include "storage/SqliteKey.h"

#include <sys/stat.h>
#include <unistd.h>

#include <time.h>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>

namespace {

const char* const kCreateRecordsTable =
    "create table if not exists user_info(   user_id         text primary key,   game_data       "
    "text)";

constexpr const char* kTag = "DBController";

// Whether the file begins with SQLite's plain-text signature: a database in clear.
bool isInClear(const std::string& path) {
    static const char kSignature[16] = "SQLite format 3";  // with its terminating zero
    std::ifstream in(path, std::ios::binary);
    char header[sizeof kSignature] = {};
    return in.read(header, sizeof header) && std::memcmp(header, kSignature, sizeof header) == 0;
}

int64_t monotonicMillis() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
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
    if (S_ISDIR(link.st_mode) || (S_ISLNK(link.st_mode) && S_ISDIR(target.st_mode))) {
        *what = "a directory";
        return true;
    }
    return false;
}

// The id a moved-aside file was opened under, kept beside it: when the file is damaged
// rather than of another device, that id is its key, and the records stay recoverable.
void keepIdBeside(const std::string& aside, const std::string& id) {
    const std::string path = aside + DBController::kAsideIdSuffix;
    if (!engine::writeFileAtomically(path, id + "\n", engine::ExistingFile::Keep, 0600)) {
        ENGINE_LOGE(kTag, "cannot keep the device id beside %s: %s", aside.c_str(),
                    std::strerror(errno));
    }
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

DBController* DBController::getInstance() {
    static DBController* instance = new DBController(
        engine::FileUtils::getInstance()->getWritablePath() + kFileName,
        [] { return Utils::getUDID(); }, UnreadableFile::MoveAside);
    return instance;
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
                           UnreadableFile whenUnreadable, int busyTimeout)
    : path_(filePath),
      idSource_(std::move(idSource)),
      unreadable_(whenUnreadable),
      busyTimeoutMs_(busyTimeout) {
    PageCipherVfs::install();
    ensureOpen();
}

bool DBController::ensureOpen() {
    if (database_ && readOnly_ && sqlite3_get_autocommit(database_)) {
        // SQLite opens a file read-only when opening it for writing failed (a read
        // error, no descriptor left): such a connection could never save again.
        sqlite3_close(database_);
        database_ = nullptr;
        tablesReady_ = false;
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
    ensureTables();
    if (!budgetRunning) endLockBudget();
    return true;
}

DBController::~DBController() {
    sqlite3_close(database_);
}

bool DBController::open() {
    const char* what = nullptr;
    if (unreadable_ == UnreadableFile::MoveAside && isUnusableAsDatabase(path_, &what)) {
        const std::string aside = moveWithoutReplacing(path_, path_ + ".unusable-" + utcStamp());
        if (aside.empty()) {
            ENGINE_LOGE(kTag, "%s is %s and cannot be moved aside: %s", path_.c_str(), what,
                        std::strerror(errno));
        } else {
            ENGINE_LOGW(kTag, "%s was %s; kept as %s, starting a fresh database", path_.c_str(),
                        what, aside.c_str());
            movedAsidePath_ = aside;
        }
    }
    const bool inClear = isInClear(path_);
    int rc = sqlite3_open(path_.c_str(), &database_);
    if (rc != SQLITE_OK) {
        handleError(rc);
        ENGINE_LOGE(kTag, "cannot open %s: %s", path_.c_str(), sqlite3_errstr(rc));
        // A failed open still hands back a handle that must be released.
        sqlite3_close(database_);
        database_ = nullptr;
        return false;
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
    if (inClear) {
        // Enciphering it now would make it unreadable; re-keying is not done.
        ENGINE_LOGW(kTag, "%s was stored in clear by an earlier build; it is used as it is",
                    path_.c_str());
    } else {
        sqlite3_key(database_, userId_.data(), static_cast<int>(userId_.size()));
    }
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
    if (rc == SQLITE_OK) rc = sqlite3_exec(database_, "commit", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) sqlite3_exec(database_, "rollback", nullptr, nullptr, nullptr);
    return rc;
}

bool DBController::ensureTables() {
    if (tablesReady_) return true;
    int rc = createTables();
    if (rc != SQLITE_OK && unreadable_ == UnreadableFile::MoveAside &&
        (isUnreadableUnderKey(rc) || isConfirmedDamage(rc))) {
        moveAsideAndStartAfresh();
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

bool DBController::isUnreadableUnderKey(int resultCode) const {
    const int primary = resultCode & 0xff;
    return primary == SQLITE_NOTADB ||
           (primary == SQLITE_CANTOPEN && PageCipherVfs::refusedJournal(database_));
}

bool DBController::isConfirmedDamage(int resultCode) {
    const int primary = resultCode & 0xff;
    if (primary != SQLITE_CORRUPT && primary != SQLITE_NOTADB) return false;
    // A read error can pass for damage once: only a file whose check fails as well is
    // taken for damaged.
    std::string verdict;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(database_, "pragma quick_check", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        verdict = text ? reinterpret_cast<const char*>(text) : "";
    }
    sqlite3_finalize(statement);
    return verdict != "ok";
}

bool DBController::withRecovery(const std::function<bool()>& attempt) {
    if (attempt()) return true;
    // Inside a transaction the caller's own recovery runs once it has rolled back.
    if (unreadable_ != UnreadableFile::MoveAside || !database_ ||
        !sqlite3_get_autocommit(database_) || !isConfirmedDamage(lastResultCode_)) {
        return false;
    }
    moveAsideAndStartAfresh();
    tablesReady_ = false;
    return ensureTables() && attempt();
}

void DBController::moveAsideAndStartAfresh() {
    // What can still be read goes into the fresh database: the damaged file is kept, but
    // the player's records go on in the new one.
    const std::vector<SalvagedTable> salvaged = DatabaseSalvage::read(database_, knownTables());
    sqlite3_close(database_);
    database_ = nullptr;
    const std::string aside = moveWithoutReplacing(path_, path_ + ".unreadable-" + utcStamp());
    if (aside.empty()) {
        ENGINE_LOGE(kTag, "%s cannot be read under this device's key nor moved aside: %s",
                    path_.c_str(), std::strerror(errno));
        open();
        return;
    }
    // The journal goes with it, under the name SQLite looks for beside the moved file.
    if (::access((path_ + "-journal").c_str(), F_OK) == 0) {
        moveWithoutReplacing(path_ + "-journal", aside + "-journal");
    }
    movedAsidePath_ = aside;
    keepIdBeside(aside, userId_);
    if (!open()) return;
    int restored = 0;
    if (createTables() == SQLITE_OK) restored = DatabaseSalvage::restore(database_, salvaged);
    ENGINE_LOGW(kTag,
                "%s cannot be read under this device's key (another device id's, or damaged); "
                "kept as %s, starting a fresh database with the %d rows that could be read",
                path_.c_str(), aside.c_str(), restored);
}

std::vector<std::pair<std::string, std::string>> DBController::knownTables() const {
    return {{GameData::TABLE_NAME, kCreateRecordsTable},
            {GameSettingInfo::TABLE_NAME, settingsTableStatement()},
            {kKeptPuzzleTable, keptPuzzleTableStatement()}};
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
        bool changed = false;
        if (!updateRows("update " + table + " set " + column + "=? where user_id=?",
                        {&value, &rowUserId}, changed)) {
            return false;
        }
        // No row yet: this is the first write. A failed insert is a failed write.
        return changed || insert(table, rowUserId, column, value);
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

bool DBController::mergeInTransaction(const std::string& table, const std::string& column,
                                      const Merge& merge) {
    if (!ensureOpen() || !ensureTables()) return false;
    // Immediate: the write lock is taken before the read, so the stored text cannot change
    // between them.
    int rc = sqlite3_exec(database_, "begin immediate", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        handleError(rc);
        return false;
    }
    std::string stored;
    std::string merged;
    bool written = get(table, userId_, column, stored) && merge(stored, merged) &&
                   update(table, userId_, column, merged);
    if (written) {
        rc = sqlite3_exec(database_, "commit", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            handleError(rc);
            written = false;
        }
    }
    if (!written && !sqlite3_get_autocommit(database_)) {
        sqlite3_exec(database_, "rollback", nullptr, nullptr, nullptr);
    }
    return written;
}

bool DBController::keepDocumentAside(const std::string& source, const std::string& text) {
    if (!ensureOpen() || !ensureTables()) return false;
    const std::string create = std::string("create table if not exists ") + kKeptDocumentsTable +
                               "(kept_at text, source text, document text)";
    const int rc = sqlite3_exec(database_, create.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        handleError(rc);
        return false;
    }
    const std::string stamp = utcStamp();
    return insertRow(std::string("insert into ") + kKeptDocumentsTable +
                         "(kept_at, source, document) values(?, ?, ?)",
                     {&stamp, &source, &text});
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
    bool changed = false;
    return updateRows("delete from " + table + " where user_id=?", {&rowUserId}, changed);
}
