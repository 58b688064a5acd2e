// The game's only database: the enciphered SQLite file "data.db" in the writable
// directory, keyed by the device id. It keeps one row per table for the device and
// stores whole JSON documents in it: the player's records in "user_info", the
// player's settings in "game_setting_info" and the puzzle in progress, kept for the
// player to continue, in "kept_puzzle". Values are always bound as statement
// parameters; table and column names are the constants below (anything that is not a
// plain identifier is refused). Main thread only.
//
// The player's records are never stored in clear and never silently lost: without a
// device id nothing is opened; a statement waits up to kBusyTimeoutMs for another
// process's lock; tables whose creation failed (a lock, a read error) and a failed open
// are tried again before the next statement. The launch's controller (MoveAside) puts a
// fresh enciphered database in the place of a file that cannot be used as it is: one
// stored in clear by an earlier build (its rows carried over), one damaged (a completed
// check found problems) or one enciphered under another key (kept aside, never deleted,
// with every row that can still be read carried over). The fresh file is built beside
// the old one and renamed into place under a lock file of its own (DatabaseRebuild.h),
// so a kill at any moment leaves the old file or the complete new one; a rebuild that
// could not finish leaves the old file where it is and is tried again before the next
// statement. A launch that finds no records while a kept-aside file under this key
// holds them brings them back.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class DBController {
public:
    static constexpr const char* kFileName = "data.db";
    static constexpr const char* kUserIdColumn = "user_id";
    static constexpr int kBusyTimeoutMs = 5000;
    // The busy timeout of the game's controller (getInstance): kBusyTimeoutMs unless
    // WORDSEARCH_DB_BUSY_TIMEOUT_MS names another.
    static int gameBusyTimeoutMs();
    // How long a rebuild waits for another process's rebuild to finish.
    static constexpr int kRebuildLockWaitMs = 5000;
    static constexpr const char* kKeptPuzzleTable = "kept_puzzle";
    static constexpr const char* kKeptPuzzleColumn = "puzzle";
    // The statistics' tally of games played and won and the daily streak: a document of
    // its own table, which an earlier build neither makes nor reads.
    static constexpr const char* kPlayerTallyTable = "player_tally";
    static constexpr const char* kPlayerTallyColumn = "tally";

    // What opening does with a database file that cannot be used as it is: one stored in
    // clear, one enciphered under another device id, one damaged (a quick_check that ran
    // to its end reports problems), and a path that is no regular file (a directory, a
    // FIFO, a socket, a device, a dangling link), also at the journal's path.
    enum class UnreadableFile {
        Keep,      // leave it: reads fail and writes return false
        MoveAside  // build a fresh database beside it with every row that can be read and
                   // rename it into place; a damaged or foreign file is kept as
                   // <path>.unreadable-<UTC time> (a path that is no file as
                   // <path>.unusable-<UTC time>), a clear one read whole is replaced
    };

    // (column, value) pairs that select a row.
    using Conditions = std::vector<std::pair<std::string, std::string>>;

    // The process-wide controller on the writable directory's "data.db", keyed by
    // Utils::getUDID(); opened on first use and kept for the life of the process.
    static DBController* getInstance();
    // The launch's controller on the database at path: keyed by Utils::getUDID(), moving
    // unusable files aside, trying the ids of kept unreadable id files on foreign ones.
    static std::unique_ptr<DBController> openForLaunch(const std::string& path);
    // Whether "data.db" exists in the writable directory (a new player has none).
    static bool isDBExists();

    // Opens (creating) the database at path, enciphered under userId, and creates the
    // two tables. A failed open, or an empty userId, leaves the controller closed: reads
    // leave their out string unchanged and report failure, writes return false. A failed
    // open (a read error, no descriptor left) is tried again before the next statement.
    DBController(const std::string& path, const std::string& userId,
                 UnreadableFile unreadable = UnreadableFile::Keep,
                 int busyTimeoutMs = kBusyTimeoutMs);
    // The same with the key asked of idSource; while it answers "" (the id cannot be
    // read now) nothing is opened, and it is asked again before the next statement.
    // formerKeys gives keys a file of another id may be under (ids a lost id file held);
    // the one that opens such a file is written beside it when it is kept aside.
    DBController(const std::string& path, std::function<std::string()> idSource,
                 UnreadableFile unreadable, int busyTimeoutMs = kBusyTimeoutMs,
                 std::function<std::vector<std::string>()> formerKeys = {});
    ~DBController();
    DBController(const DBController&) = delete;
    DBController& operator=(const DBController&) = delete;

    bool isOpen() const { return database_ != nullptr; }
    std::string getUserId() const { return userId_; }
    std::string getKey() const { return userId_; }
    // Whether the pages on disk are enciphered (false for a file an older build left in
    // clear, and for a closed controller).
    bool isEnciphered() const;
    // Where an unreadable file was kept at opening; "" when none was. The key that opens
    // it, when known, is kept beside it, byte for byte, in <kept path>.device-id.
    const std::string& getMovedAsidePath() const { return movedAsidePath_; }
    static constexpr const char* kAsideIdSuffix = ".device-id";

    // How long a statement waits for another connection's lock before it fails.
    void setBusyTimeout(int milliseconds);
    // SQLite's message for the last failure, for log lines.
    std::string lastErrorMessage() const;

    // One value of the row of userId. get leaves out unchanged when there is no row
    // (or the value is NULL); false when the statement could not run.
    bool get(const std::string& table, const std::string& rowUserId, const std::string& column,
             std::string& out);
    // Update-or-insert: updates the row, or inserts it when there was none.
    bool update(const std::string& table, const std::string& rowUserId, const std::string& column,
                const std::string& value);
    bool insert(const std::string& table, const std::string& rowUserId, const std::string& column,
                const std::string& value);

    // The same with the row chosen by column/value conditions (all must hold).
    bool get(const std::string& table, const Conditions& conditions, const std::string& column,
             std::string& out);
    bool update(const std::string& table, const Conditions& conditions, const std::string& column,
                const std::string& value);
    bool insert(const std::string& table, const Conditions& conditions, const std::string& column,
                const std::string& value);

    // The records document ("user_info"."game_data") and the settings document
    // ("game_setting_info"."game_settings") of this device; empty when none is stored.
    // readGameData and readGameSetting tell a stored-nothing ("" and true) apart from a
    // failed read (false): a document that could not be read is not an empty one.
    bool readGameData(std::string& out);
    bool readGameSetting(std::string& out);
    std::string getGameData();
    bool updateGameData(const std::string& data);
    std::string getGameSetting();
    bool updateGameSetting(const std::string& data);

    // Keeps the text of a document that could not be read whole in the table
    // kKeptDocumentsTable, with where it came from and when, so that what it held is not
    // lost once the document is written over. A text kept already is not kept again, and
    // the oldest copies go once there are more than kMaxKeptDocuments or more than
    // kMaxKeptDocumentBytes in all (the newest always stays). False when it could not be
    // kept.
    static constexpr const char* kKeptDocumentsTable = "kept_documents";
    static constexpr int kMaxKeptDocuments = 4;
    static constexpr long kMaxKeptDocumentBytes = 4L * 1024 * 1024;
    bool keepDocumentAside(const std::string& source, const std::string& text);

    // A read-merge-write of one of this device's documents inside one write transaction,
    // so another process's save cannot come between the read and the write: merge gets
    // the stored text ("" when none) and writes the text to store into out, or returns
    // false to store nothing. False when nothing was stored (the merge declined, or the
    // transaction could not run or commit); the stored document is then as it was.
    using Merge = std::function<bool(const std::string& stored, std::string& out)>;
    bool updateMerged(const std::string& table, const std::string& column, const Merge& merge);
    bool updateGameDataMerged(const Merge& merge);
    bool updateGameSettingMerged(const Merge& merge);

    // Bounds the time all statements from now on wait for other connections' locks, in
    // all, to milliseconds (the launch waits about a second at most); endLockBudget
    // gives each statement its own busy timeout again.
    void startLockBudget(int milliseconds);
    void endLockBudget();

    // The kept puzzle document ("kept_puzzle"."puzzle"), read as readGameData reads;
    // deleting removes the device's row (true when none is left).
    // The tally document ("player_tally"."tally"), read as readGameData reads and saved
    // by a read-merge-write (updateMerged).
    bool readPlayerTally(std::string& out);
    bool updatePlayerTallyMerged(const Merge& merge);
    bool readKeptPuzzle(std::string& out);
    bool updateKeptPuzzle(const std::string& data);
    bool deleteKeptPuzzle();
    // Deletes the row of userId from the table.
    bool remove(const std::string& table, const std::string& rowUserId);

    // Deletes this device's row of the table in the next write transaction that commits
    // (at its start, before what it writes), so it is stored together with that write or
    // not at all: a finished game's result and the kept puzzle's delete. Stays pending
    // while writes fail; flushPendingDeletes makes it alone.
    void deleteWithNextWrite(const std::string& table);
    bool hasPendingDeletes() const { return !pendingDeletes_.empty(); }
    // Whether a write failed since a delete was made pending (it then waits for that
    // write's retry instead of going alone).
    bool writeFailedWhileDeletePending() const { return writeFailedWhilePending_; }
    bool flushPendingDeletes();

    // Called with the result code of every failure; the caller's result carries it.
    void handleError(int resultCode);

