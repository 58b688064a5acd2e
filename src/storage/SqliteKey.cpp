// Key derivation and attachment for the enciphered database.
#include "storage/SqliteKey.h"

#include "storage/PageCipherVfs.h"

#include <openssl/evp.h>

static_assert(PageCipherVfs::kPageSize == 4096, "the page size pragma below must match the shim");

bool SqliteKey::deriveKeyBlock(const void* key, int keyLength, uint8_t block[16]) {
    if (!key || keyLength <= 0) {
        return false;
    }
    unsigned int size = 0;
    return EVP_Digest(key, static_cast<size_t>(keyLength), block, &size, EVP_md5(), nullptr) == 1 &&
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
    // The shim deciphers fixed-size pages, so a new file is created with that size;
    // temporary tables and statement journals stay in memory, off the disk in clear.
    sqlite3_exec(db, "PRAGMA page_size=4096; PRAGMA temp_store=MEMORY;", nullptr, nullptr, nullptr);
    return SQLITE_OK;
}
