// Key derivation and attachment for the enciphered database.
#include "storage/SqliteKey.h"

#include "storage/PageCipherVfs.h"

#include <openssl/evp.h>

#include <string>

namespace {

// Whether the connection's main database file holds nothing yet (a new database).
bool isNewDatabase(sqlite3* db) {
    sqlite3_file* file = nullptr;
    sqlite3_int64 size = -1;
    return sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK &&
           file && file->pMethods && file->pMethods->xFileSize(file, &size) == SQLITE_OK &&
           size == 0;
}

}  // namespace

bool SqliteKey::deriveKeyBlock(const void* key, int keyLength, uint8_t block[16]) {
    if (!key || keyLength <= 0) {
        return false;
    }
    // Fetched once: looking the digest up in the providers at every call costs more than
    // digesting a key.
    static EVP_MD* const md5 = EVP_MD_fetch(nullptr, "MD5", nullptr);
    unsigned int size = 0;
    return md5 &&
           EVP_Digest(key, static_cast<size_t>(keyLength), block, &size, md5, nullptr) == 1 &&
           size == 16;
}

extern "C" int sqlite3_key(sqlite3* db, const void* key, int keyLength) {
    if (!key || keyLength == 0) {
        return SQLITE_OK;
    }
    uint8_t block[16];
    if (!SqliteKey::deriveKeyBlock(key, keyLength, block)) {
        return SQLITE_ERROR;
    }
    if (!PageCipherVfs::attachKey(db, block)) {
        return SQLITE_ERROR;
    }
    // Temporary tables, statement journals and a VACUUM's copy stay in memory, off the
    // disk in clear. A new file gets the shim's page size for new databases; an existing
    // one keeps its own (the pragma would otherwise ask the next VACUUM to change it).
    sqlite3_exec(db, "PRAGMA temp_store=MEMORY;", nullptr, nullptr, nullptr);
    if (isNewDatabase(db)) {
        const std::string pageSize =
            "PRAGMA page_size=" + std::to_string(PageCipherVfs::kNewDatabasePageSize) + ";";
        sqlite3_exec(db, pageSize.c_str(), nullptr, nullptr, nullptr);
    }
    return SQLITE_OK;
}
