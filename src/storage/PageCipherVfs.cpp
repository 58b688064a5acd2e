// The page-enciphering VFS shim. Every method it does not change is forwarded to the
// default VFS it wraps. A keyed database file and its rollback journal get their own
// method tables: version 1 tables, so SQLite can neither map the file into memory nor
// open shared memory for a write-ahead log, and every page passes through xRead/xWrite.
//
// Database file: every write is one whole page at a page boundary, enciphered on the way
// out; every read deciphers whole pages, also for the small header reads SQLite makes
// (100 bytes at open, 16 bytes of change counter at each transaction), of which only the
// part asked for is copied out. Journal: each page image follows its 4-byte page number,
// so it is the one page-sized block at an offset 4 bytes past an 8-byte boundary; journal
// headers, page numbers and checksums stay as SQLite wrote them.
//
// Ciphering is deterministic, so each page keeps its last (clear, enciphered) pair: a
// header read whose bytes on disk are unchanged, and a journal pre-image that is the page
// as last read or written, reuse it instead of running the cipher again.
#include "storage/PageCipherVfs.h"

#include "storage/Xxtea.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace {

constexpr int kPageSize = PageCipherVfs::kPageSize;
constexpr int32_t kPageWords = kPageSize / 4;
constexpr size_t kRememberedPages = 16;

// The key of one keyed connection and what it remembers of recently ciphered pages.
// Shared by the database file and the journal files opened for it; both are used only
// under the connection's own mutex.
class PageCipher {
public:
    explicit PageCipher(const uint8_t keyBlock[16]) { std::memcpy(key, keyBlock, sizeof key); }

    // The enciphered form of a page's clear bytes. pageNumber 0 means unknown.
    const uint8_t* encipher(uint32_t pageNumber, const void* clear) {
        if (pageNumber == 0) {
            std::memcpy(scratch.data(), clear, kPageSize);
            Xxtea::encipher(scratch.data(), kPageWords, key);
            return scratch.data();
        }
        Remembered& slot = slotFor(pageNumber);
        if (slot.pageNumber == pageNumber && std::memcmp(slot.clear.get(), clear, kPageSize) == 0) {
            return slot.ciphered.get();
        }
        slot.prepare(pageNumber);
        std::memcpy(slot.clear.get(), clear, kPageSize);
        std::memcpy(slot.ciphered.get(), clear, kPageSize);
        Xxtea::encipher(slot.ciphered.get(), kPageWords, key);
        return slot.ciphered.get();
    }

    // Deciphers one page in place. pageNumber 0 means unknown.
    void decipher(uint32_t pageNumber, uint8_t* page) {
        if (pageNumber == 0) {
            Xxtea::decipher(page, kPageWords, key);
            return;
        }
        Remembered& slot = slotFor(pageNumber);
        if (slot.pageNumber == pageNumber &&
            std::memcmp(slot.ciphered.get(), page, kPageSize) == 0) {
            std::memcpy(page, slot.clear.get(), kPageSize);
            return;
        }
        slot.prepare(pageNumber);
        std::memcpy(slot.ciphered.get(), page, kPageSize);
        Xxtea::decipher(page, kPageWords, key);
        std::memcpy(slot.clear.get(), page, kPageSize);
    }

    // A page-sized buffer for reads smaller than a page.
    uint8_t* pageBuffer() { return scratch.data(); }

private:
    struct Remembered {
        uint32_t pageNumber = 0;
        std::unique_ptr<uint8_t[]> clear;
        std::unique_ptr<uint8_t[]> ciphered;

        void prepare(uint32_t number) {
            if (!clear) {
                clear.reset(new uint8_t[kPageSize]);
                ciphered.reset(new uint8_t[kPageSize]);
            }
            pageNumber = number;
        }
    };

    Remembered& slotFor(uint32_t pageNumber) { return remembered[pageNumber % kRememberedPages]; }

