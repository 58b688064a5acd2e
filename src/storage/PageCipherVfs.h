// The storage layer that keeps the local database enciphered on disk: an SQLite VFS
// over the platform's default one that enciphers with XXTEA every page written to a
// keyed database file and every page image written to its rollback journal, and
// deciphers them when they are read back. SQLite's page cache stays in clear.
//
// The shim is registered as the default VFS, so a plain sqlite3_open goes through it;
// files stay in clear until sqlite3_key (SqliteKey.h) attaches a key to a connection's
// main database. Keyed databases always use pages of kPageSize bytes (the page size of
// an enciphered file cannot be read from its header), refuse memory-mapped access so
// every page passes through the shim, and refuse a write-ahead log.
#pragma once

#include <sqlite3.h>

#include <cstdint>

namespace PageCipherVfs {

constexpr int kPageSize = 4096;
constexpr const char* kName = "pagecipher";

// Registers the shim as the default VFS; later calls do nothing. True once registered.
bool install();

// Attaches the 16-byte key block to the main database of an open connection (and to
// the journals opened for it from now on). False when that file was not opened through
// the shim.
bool attachKey(sqlite3* db, const uint8_t keyBlock[16]);

// Whether the connection's main database has a key attached.
bool isKeyed(sqlite3* db);

}  // namespace PageCipherVfs
