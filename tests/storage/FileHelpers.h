// Small file helpers the storage tests share, and one look into an enciphered database's
// schema.
#pragma once

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "storage/SqliteKey.h"

// A file that cannot be opened reads as an empty string, just like an empty one.
inline std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A dangling symbolic link counts as missing, because access follows links.
inline bool fileExists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

// The names in a folder, sorted.
inline std::vector<std::string> namesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The root page of a table or index of the database at `path` enciphered under `key`, as
// its schema says; -1 when it has none.
inline int rootPage(const std::string& path, const std::string& name, const std::string& key) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_key(db, key.data(), static_cast<int>(key.size()));
    sqlite3_stmt* statement = nullptr;
    int page = -1;
    if (sqlite3_prepare_v2(db, "select rootpage from sqlite_master where name=?", -1, &statement,
                           nullptr) == SQLITE_OK) {
        sqlite3_bind_text(statement, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(statement) == SQLITE_ROW) page = sqlite3_column_int(statement, 0);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return page;
}
