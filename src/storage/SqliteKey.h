// The key hook of the local database: sqlite3_key attaches page encryption to the main
// database of an open connection. The system's SQLite has no codec of its own, so the
// function is ours (C linkage, under the name the database layer calls).
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>

extern "C" {
// Enciphers the connection's main database under the MD5 digest of the key bytes.
// Returns 0 when the key was attached, and also when key is null or keyLength is 0 (the
// database then stays in clear); returns 1 when keyLength is negative or the database
// was not opened through the cipher VFS. Call it right after sqlite3_open, before the
// first statement.
int sqlite3_key(sqlite3* db, const void* key, int keyLength);
}

namespace SqliteKey {

// The 16-byte key block for some key bytes: their MD5 digest. False (and no block) when
// key is null or keyLength is not greater than 0.
bool deriveKeyBlock(const void* key, int keyLength, uint8_t block[16]);

}  // namespace SqliteKey