    uint32_t key[4];
    std::array<Remembered, kRememberedPages> remembered;
    std::vector<uint8_t> scratch = std::vector<uint8_t>(kPageSize);
};

enum class FileKind { Other, MainDatabase, MainJournal };

// The shim's own state of an open file (kept off the SQLite-allocated file object so
// that object stays a plain C struct).
struct FileState {
    FileKind kind = FileKind::Other;
    const char* name = nullptr;  // database files: the name SQLite opened them by
    std::shared_ptr<PageCipher> cipher;
    // Journals: the page number written just before the next page image.
    sqlite3_int64 pageNumberOffset = -1;
    uint32_t pageNumber = 0;
};

struct CipherFile {
    sqlite3_file base;
    sqlite3_file* real;
    FileState* state;
};

sqlite3_vfs* realVfs = nullptr;
sqlite3_vfs cipherVfs;

// Open database files, so a journal can find the key of its database.
std::mutex openDatabasesMutex;
std::vector<FileState*> openDatabases;

CipherFile* asCipher(sqlite3_file* file) {
    return reinterpret_cast<CipherFile*>(file);
}
sqlite3_file* realOf(sqlite3_file* file) {
    return asCipher(file)->real;
}
FileState& stateOf(sqlite3_file* file) {
    return *asCipher(file)->state;
}

size_t realFileOffset() {
    return (sizeof(CipherFile) + 7) & ~size_t(7);
}

// ---- Methods forwarded unchanged -------------------------------------------------------

int forwardClose(sqlite3_file* file) {
    FileState* state = asCipher(file)->state;
    if (state->kind == FileKind::MainDatabase) {
        std::lock_guard<std::mutex> lock(openDatabasesMutex);
        for (auto it = openDatabases.begin(); it != openDatabases.end(); ++it) {
            if (*it == state) {
                openDatabases.erase(it);
                break;
            }
        }
    }
    sqlite3_file* real = realOf(file);
    int rc = real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
    delete state;
    asCipher(file)->state = nullptr;
    return rc;
}

int forwardRead(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) {
    return realOf(f)->pMethods->xRead(realOf(f), buf, amount, offset);
}

int forwardWrite(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset) {
    return realOf(f)->pMethods->xWrite(realOf(f), buf, amount, offset);
}

int forwardTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
int forwardSync(sqlite3_file* f, int flags) {
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}
int forwardFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return realOf(f)->pMethods->xFileSize(realOf(f), size);
}
int forwardLock(sqlite3_file* f, int level) {
    return realOf(f)->pMethods->xLock(realOf(f), level);
}
int forwardUnlock(sqlite3_file* f, int level) {
    return realOf(f)->pMethods->xUnlock(realOf(f), level);
}
int forwardCheckReservedLock(sqlite3_file* f, int* out) {
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
}
int forwardFileControl(sqlite3_file* f, int op, void* arg) {
    return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}
int forwardSectorSize(sqlite3_file* f) {
    return realOf(f)->pMethods->xSectorSize(realOf(f));
}
int forwardDeviceCharacteristics(sqlite3_file* f) {
    return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}

