// Saving what can still be read of a damaged database before it is moved aside: every
// table's create statement and the rows read before the first error, then the same
// tables and rows in a fresh database. Tables this build does not know (a document a
// later build added) are carried over as they are.
#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

struct SalvagedTable {
    struct ValueFree {
        void operator()(sqlite3_value* value) const { sqlite3_value_free(value); }
    };
    using Value = std::unique_ptr<sqlite3_value, ValueFree>;

    std::string name;
    std::string createSql;
    std::vector<std::vector<Value>> rows;
    // Whether the rows were read to the table's end (no error cut the reading short).
    bool complete = false;
};

namespace DatabaseSalvage {

// The tables of `damaged` and the rows that can be read. The schema comes from
// sqlite_master; when that cannot be read, `knownTables` (name, create statement) are
// tried instead.
std::vector<SalvagedTable> read(
    sqlite3* damaged, const std::vector<std::pair<std::string, std::string>>& knownTables);

// Creates the tables missing from `fresh` and inserts the rows, inside the caller's
// transaction; a row of the same key as one inserted earlier replaces it, so later
// tables of a list win. SQLITE_OK once every row is in (restored counts them), else the
// first failure's code: a part restored is not a restore.
int restore(sqlite3* fresh, const std::vector<SalvagedTable>& tables, int& restored);

// Whether every table was read to its end.
bool allComplete(const std::vector<SalvagedTable>& tables);

// The number of rows read, over all tables.
size_t rowCount(const std::vector<SalvagedTable>& tables);

}  // namespace DatabaseSalvage
