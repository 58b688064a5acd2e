// Statements of the local database. Every statement is prepared, bound, stepped and
// finalised here, on every path; values go in only as bound parameters.
#include "storage/DBController.h"

#include "engine/platform/FileUtils.h"
#include "runtime/Utils.h"
#include "storage/GameData.h"
#include "storage/PageCipherVfs.h"
#include "storage/SqliteKey.h"

#include <cctype>

namespace {

const char* const kCreateRecordsTable =
    "create table if not exists user_info(   user_id         text primary key,   game_data       "
    "text)";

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
    explicit StatementGuard(sqlite3_stmt* s) : statement(s) {}
    ~StatementGuard() { sqlite3_finalize(statement); }
    StatementGuard(const StatementGuard&) = delete;
    StatementGuard& operator=(const StatementGuard&) = delete;

private:
    sqlite3_stmt* statement;
};

}  // namespace

DBController* DBController::getInstance() {
    static DBController* instance = new DBController(
        engine::FileUtils::getInstance()->getWritablePath() + kFileName, Utils::getUDID());
    return instance;
}

bool DBController::isDBExists() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    return files->isFileExist(files->getWritablePath() + kFileName);
}

DBController::DBController(const std::string& path, const std::string& id) : userId(id) {
    PageCipherVfs::install();
    int rc = sqlite3_open(path.c_str(), &database);
    if (rc != SQLITE_OK) {
        handleError(rc);
        // A failed open still hands back a handle that must be released.
        sqlite3_close(database);
        database = nullptr;
        return;
    }
    sqlite3_key(database, userId.data(), static_cast<int>(userId.size()));
    sqlite3_exec(database, kCreateRecordsTable, nullptr, nullptr, nullptr);
    std::string settingsTable =
        std::string("create table if not exists ") + GameSettingInfo::TABLE_NAME + "(   " +
        kUserIdColumn + " text primary key,   " + GameSettingInfo::COLUMN_GAME_SETTING + " text)";
    rc = sqlite3_exec(database, settingsTable.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        handleError(rc);
    }
}

DBController::~DBController() {
    sqlite3_close(database);
}

void DBController::handleError(int /*resultCode*/) {
    // Failures reach the caller as a false result or an unchanged out string; the game
    // goes on with its defaults.
}

bool DBController::prepare(const std::string& sql, sqlite3_stmt** statement) {
    *statement = nullptr;
    if (!database) {
        handleError(SQLITE_MISUSE);
        return false;
    }
    int rc = sqlite3_prepare_v2(database, sql.c_str(), -1, statement, nullptr);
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
    changed = sqlite3_changes(database) != 0;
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
    return selectOne("select " + column + " from " + table + " where user_id=?", {&rowUserId}, out);
}

bool DBController::update(const std::string& table, const std::string& rowUserId,
                          const std::string& column, const std::string& value) {
    if (!allIdentifiers(table, column, {})) {
        handleError(SQLITE_MISUSE);
        return false;
    }
    bool changed = false;
    if (!updateRows("update " + table + " set " + column + "=? where user_id=?",
                    {&value, &rowUserId}, changed)) {
        return false;
    }
    // No row yet: this is the first write. A failed insert is a failed write.
    return changed || insert(table, rowUserId, column, value);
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

std::string DBController::getGameData() {
    std::string data;
    get(GameData::TABLE_NAME, userId, GameData::COLUMN_GAME_DATA, data);
    return data;
}

bool DBController::updateGameData(const std::string& data) {
    return update(GameData::TABLE_NAME, userId, GameData::COLUMN_GAME_DATA, data);
}

std::string DBController::getGameSetting() {
    std::string data;
    get(GameSettingInfo::TABLE_NAME, userId, GameSettingInfo::COLUMN_GAME_SETTING, data);
    return data;
}

bool DBController::updateGameSetting(const std::string& data) {
    return update(GameSettingInfo::TABLE_NAME, userId, GameSettingInfo::COLUMN_GAME_SETTING, data);
}