// Version 2 and 3 methods exist only on files in clear; the real file may lack them.
int forwardShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    const sqlite3_io_methods* m = realOf(f)->pMethods;
    if (m->iVersion < 2 || !m->xShmMap) {
        return SQLITE_IOERR_SHMMAP;
    }
    return m->xShmMap(realOf(f), page, size, extend, out);
}
int forwardShmLock(sqlite3_file* f, int offset, int n, int flags) {
    const sqlite3_io_methods* m = realOf(f)->pMethods;
    return (m->iVersion < 2 || !m->xShmLock) ? SQLITE_IOERR_SHMLOCK
                                             : m->xShmLock(realOf(f), offset, n, flags);
}
void forwardShmBarrier(sqlite3_file* f) {
    const sqlite3_io_methods* m = realOf(f)->pMethods;
    if (m->iVersion >= 2 && m->xShmBarrier) {
        m->xShmBarrier(realOf(f));
    }
}
int forwardShmUnmap(sqlite3_file* f, int deleteFlag) {
    const sqlite3_io_methods* m = realOf(f)->pMethods;
    return (m->iVersion < 2 || !m->xShmUnmap) ? SQLITE_OK : m->xShmUnmap(realOf(f), deleteFlag);
}
int forwardFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    const sqlite3_io_methods* m = realOf(f)->pMethods;
    if (m->iVersion < 3 || !m->xFetch) {
        *out = nullptr;
        return SQLITE_OK;
    }
    return m->xFetch(realOf(f), offset, amount, out);
}
int forwardUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
    const sqlite3_io_methods* m = realOf(f)->pMethods;
    return (m->iVersion < 3 || !m->xUnfetch) ? SQLITE_OK : m->xUnfetch(realOf(f), offset, page);
}

// ---- Keyed database file ---------------------------------------------------------------

uint32_t pageNumberAt(sqlite3_int64 offset) {
    return static_cast<uint32_t>(offset / kPageSize) + 1;
}

int readWholePage(sqlite3_file* f, uint8_t* page, sqlite3_int64 pageOffset) {
    int rc = forwardRead(f, page, kPageSize, pageOffset);
    if (rc == SQLITE_IOERR_SHORT_READ) {
        // A page missing (or cut short) at the end of the file reads as zeros; a partial
        // enciphered page cannot be deciphered.
        std::memset(page, 0, kPageSize);
        return rc;
    }
    if (rc == SQLITE_OK) {
        stateOf(f).cipher->decipher(pageNumberAt(pageOffset), page);
    }
    return rc;
}

int keyedDatabaseRead(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) {
    if (amount == kPageSize && offset % kPageSize == 0) {
        return readWholePage(f, static_cast<uint8_t*>(buf), offset);
    }
    // Smaller or unaligned reads: decipher each page the range touches and copy out the
    // part asked for.
    auto* out = static_cast<uint8_t*>(buf);
    uint8_t* page = stateOf(f).cipher->pageBuffer();
    int result = SQLITE_OK;
    while (amount > 0) {
        sqlite3_int64 pageOffset = offset - offset % kPageSize;
        int within = static_cast<int>(offset - pageOffset);
        int part = std::min(kPageSize - within, amount);
        int rc = readWholePage(f, page, pageOffset);
        if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ) {
            return rc;
        }
        if (rc == SQLITE_IOERR_SHORT_READ) {
            result = rc;
        }
        std::memcpy(out, page + within, part);
        out += part;
        offset += part;
        amount -= part;
    }
    return result;
}

int keyedDatabaseWrite(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset) {
    if (amount != kPageSize || offset % kPageSize != 0) {
        // Anything but a whole page (another page size, say) would reach the disk in clear
        // or be undecipherable; refuse it.
        return SQLITE_IOERR_WRITE;
    }
    const uint8_t* ciphered = stateOf(f).cipher->encipher(pageNumberAt(offset), buf);
    return forwardWrite(f, ciphered, kPageSize, offset);
}

int keyedFileControl(sqlite3_file* f, int op, void* arg) {
    if (op == SQLITE_FCNTL_MMAP_SIZE) {
        // Memory-mapped reads would bypass the cipher: the limit stays at zero.
        *static_cast<sqlite3_int64*>(arg) = 0;
        return SQLITE_OK;
    }
    return forwardFileControl(f, op, arg);
}

// ---- Keyed journal ---------------------------------------------------------------------

bool isJournalPageImage(int amount, sqlite3_int64 offset) {
    return amount == kPageSize && offset % 8 == 4;
}

uint32_t bigEndian32(const void* bytes) {
    const auto* b = static_cast<const uint8_t*>(bytes);
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
}