private:
    // Opens the connection unless it is open: asks the id source for a missing id, then
    // opens and creates the tables. False when it stays closed.
    bool ensureOpen();
    bool open();
    // Moves what is at path aside when it is no regular file (a directory, a FIFO, a
    // socket, a device, a broken link); false when it stays (this controller keeps such
    // things, or the move failed), and then nothing is opened.
    bool moveUnusableAside(const std::string& path);
    void applyBusyWaiting();
    // Creates the two tables unless done; on an unreadable file, moves it aside first
    // when this controller does that.
    bool ensureTables();
    int createTables();
    // Whether a failure with this code may come from the file itself (damage, another
    // key, clear pages), so this controller looks at the file under the rebuild lock.
    bool mayNeedRebuild(int resultCode) const;
    // Runs attempt; when it failed on a file that needed rebuilding (and this controller
    // rebuilds), rebuilds it and runs it again.
    bool withRecovery(const std::function<bool()>& attempt);
    enum class FileState {
        Sound,     // a completed check found nothing wrong (another process rebuilt it)
        Damaged,   // a completed check found problems
        OtherKey,  // page 1 does not decipher under this key
        InClear,   // SQLite's plain signature
        Unsettled  // the check could not run to its end (a read error, a lock)
    };
    // Under the rebuild lock: what the file at the path is now. Opens the connection
    // unless the file is in clear.
    FileState examine();
    FileState checkVerdict();
    // Under the rebuild lock, puts a fresh database with every row that can be read in
    // the place of the file; true when the path holds a usable database afterwards.
    bool rebuild();
    bool rebuildFrom(FileState state);
    // Once per launch: removes what a killed rebuild left, and brings back a kept-aside
    // file's records when the path has none.
    void restoreFromAsideIfEmpty();
    bool hasOwnRecords();
    std::string bestAsideOfThisKey() const;
    // The key written beside a kept-aside file: this controller's for a damaged one, a
    // former key that opens it for one of another key, else none.
    std::string keyThatOpens(const std::string& aside, FileState state) const;
    void closeConnection();
    // Whether the path now names another file than the one the connection has open (a
    // rebuild in another process replaced it).
    bool fileWasReplaced() const;
    // Takes the write lock on the file the path names (reopening when a rebuild elsewhere
    // replaced the one held); false when it could not be taken.
    bool beginWrite();
    // Runs body in a write transaction of its own (or in the caller's) and commits it;
    // false, rolled back, when body or the commit failed.
    bool inWriteTransaction(const std::function<bool()>& body);
    bool mergeInTransaction(const std::string& table, const std::string& column,
                            const Merge& merge);
    std::vector<std::pair<std::string, std::string>> knownTables() const;
    static std::string settingsTableStatement();
    static std::string keptPuzzleTableStatement();
    static std::string playerTallyTableStatement();

    bool prepare(const std::string& sql, sqlite3_stmt** statement);
    bool bindAll(sqlite3_stmt* statement, const std::vector<const std::string*>& values);
    // Runs a write statement to its end; true when it finished with done.
    bool stepToDone(sqlite3_stmt* statement);
    // A select of one value; see get.
    bool selectOne(const std::string& sql, const std::vector<const std::string*>& values,
                   std::string& out);
    // An update; true with changed = whether a row was changed.
    bool updateRows(const std::string& sql, const std::vector<const std::string*>& values,
                    bool& changed);
    bool insertRow(const std::string& sql, const std::vector<const std::string*>& values);

    sqlite3* database_ = nullptr;
    std::string path_;
    std::string userId_;
    std::function<std::string()> idSource_;
    UnreadableFile unreadable_;
    int busyTimeoutMs_ = kBusyTimeoutMs;
    bool tablesReady_ = false;
    bool readOnly_ = false;
    int lastResultCode_ = SQLITE_OK;
    // While a lock budget runs: when its waiting ends (a monotonic time in ms), else 0.
    int64_t lockDeadlineMs_ = 0;  // opened read-only after opening for writing failed
    std::string movedAsidePath_;
    // The file the connection opened, to tell when the path was given another.
    uint64_t openedDevice_ = 0;
    uint64_t openedInode_ = 0;
    bool asideChecked_ = false;
    std::vector<std::string> pendingDeletes_;
    bool writeFailedWhilePending_ = false;
    std::function<std::vector<std::string>()> formerKeys_;
};
