// Reading a damaged database table by table, row by row, keeping whatever comes back
// before SQLite's first error, and writing it into a fresh one.
#include "storage/DatabaseSalvage.h"

#include <strings.h>
#include <cctype>

namespace {

// Table names are formatted into statements, so only plain identifiers are used.
bool isIdentifier(const std::string& name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
    for (char c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    }
    return true;
}

bool isCreateTable(const std::string& sql) {
    return sql.size() > 12 && strncasecmp(sql.c_str(), "create table", 12) == 0;
}

std::vector<std::pair<std::string, std::string>> schemaOf(sqlite3* db) {
    std::vector<std::pair<std::string, std::string>> tables;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db,
                           "select name, sql from sqlite_master where type='table' and name "
                           "not like 'sqlite_%'",
                           -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return tables;
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const unsigned char* name = sqlite3_column_text(statement, 0);
        const unsigned char* sql = sqlite3_column_text(statement, 1);
        if (name && sql) {
            tables.emplace_back(reinterpret_cast<const char*>(name),
                                reinterpret_cast<const char*>(sql));
        }
    }
    sqlite3_finalize(statement);
    return tables;
}

void readRows(sqlite3* db, SalvagedTable& table) {
    sqlite3_stmt* statement = nullptr;
    const int prepared =
        sqlite3_prepare_v2(db, ("select * from " + table.name).c_str(), -1, &statement, nullptr);
    if (prepared != SQLITE_OK) {
        // A known table the file never had ("no such table") has nothing to read.
        table.complete = prepared == SQLITE_ERROR;
        sqlite3_finalize(statement);
        return;
    }
    const int columns = sqlite3_column_count(statement);
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        std::vector<SalvagedTable::Value> row;
        for (int i = 0; i < columns; ++i) {
            row.emplace_back(sqlite3_value_dup(sqlite3_column_value(statement, i)));
        }
        table.rows.push_back(std::move(row));
    }
    table.complete = rc == SQLITE_DONE;
    sqlite3_finalize(statement);
}

int insertRows(sqlite3* db, const SalvagedTable& table, int& restored) {
    for (const auto& row : table.rows) {
        std::string sql = "insert or replace into " + table.name + " values(";
        for (size_t i = 0; i < row.size(); ++i) sql += i == 0 ? "?" : ", ?";
        sql += ")";
        sqlite3_stmt* statement = nullptr;
        int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
        if (rc == SQLITE_OK) {
            for (size_t i = 0; i < row.size(); ++i) {
                if (row[i]) sqlite3_bind_value(statement, static_cast<int>(i + 1), row[i].get());
            }
            rc = sqlite3_step(statement) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
        }
        sqlite3_finalize(statement);
        if (rc != SQLITE_OK) return rc;
        ++restored;
    }
    return SQLITE_OK;
}

}  // namespace

namespace DatabaseSalvage {

std::vector<SalvagedTable> read(
    sqlite3* damaged, const std::vector<std::pair<std::string, std::string>>& knownTables) {
    std::vector<std::pair<std::string, std::string>> schema = schemaOf(damaged);
    // Known tables the schema does not list (it could not be read) are tried as well.
    for (const auto& known : knownTables) {
        bool listed = false;
        for (const auto& table : schema) listed = listed || table.first == known.first;
        if (!listed) schema.push_back(known);
    }
    std::vector<SalvagedTable> tables;
    for (const auto& entry : schema) {
        if (!isIdentifier(entry.first) || !isCreateTable(entry.second)) continue;
        SalvagedTable table;
        table.name = entry.first;
        table.createSql = entry.second;
        readRows(damaged, table);
        tables.push_back(std::move(table));
    }
    return tables;
}

int restore(sqlite3* fresh, const std::vector<SalvagedTable>& tables, int& restored) {
    restored = 0;
    for (const SalvagedTable& table : tables) {
        if (table.rows.empty()) continue;
        // A table the fresh database lacks is made with the damaged one's statement; one
        // it has already (the documents') fails to be made again, which is fine.
        sqlite3_exec(fresh, table.createSql.c_str(), nullptr, nullptr, nullptr);
        const int rc = insertRows(fresh, table, restored);
        if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}

bool allComplete(const std::vector<SalvagedTable>& tables) {
    for (const SalvagedTable& table : tables) {
        if (!table.complete) return false;
    }
    return true;
}

size_t rowCount(const std::vector<SalvagedTable>& tables) {
    size_t rows = 0;
    for (const SalvagedTable& table : tables) rows += table.rows.size();
    return rows;
}

}  // namespace DatabaseSalvage