int keyedJournalWrite(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset) {
    FileState& state = stateOf(f);
    if (amount == 4) {
        state.pageNumberOffset = offset;
        state.pageNumber = bigEndian32(buf);
        return forwardWrite(f, buf, amount, offset);
    }
    if (!isJournalPageImage(amount, offset)) {
        return forwardWrite(f, buf, amount, offset);
    }
    uint32_t pageNumber = (offset == state.pageNumberOffset + 4) ? state.pageNumber : 0;
    const uint8_t* ciphered = state.cipher->encipher(pageNumber, buf);
    return forwardWrite(f, ciphered, kPageSize, offset);
}

int keyedJournalRead(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) {
    int rc = forwardRead(f, buf, amount, offset);
    if (rc == SQLITE_OK && isJournalPageImage(amount, offset)) {
        stateOf(f).cipher->decipher(0, static_cast<uint8_t*>(buf));
    }
    return rc;
}

// A hot journal written under another key must not be played back: its pre-images would
// fail their checksums, SQLite would take the journal as empty and delete it, and the
// half-written transaction would stay in the file for good. A journal that is not hot
// (no header magic) or has no complete page record passes.
bool journalMatchesKey(sqlite3_file* journal, PageCipher& cipher) {
    static const uint8_t kMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
    sqlite3_int64 size = 0;
    uint8_t header[28];
    if (journal->pMethods->xFileSize(journal, &size) != SQLITE_OK ||
        size < sqlite3_int64(sizeof header) ||
        journal->pMethods->xRead(journal, header, sizeof header, 0) != SQLITE_OK ||
        std::memcmp(header, kMagic, sizeof kMagic) != 0) {
        return true;
    }
    uint32_t checksumStart = bigEndian32(header + 12);
    uint32_t sectorSize = bigEndian32(header + 20);
    if (bigEndian32(header + 24) != uint32_t(kPageSize) || sectorSize < 32 || sectorSize > 65536) {
        return true;  // not a journal of a keyed database; SQLite judges it itself
    }
    std::vector<uint8_t> record(kPageSize + 8);
    int complete = 0;
    for (int k = 0; k < 4; ++k) {
        sqlite3_int64 offset = sectorSize + sqlite3_int64(k) * (kPageSize + 8);
        if (offset + kPageSize + 8 > size ||
            journal->pMethods->xRead(journal, record.data(), kPageSize + 8, offset) != SQLITE_OK) {
            break;
        }
        ++complete;
        uint8_t* image = record.data() + 4;
        cipher.decipher(0, image);
        // SQLite's record checksum: the journal's start value plus every 200th byte,
        // counted back from the end of the page.
        uint32_t checksum = checksumStart;
        for (int i = kPageSize - 200; i > 0; i -= 200) {
            checksum += image[i];
        }
        if (checksum == bigEndian32(image + kPageSize)) {
            return true;
        }
    }
    return complete == 0;
}

// ---- Method tables ---------------------------------------------------------------------

const sqlite3_io_methods clearMethods = {
    3,
    forwardClose,
    forwardRead,
    forwardWrite,
    forwardTruncate,
    forwardSync,
    forwardFileSize,
    forwardLock,
    forwardUnlock,
    forwardCheckReservedLock,
    forwardFileControl,
    forwardSectorSize,
    forwardDeviceCharacteristics,
    forwardShmMap,
    forwardShmLock,
    forwardShmBarrier,
    forwardShmUnmap,
    forwardFetch,
    forwardUnfetch,
};

