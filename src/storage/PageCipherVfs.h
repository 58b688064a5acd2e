// The storage layer that keeps the local database enciphered on disk: an SQLite VFS
// over the platform's default one that enciphers with XXTEA every page written to a
// keyed database file and every page image written to its rollback journal, and
// deciphers them when they are read back. SQLite's page cache stays in clear.
//
// install() registers the shim as the default VFS, so a plain sqlite3_open goes through
// it; files stay in clear until sqlite3_key (SqliteKey.h) attaches a key to a
// connection's main database. Only main databases and their rollback journals pass
// through the shim; every other file SQLite opens goes straight to the real VFS.
//
// A keyed file is enciphered page by page in its own page size (512 to 65536 bytes), the
// size its first page states once deciphered, which the shim finds by trying each; a new
// database gets kNewDatabasePageSize. Keyed databases refuse memory-mapped access so every
// page passes through the shim, refuse a write-ahead log, and refuse to be rewritten in
// another page size (a VACUUM after a page size change fails and rolls back).
#pragma once

#include <sqlite3.h>

#include <cstdint>

namespace PageCipherVfs {

constexpr int kNewDatabasePageSize = 4096;
constexpr const char* kName = "pagecipher";

// Registers the shim as the default VFS; later calls do nothing. True once registered.
// The database layer calls it before it opens the database.
bool install();

// Attaches the 16-byte key block to the main database of an open connection (and to
// the journals opened for it from now on). False when that file was not opened through
// the shim.
bool attachKey(sqlite3* db, const uint8_t keyBlock[16]);

// Whether the connection's main database has a key attached.
bool isKeyed(sqlite3* db);

// Whether the shim refused the connection's hot journal because it belongs to another
// key: neither its first page image nor the database's first page deciphers under this
// one. SQLite then reports "unable to open database file" for every statement.
bool refusedJournal(sqlite3* db);

}  // namespace PageCipherVfs