const sqlite3_io_methods keyedDatabaseMethods = {
    1,
    forwardClose,
    keyedDatabaseRead,
    keyedDatabaseWrite,
    forwardTruncate,
    forwardSync,
    forwardFileSize,
    forwardLock,
    forwardUnlock,
    forwardCheckReservedLock,
    keyedFileControl,
    forwardSectorSize,
    forwardDeviceCharacteristics,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

const sqlite3_io_methods keyedJournalMethods = {
    1,
    forwardClose,
    keyedJournalRead,
    keyedJournalWrite,
    forwardTruncate,
    forwardSync,
    forwardFileSize,
    forwardLock,
    forwardUnlock,
    forwardCheckReservedLock,
    forwardFileControl,
    forwardSectorSize,
    forwardDeviceCharacteristics,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

// ---- The VFS ---------------------------------------------------------------------------

// The key of the open database a journal or write-ahead log belongs to, if keyed.
std::shared_ptr<PageCipher> cipherOfDatabase(const char* fileName) {
    if (!fileName) {
        return nullptr;
    }
    const char* databaseName = sqlite3_filename_database(fileName);
    std::lock_guard<std::mutex> lock(openDatabasesMutex);
    for (FileState* db : openDatabases) {
        if (db->name == databaseName) {
            return db->cipher;
        }
    }
    // Not opened by SQLite's pager: fall back to the name itself.
    for (FileState* db : openDatabases) {
        if (databaseName && db->name && std::strcmp(db->name, databaseName) == 0) {
            return db->cipher;
        }
    }
    return nullptr;
}

int cipherOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* cf = asCipher(file);
    cf->base.pMethods = nullptr;
    cf->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + realFileOffset());
    cf->real->pMethods = nullptr;

    auto state = std::make_unique<FileState>();
    if (flags & SQLITE_OPEN_MAIN_JOURNAL) {
        state->kind = FileKind::MainJournal;
        state->cipher = cipherOfDatabase(name);
    } else if (flags & SQLITE_OPEN_WAL) {
        if (cipherOfDatabase(name)) {
            return SQLITE_CANTOPEN;  // a write-ahead log would hold pages in clear
        }
    } else if (flags & SQLITE_OPEN_MAIN_DB) {
        state->kind = FileKind::MainDatabase;
        state->name = name;
    }

    int rc = realVfs->xOpen(realVfs, name, cf->real, flags, outFlags);
    if (rc == SQLITE_OK && state->cipher && !journalMatchesKey(cf->real, *state->cipher)) {
        rc = SQLITE_CANTOPEN;
    }
    if (rc != SQLITE_OK) {
        if (cf->real->pMethods) {
            cf->real->pMethods->xClose(cf->real);
        }
        return rc;
    }
    cf->base.pMethods = state->cipher ? &keyedJournalMethods : &clearMethods;
    if (state->kind == FileKind::MainDatabase) {
        std::lock_guard<std::mutex> lock(openDatabasesMutex);
        openDatabases.push_back(state.get());
    }
    cf->state = state.release();
    return SQLITE_OK;
}

int vfsDelete(sqlite3_vfs*, const char* name, int syncDir) {
    return realVfs->xDelete(realVfs, name, syncDir);
}
int vfsAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return realVfs->xAccess(realVfs, name, flags, out);
}
int vfsFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return realVfs->xFullPathname(realVfs, name, size, out);
}
void* vfsDlOpen(sqlite3_vfs*, const char* name) {
    return realVfs->xDlOpen(realVfs, name);
}
void vfsDlError(sqlite3_vfs*, int size, char* out) {
    realVfs->xDlError(realVfs, size, out);
}
void (*vfsDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    return realVfs->xDlSym(realVfs, handle, symbol);
}
void vfsDlClose(sqlite3_vfs*, void* handle) {
    realVfs->xDlClose(realVfs, handle);
}
int vfsRandomness(sqlite3_vfs*, int size, char* out) {
    return realVfs->xRandomness(realVfs, size, out);
}
int vfsSleep(sqlite3_vfs*, int micros) {
    return realVfs->xSleep(realVfs, micros);
}
int vfsCurrentTime(sqlite3_vfs*, double* out) {
    return realVfs->xCurrentTime(realVfs, out);
}
int vfsGetLastError(sqlite3_vfs*, int size, char* out) {
    return realVfs->xGetLastError ? realVfs->xGetLastError(realVfs, size, out) : 0;
}
int vfsCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return realVfs->xCurrentTimeInt64(realVfs, out);
}
int vfsSetSystemCall(sqlite3_vfs*, const char* name, sqlite3_syscall_ptr call) {
    return realVfs->xSetSystemCall(realVfs, name, call);
}
sqlite3_syscall_ptr vfsGetSystemCall(sqlite3_vfs*, const char* name) {
    return realVfs->xGetSystemCall(realVfs, name);
}
const char* vfsNextSystemCall(sqlite3_vfs*, const char* name) {
    return realVfs->xNextSystemCall(realVfs, name);
}

bool registerShim() {
    sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
    if (!base || base->iVersion < 2) {
        return false;
    }
    realVfs = base;
    std::memset(&cipherVfs, 0, sizeof cipherVfs);
    cipherVfs.iVersion = base->iVersion < 3 ? base->iVersion : 3;
    cipherVfs.szOsFile = static_cast<int>(realFileOffset()) + base->szOsFile;
    cipherVfs.mxPathname = base->mxPathname;
    cipherVfs.zName = PageCipherVfs::kName;
    cipherVfs.xOpen = cipherOpen;
    cipherVfs.xDelete = vfsDelete;
    cipherVfs.xAccess = vfsAccess;
    cipherVfs.xFullPathname = vfsFullPathname;
    cipherVfs.xDlOpen = vfsDlOpen;
    cipherVfs.xDlError = vfsDlError;
    cipherVfs.xDlSym = vfsDlSym;
    cipherVfs.xDlClose = vfsDlClose;
    cipherVfs.xRandomness = vfsRandomness;
    cipherVfs.xSleep = vfsSleep;
    cipherVfs.xCurrentTime = vfsCurrentTime;
    cipherVfs.xGetLastError = vfsGetLastError;
    cipherVfs.xCurrentTimeInt64 = vfsCurrentTimeInt64;
    if (cipherVfs.iVersion >= 3) {
        cipherVfs.xSetSystemCall = vfsSetSystemCall;
        cipherVfs.xGetSystemCall = vfsGetSystemCall;
        cipherVfs.xNextSystemCall = vfsNextSystemCall;
    }
    return sqlite3_vfs_register(&cipherVfs, 1) == SQLITE_OK;
}

// The main database file of a connection, if the shim opened it.
CipherFile* mainDatabaseFile(sqlite3* db) {
    sqlite3_file* file = nullptr;
    if (!db || sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        !file) {
        return nullptr;
    }
    if (file->pMethods != &clearMethods && file->pMethods != &keyedDatabaseMethods) {
        return nullptr;
    }
    CipherFile* cf = asCipher(file);
    return cf->state->kind == FileKind::MainDatabase ? cf : nullptr;
}

// Registered while the library loads, so even the first sqlite3_open goes through it.
const bool registeredAtLoad = PageCipherVfs::install();

}  // namespace

bool PageCipherVfs::install() {
    static std::once_flag once;
    static bool registered = false;
    std::call_once(once, [] { registered = registerShim(); });
    (void)registeredAtLoad;
    return registered;
}

bool PageCipherVfs::attachKey(sqlite3* db, const uint8_t keyBlock[16]) {
    CipherFile* cf = mainDatabaseFile(db);
    if (!cf) {
        return false;
    }
    auto cipher = std::make_shared<PageCipher>(keyBlock);
    std::lock_guard<std::mutex> lock(openDatabasesMutex);
    cf->state->cipher = std::move(cipher);
    cf->base.pMethods = &keyedDatabaseMethods;
    return true;
}

bool PageCipherVfs::isKeyed(sqlite3* db) {
    CipherFile* cf = mainDatabaseFile(db);
    return cf && cf->state->cipher != nullptr;
}
