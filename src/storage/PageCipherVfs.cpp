// The page-enciphering VFS shim. Main database files and their rollback journals are
// wrapped; every other file is handed straight to the real VFS, which the shim keeps in
// its own app data along with the list of open databases. A keyed database file and its
// journal get their own method tables: version 1 tables, so SQLite can neither map the
// file into memory nor open shared memory for a write-ahead log, and every page passes
// through xRead/xWrite.
//
// Database file: every write is one whole page at a page boundary, enciphered on the way
// out. Reads are deciphered in the file's page size, also the small header reads SQLite
// makes (100 bytes at open, 16 bytes of change counter at each transaction) and the
// first page read in SQLite's default size before it knows the file's: each page the
// range touches is deciphered and only the part asked for copied out. The page size is
// the one page 1 states once deciphered; any read that touches page 1 checks it again,
// so a file another connection created or replaced is followed.
//
// Journal: each page image follows its 4-byte page number, so it is the one page-sized
// block at an offset 4 bytes past an 8-byte boundary; journal headers, page numbers and
// checksums stay as SQLite wrote them.
//
// Ciphering is deterministic, so each page keeps its last (clear, enciphered) pair: a
// header read whose bytes on disk are unchanged, and a journal pre-image that is the page
// as last read or written, reuse it instead of running the cipher again.
#include "storage/PageCipherVfs.h"

#include "engine/platform/Log.h"
#include "storage/Xxtea.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace {

constexpr const char* kTag = "PageCipherVfs";
constexpr size_t kRememberedPages = 16;
constexpr int kMaxPageSize = 65536;
// The sizes tried when a file's page size is not known yet, most likely first.
constexpr int kPageSizes[] = {4096, 1024, 512, 2048, 8192, 16384, 32768, 65536};
constexpr uint8_t kSignature[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                    'o', 'r', 'm', 'a', 't', ' ', '3', 0};

bool isPageSize(sqlite3_int64 size) {
    return size >= 512 && size <= kMaxPageSize && (size & (size - 1)) == 0;
}

int32_t wordsOf(int pageSize) {
    return pageSize / 4;
}

// The page size a clear first page states; 0 when it is no database header.
int statedPageSize(const uint8_t* page) {
    if (std::memcmp(page, kSignature, sizeof kSignature) != 0) return 0;
    int size = (page[16] << 8) | page[17];
    if (size == 1) size = 65536;
    return isPageSize(size) ? size : 0;
}

uint32_t bigEndian32(const void* bytes) {
    const auto* b = static_cast<const uint8_t*>(bytes);
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
}

// The key of one keyed connection and what it remembers of recently ciphered pages.
// Shared by the database file and the journal files opened for it; both are used only
// under the connection's own mutex.
class PageCipher {
public:
    explicit PageCipher(const uint8_t keyBlock[16]) { Xxtea::keyFromBytes(keyBlock, key_); }

    // The enciphered form of a page's clear bytes. pageNumber 0 means unknown.
    const uint8_t* encipher(uint32_t pageNumber, const void* clear, int size) {
        if (pageNumber == 0) {
            uint8_t* out = scratch(size);
            std::memcpy(out, clear, size);
            Xxtea::encipher(out, wordsOf(size), key_);
            return out;
        }
        Remembered& slot = slotFor(pageNumber);
        if (slot.holds(pageNumber, size) && std::memcmp(slot.clear(), clear, size) == 0) {
            return slot.ciphered();
        }
        slot.prepare(pageNumber, size);
        std::memcpy(slot.clear(), clear, size);
        std::memcpy(slot.ciphered(), clear, size);
        Xxtea::encipher(slot.ciphered(), wordsOf(size), key_);
        return slot.ciphered();
    }

    // Deciphers one page in place. pageNumber 0 means unknown.
    void decipher(uint32_t pageNumber, uint8_t* page, int size) {
        if (pageNumber == 0) {
            Xxtea::decipher(page, wordsOf(size), key_);
            return;
        }
        decipherRun(pageNumber, page, 1, size);
    }

    // Deciphers count consecutive pages in place, the first numbered firstPage. Pages
    // remembered with the same bytes are copied; the others are deciphered together,
    // which costs about what one page costs alone.
    void decipherRun(uint32_t firstPage, uint8_t* pages, int count, int size) {
        uint8_t* batch[kRememberedPages];
        Remembered* slots[kRememberedPages];
        int batched = 0;
        for (int i = 0; i < count && i < static_cast<int>(kRememberedPages); ++i) {
            uint8_t* page = pages + static_cast<size_t>(i) * size;
            const uint32_t pageNumber = firstPage + static_cast<uint32_t>(i);
            Remembered& slot = slotFor(pageNumber);
            if (slot.holds(pageNumber, size) && std::memcmp(slot.ciphered(), page, size) == 0) {
                std::memcpy(page, slot.clear(), size);
                continue;
            }
            slot.prepare(pageNumber, size);
            std::memcpy(slot.ciphered(), page, size);
            batch[batched] = page;
            slots[batched++] = &slot;
        }
        Xxtea::decipherBlocks(batch, batched, wordsOf(size), key_);
        for (int i = 0; i < batched; ++i) std::memcpy(slots[i]->clear(), batch[i], size);
    }

    // A buffer of at least size bytes for pages read in part or tried in several sizes.
    // Its bytes are left as they were: every user writes before it reads.
    uint8_t* scratch(int size) {
        if (scratchSize_ < size) {
            scratch_.reset(new uint8_t[size]);
            scratchSize_ = size;
        }
        return scratch_.get();
    }

private:
    // A page's last (clear, enciphered) pair, in one allocation that is not cleared
    // first: both halves are written before either is read.
    struct Remembered {
        uint32_t pageNumber = 0;
        int size = 0;
        int capacity = 0;
        std::unique_ptr<uint8_t[]> bytes;

        bool holds(uint32_t number, int pageSize) const {
            return pageNumber == number && size == pageSize;
        }
        uint8_t* clear() { return bytes.get(); }
        uint8_t* ciphered() { return bytes.get() + capacity; }
        void prepare(uint32_t number, int pageSize) {
            if (capacity < pageSize) {
                bytes.reset(new uint8_t[2 * static_cast<size_t>(pageSize)]);
                capacity = pageSize;
            }
            pageNumber = number;
            size = pageSize;
        }
    };

    Remembered& slotFor(uint32_t pageNumber) { return remembered_[pageNumber % kRememberedPages]; }

    uint32_t key_[4];
    std::array<Remembered, kRememberedPages> remembered_;
    std::unique_ptr<uint8_t[]> scratch_;
    int scratchSize_ = 0;
};

enum class FileKind { MainDatabase, MainJournal };

struct FileState;

// What the registered shim carries in its app data.
struct ShimData {
    sqlite3_vfs* real = nullptr;
    // Open database files, so a journal can find the key of its database.
    std::mutex openDatabasesMutex;
    std::vector<FileState*> openDatabases;
};

// The shim's own state of an open file (kept off the SQLite-allocated file object so
// that object stays a plain C struct).
struct FileState {
    FileKind kind = FileKind::MainDatabase;
    ShimData* shim = nullptr;
    const char* name = nullptr;    // database files: the name SQLite opened them by
    sqlite3_file* real = nullptr;  // database files: the real file, for a journal's check
    std::shared_ptr<PageCipher> cipher;
    // Database files: the page size the file is enciphered in, 0 while unknown; whether
    // a hot journal of it was refused as another key's.
    int pageSize = 0;
    bool journalRefused = false;
    // Database files: the file the name named when it was opened. Once the name names
    // another (a rebuild renamed a new file over it), the journal beside the name is the
    // new file's and never this one's to play back.
    bool identityKnown = false;
    dev_t device = 0;
    ino_t inode = 0;
    // Journals: the page number written just before the next page image.
    sqlite3_int64 pageNumberOffset = -1;
    uint32_t pageNumber = 0;
};

struct CipherFile {
    sqlite3_file base;
    sqlite3_file* real;
    FileState* state;
};

sqlite3_vfs* realVfsOf(sqlite3_vfs* vfs) {
    return static_cast<ShimData*>(vfs->pAppData)->real;
}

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
        std::lock_guard<std::mutex> lock(state->shim->openDatabasesMutex);
        auto& open = state->shim->openDatabases;
        open.erase(std::remove(open.begin(), open.end(), state), open.end());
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

bool nameNamesAnotherFile(const FileState& state) {
    if (!state.identityKnown || !state.name) return false;
    struct stat now {};
    if (::stat(state.name, &now) != 0) return true;
    return now.st_dev != state.device || now.st_ino != state.inode;
}

// SQLite takes a journal for hot (and plays it back into the file) when no connection
// holds the reserved lock of the file. A file whose name was given to another has its
// name's journal in use by that other file's writers: it is reported as held, so a
// connection still on the replaced file never plays another file's journal into it.
int databaseCheckReservedLock(sqlite3_file* f, int* out) {
    const int rc = forwardCheckReservedLock(f, out);
    if (rc == SQLITE_OK && !*out && nameNamesAnotherFile(stateOf(f))) *out = 1;
    return rc;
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

// ---- Page size of a keyed database file --------------------------------------------------

// Whether page 1, read and deciphered in `size`, states that very size. The first
// `pages` pages are read in one go and deciphered together, so that the pages a new
// connection reads next are remembered for about the cost of page 1 alone. A failed
// read is reported through rc (a read error must reach SQLite, not pass for another
// size). The clear page 1 is left at the start of the cipher's scratch buffer.
bool pageOneIsOfSize(sqlite3_file* real, PageCipher& cipher, int size, int pages, int& rc) {
    uint8_t* run = cipher.scratch(size * pages);
    rc = real->pMethods->xRead(real, run, size * pages, 0);
    if (rc == SQLITE_IOERR_SHORT_READ && pages > 1) {
        return pageOneIsOfSize(real, cipher, size, 1, rc);  // the file shrank meanwhile
    }
    if (rc == SQLITE_IOERR_SHORT_READ) {
        rc = SQLITE_OK;  // shorter than that size: not it
        return false;
    }
    if (rc != SQLITE_OK) return false;
    cipher.decipherRun(1, run, pages, size);
    return statedPageSize(run) == size;
}

// The page size page 1 of the file deciphers in under this key; 0 when it deciphers in
// none (an empty file, another key, a damaged first page) or when reading failed, in
// which case rc holds the error. While the size is not known yet (a connection's first
// read), the pages after page 1 are read ahead with it.
int pageSizeOnDisk(sqlite3_file* real, PageCipher& cipher, int knownSize, int& rc) {
    sqlite3_int64 fileSize = 0;
    rc = real->pMethods->xFileSize(real, &fileSize);
    if (rc != SQLITE_OK) return 0;
    auto pagesToRead = [&](int size) {
        const sqlite3_int64 ahead = knownSize == 0 ? Xxtea::kBlocksTogether : 1;
        return static_cast<int>(std::max<sqlite3_int64>(1, std::min(ahead, fileSize / size)));
    };
    if (knownSize != 0 && fileSize >= knownSize) {
        if (pageOneIsOfSize(real, cipher, knownSize, 1, rc)) return knownSize;
        if (rc != SQLITE_OK) return 0;
    }
    for (int size : kPageSizes) {
        if (size == knownSize || fileSize < size) continue;
        if (pageOneIsOfSize(real, cipher, size, pagesToRead(size), rc)) return size;
        if (rc != SQLITE_OK) return 0;
    }
    return 0;
}

// The page size to read the file in: the one page 1 states (checked again whenever a
// read touches page 1), else the size asked for, else the size of a new database. 0
// with rc set when reading page 1 failed. When page 1 was read and checked just now,
// pageOne points at its clear bytes.
int readingPageSize(sqlite3_file* f, int amount, sqlite3_int64 offset, const uint8_t** pageOne,
                    int& rc) {
    FileState& state = stateOf(f);
    rc = SQLITE_OK;
    *pageOne = nullptr;
    if (state.pageSize == 0 || offset < state.pageSize) {
        const int found = pageSizeOnDisk(realOf(f), *state.cipher, state.pageSize, rc);
        if (rc != SQLITE_OK) return 0;
        if (found != 0) {
            state.pageSize = found;
            *pageOne = state.cipher->scratch(found);
        }
    }
    if (state.pageSize != 0) return state.pageSize;
    return isPageSize(amount) ? amount : PageCipherVfs::kNewDatabasePageSize;
}

// ---- Keyed database file ---------------------------------------------------------------

int readWholePage(sqlite3_file* f, uint8_t* page, int pageSize, sqlite3_int64 pageOffset) {
    int rc = forwardRead(f, page, pageSize, pageOffset);
    if (rc == SQLITE_IOERR_SHORT_READ) {
        // A page missing (or cut short) at the end of the file reads as zeros; a partial
        // enciphered page cannot be deciphered.
        std::memset(page, 0, pageSize);
        return rc;
    }
    if (rc == SQLITE_OK) {
        const auto pageNumber = static_cast<uint32_t>(pageOffset / pageSize) + 1;
        stateOf(f).cipher->decipher(pageNumber, page, pageSize);
    }
    return rc;
}

int keyedDatabaseRead(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) {
    int rc = SQLITE_OK;
    const uint8_t* pageOne = nullptr;
    const int pageSize = readingPageSize(f, amount, offset, &pageOne, rc);
    if (rc != SQLITE_OK) return rc;
    auto* out = static_cast<uint8_t*>(buf);
    if (pageOne && offset < pageSize) {
        // Page 1 was read and deciphered to check its size: its part comes from there.
        const int part = std::min(pageSize - static_cast<int>(offset), amount);
        std::memcpy(out, pageOne + offset, part);
        out += part;
        offset += part;
        amount -= part;
    }
    if (amount == pageSize && offset % pageSize == 0) {
        return readWholePage(f, out, pageSize, offset);
    }
    // Smaller, larger or unaligned reads: decipher each page the range touches and copy
    // out the part asked for.
    int result = SQLITE_OK;
    while (amount > 0) {
        const sqlite3_int64 pageOffset = offset - offset % pageSize;
        const int within = static_cast<int>(offset - pageOffset);
        const int part = std::min(pageSize - within, amount);
        uint8_t* page = stateOf(f).cipher->scratch(pageSize);
        rc = readWholePage(f, page, pageSize, pageOffset);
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
    FileState& state = stateOf(f);
    // Anything but a whole page would reach the disk in clear or be undecipherable; a
    // page 1 laid out for another page size than it is written in, or a page of another
    // size than the file's, would leave a file enciphered in two sizes (SQLite rewrites
    // a file in a new page size through pages of the old one). Both are refused, and
    // SQLite rolls the transaction back.
    if (!isPageSize(amount) || offset % amount != 0) {
        return SQLITE_IOERR_WRITE;
    }
    if (offset == 0) {
        if (statedPageSize(static_cast<const uint8_t*>(buf)) != amount) {
            ENGINE_LOGW(kTag, "refused to rewrite an enciphered database in another page size");
            return SQLITE_IOERR_WRITE;
        }
        state.pageSize = amount;
    } else if (state.pageSize != 0 && amount != state.pageSize) {
        return SQLITE_IOERR_WRITE;
    }
    const auto pageNumber = static_cast<uint32_t>(offset / amount) + 1;
    const uint8_t* ciphered = state.cipher->encipher(pageNumber, buf, amount);
    return forwardWrite(f, ciphered, amount, offset);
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
    return isPageSize(amount) && offset % 8 == 4;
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
    const uint8_t* ciphered = state.cipher->encipher(pageNumber, buf, amount);
    return forwardWrite(f, ciphered, amount, offset);
}

int keyedJournalRead(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) {
    int rc = forwardRead(f, buf, amount, offset);
    if (rc == SQLITE_OK && isJournalPageImage(amount, offset)) {
        stateOf(f).cipher->decipher(0, static_cast<uint8_t*>(buf), amount);
    }
    return rc;
}

// What the first record of a hot journal says about the key, judged by the rules SQLite
// plays a journal back by: the header's record count (all records to the end of the
// file when it is -1), and playback stopping at the first record whose page number is 0
// or the lock page, or whose checksum fails.
enum class FirstRecord { NotPlayed, MatchesKey, FailsUnderKey };

FirstRecord firstJournalRecord(sqlite3_file* journal, PageCipher& cipher) {
    static const uint8_t kMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
    sqlite3_int64 size = 0;
    uint8_t header[28];
    if (journal->pMethods->xFileSize(journal, &size) != SQLITE_OK ||
        size < sqlite3_int64(sizeof header) ||
        journal->pMethods->xRead(journal, header, sizeof header, 0) != SQLITE_OK ||
        std::memcmp(header, kMagic, sizeof kMagic) != 0) {
        return FirstRecord::NotPlayed;
    }
    uint32_t records = bigEndian32(header + 8);
    const uint32_t checksumStart = bigEndian32(header + 12);
    const uint32_t sectorSize = bigEndian32(header + 20);
    const uint32_t pageSize = bigEndian32(header + 24);
    if (!isPageSize(pageSize) || sectorSize < 32 || sectorSize > 65536 ||
        (sectorSize & (sectorSize - 1)) != 0) {
        return FirstRecord::NotPlayed;  // SQLite takes such a journal as empty
    }
    const sqlite3_int64 recordSize = sqlite3_int64(pageSize) + 8;
    if (records == 0xffffffffu) {
        records = static_cast<uint32_t>(std::max<sqlite3_int64>(size - sectorSize, 0) / recordSize);
    }
    std::vector<uint8_t> record(recordSize);
    if (records == 0 || sectorSize + recordSize > size ||
        journal->pMethods->xRead(journal, record.data(), static_cast<int>(recordSize),
                                 sectorSize) != SQLITE_OK) {
        return FirstRecord::NotPlayed;
    }
    const uint32_t pageNumber = bigEndian32(record.data());
    const uint32_t lockPage = 0x40000000u / pageSize + 1;
    if (pageNumber == 0 || pageNumber == lockPage) return FirstRecord::NotPlayed;
    uint8_t* image = record.data() + 4;
    cipher.decipher(0, image, static_cast<int>(pageSize));
    // SQLite's record checksum: the journal's start value plus every 200th byte,
    // counted back from the end of the page.
    uint32_t checksum = checksumStart;
    for (int i = static_cast<int>(pageSize) - 200; i > 0; i -= 200) {
        checksum += image[i];
    }
    return checksum == bigEndian32(image + pageSize) ? FirstRecord::MatchesKey
                                                     : FirstRecord::FailsUnderKey;
}

// A hot journal written under another key must not be played back: SQLite would find
// its first record failing its checksum, take the journal as empty and delete it, and
// the half-written transaction would stay in the file for the right key for good. A
// first record that fails under this key is no evidence on its own (a damaged record
// fails the same way, and SQLite would then rightly discard the journal), so the
// database file decides: under the right key its first page deciphers to a database
// header. Only when neither deciphers is the journal another key's.
bool journalMayBePlayed(sqlite3_file* journal, PageCipher& cipher, FileState* database) {
    if (firstJournalRecord(journal, cipher) != FirstRecord::FailsUnderKey || !database) {
        return true;
    }
    sqlite3_int64 databaseSize = 0;
    if (database->real->pMethods->xFileSize(database->real, &databaseSize) != SQLITE_OK ||
        databaseSize == 0) {
        return true;
    }
    int rc = SQLITE_OK;
    // A read error is not evidence either: SQLite meets it again when it plays the journal.
    return pageSizeOnDisk(database->real, cipher, database->pageSize, rc) != 0 || rc != SQLITE_OK;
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
    databaseCheckReservedLock,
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
    databaseCheckReservedLock,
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

// The open database a journal or write-ahead log belongs to, if any. Called with the
// open-databases mutex held.
FileState* databaseOf(ShimData& shim, const char* fileName) {
    if (!fileName) {
        return nullptr;
    }
    const char* databaseName = sqlite3_filename_database(fileName);
    for (FileState* db : shim.openDatabases) {
        if (db->name == databaseName) {
            return db;
        }
    }
    // Not opened by SQLite's pager: fall back to the name itself.
    for (FileState* db : shim.openDatabases) {
        if (databaseName && db->name && std::strcmp(db->name, databaseName) == 0) {
            return db;
        }
    }
    return nullptr;
}

int openStraight(sqlite3_vfs* real, sqlite3_filename name, sqlite3_file* file, int flags,
                 int* outFlags) {
    return real->xOpen(real, name, file, flags, outFlags);
}

int openJournal(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags,
                int* outFlags) {
    ShimData& shim = *static_cast<ShimData*>(vfs->pAppData);
    FileState* database = nullptr;
    std::shared_ptr<PageCipher> cipher;
    {
        std::lock_guard<std::mutex> lock(shim.openDatabasesMutex);
        database = databaseOf(shim, name);
        if (database) cipher = database->cipher;
    }
    if (!cipher) {
        return openStraight(shim.real, name, file, flags, outFlags);
    }
    auto* cf = asCipher(file);
    cf->base.pMethods = nullptr;
    cf->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + realFileOffset());
    cf->real->pMethods = nullptr;
    int rc = shim.real->xOpen(shim.real, name, cf->real, flags, outFlags);
    if (rc == SQLITE_OK && !journalMayBePlayed(cf->real, *cipher, database)) {
        ENGINE_LOGW(kTag, "a hot journal of another key is left for the key it was written under");
        database->journalRefused = true;
        rc = SQLITE_CANTOPEN;
    }
    if (rc != SQLITE_OK) {
        if (cf->real->pMethods) cf->real->pMethods->xClose(cf->real);
        return rc;
    }
    auto state = std::make_unique<FileState>();
    state->kind = FileKind::MainJournal;
    state->shim = &shim;
    state->cipher = std::move(cipher);
    cf->base.pMethods = &keyedJournalMethods;
    cf->state = state.release();
    return SQLITE_OK;
}

int openDatabase(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags,
                 int* outFlags) {
    ShimData& shim = *static_cast<ShimData*>(vfs->pAppData);
    auto* cf = asCipher(file);
    cf->base.pMethods = nullptr;
    cf->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + realFileOffset());
    cf->real->pMethods = nullptr;
    int rc = shim.real->xOpen(shim.real, name, cf->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        if (cf->real->pMethods) cf->real->pMethods->xClose(cf->real);
        return rc;
    }
    auto state = std::make_unique<FileState>();
    state->kind = FileKind::MainDatabase;
    state->shim = &shim;
    state->name = name;
    state->real = cf->real;
    struct stat identity {};
    if (name && ::stat(name, &identity) == 0) {
        state->identityKnown = true;
        state->device = identity.st_dev;
        state->inode = identity.st_ino;
    }
    cf->base.pMethods = &clearMethods;
    {
        std::lock_guard<std::mutex> lock(shim.openDatabasesMutex);
        shim.openDatabases.push_back(state.get());
    }
    cf->state = state.release();
    return SQLITE_OK;
}

int cipherOpen(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags,
               int* outFlags) {
    ShimData& shim = *static_cast<ShimData*>(vfs->pAppData);
    if (flags & SQLITE_OPEN_MAIN_DB) {
        return openDatabase(vfs, name, file, flags, outFlags);
    }
    if (flags & SQLITE_OPEN_MAIN_JOURNAL) {
        return openJournal(vfs, name, file, flags, outFlags);
    }
    if (flags & SQLITE_OPEN_WAL) {
        std::lock_guard<std::mutex> lock(shim.openDatabasesMutex);
        const FileState* database = databaseOf(shim, name);
        if (database && database->cipher) {
            return SQLITE_CANTOPEN;  // a write-ahead log would hold pages in clear
        }
    }
    return openStraight(shim.real, name, file, flags, outFlags);
}

int vfsDelete(sqlite3_vfs* vfs, const char* name, int syncDir) {
    return realVfsOf(vfs)->xDelete(realVfsOf(vfs), name, syncDir);
}
int vfsAccess(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
    return realVfsOf(vfs)->xAccess(realVfsOf(vfs), name, flags, out);
}
int vfsFullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
    return realVfsOf(vfs)->xFullPathname(realVfsOf(vfs), name, size, out);
}
void* vfsDlOpen(sqlite3_vfs* vfs, const char* name) {
    return realVfsOf(vfs)->xDlOpen(realVfsOf(vfs), name);
}
void vfsDlError(sqlite3_vfs* vfs, int size, char* out) {
    realVfsOf(vfs)->xDlError(realVfsOf(vfs), size, out);
}
void (*vfsDlSym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void) {
    return realVfsOf(vfs)->xDlSym(realVfsOf(vfs), handle, symbol);
}
void vfsDlClose(sqlite3_vfs* vfs, void* handle) {
    realVfsOf(vfs)->xDlClose(realVfsOf(vfs), handle);
}
int vfsRandomness(sqlite3_vfs* vfs, int size, char* out) {
    return realVfsOf(vfs)->xRandomness(realVfsOf(vfs), size, out);
}
int vfsSleep(sqlite3_vfs* vfs, int micros) {
    return realVfsOf(vfs)->xSleep(realVfsOf(vfs), micros);
}
int vfsCurrentTime(sqlite3_vfs* vfs, double* out) {
    return realVfsOf(vfs)->xCurrentTime(realVfsOf(vfs), out);
}
int vfsGetLastError(sqlite3_vfs* vfs, int size, char* out) {
    sqlite3_vfs* real = realVfsOf(vfs);
    return real->xGetLastError ? real->xGetLastError(real, size, out) : 0;
}
int vfsCurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) {
    return realVfsOf(vfs)->xCurrentTimeInt64(realVfsOf(vfs), out);
}
int vfsSetSystemCall(sqlite3_vfs* vfs, const char* name, sqlite3_syscall_ptr call) {
    return realVfsOf(vfs)->xSetSystemCall(realVfsOf(vfs), name, call);
}
sqlite3_syscall_ptr vfsGetSystemCall(sqlite3_vfs* vfs, const char* name) {
    return realVfsOf(vfs)->xGetSystemCall(realVfsOf(vfs), name);
}
const char* vfsNextSystemCall(sqlite3_vfs* vfs, const char* name) {
    return realVfsOf(vfs)->xNextSystemCall(realVfsOf(vfs), name);
}

bool registerShim() {
    sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
    if (!base || base->iVersion < 2) {
        return false;
    }
    // Both live for the rest of the process, as a registered VFS must.
    auto* data = new ShimData();
    data->real = base;
    auto* vfs = new sqlite3_vfs();
    vfs->iVersion = base->iVersion < 3 ? base->iVersion : 3;
    // The larger of the two: a wrapped file holds the real one after the wrapper, a file
    // opened straight is the real one itself.
    vfs->szOsFile = static_cast<int>(realFileOffset()) + base->szOsFile;
    vfs->mxPathname = base->mxPathname;
    vfs->zName = PageCipherVfs::kName;
    vfs->pAppData = data;
    vfs->xOpen = cipherOpen;
    vfs->xDelete = vfsDelete;
    vfs->xAccess = vfsAccess;
    vfs->xFullPathname = vfsFullPathname;
    vfs->xDlOpen = vfsDlOpen;
    vfs->xDlError = vfsDlError;
    vfs->xDlSym = vfsDlSym;
    vfs->xDlClose = vfsDlClose;
    vfs->xRandomness = vfsRandomness;
    vfs->xSleep = vfsSleep;
    vfs->xCurrentTime = vfsCurrentTime;
    vfs->xGetLastError = vfsGetLastError;
    vfs->xCurrentTimeInt64 = vfsCurrentTimeInt64;
    if (vfs->iVersion >= 3) {
        vfs->xSetSystemCall = vfsSetSystemCall;
        vfs->xGetSystemCall = vfsGetSystemCall;
        vfs->xNextSystemCall = vfsNextSystemCall;
    }
    return sqlite3_vfs_register(vfs, 1) == SQLITE_OK;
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
    return asCipher(file);
}

}  // namespace

bool PageCipherVfs::install() {
    static std::once_flag once;
    static bool registered = false;
    std::call_once(once, [] { registered = registerShim(); });
    return registered;
}

bool PageCipherVfs::attachKey(sqlite3* db, const uint8_t keyBlock[16]) {
    CipherFile* cf = mainDatabaseFile(db);
    if (!cf) {
        return false;
    }
    auto cipher = std::make_shared<PageCipher>(keyBlock);
    std::lock_guard<std::mutex> lock(cf->state->shim->openDatabasesMutex);
    cf->state->cipher = std::move(cipher);
    cf->base.pMethods = &keyedDatabaseMethods;
    return true;
}

bool PageCipherVfs::isKeyed(sqlite3* db) {
    CipherFile* cf = mainDatabaseFile(db);
    return cf && cf->state->cipher != nullptr;
}

bool PageCipherVfs::refusedJournal(sqlite3* db) {
    CipherFile* cf = mainDatabaseFile(db);
    return cf && cf->state->journalRefused;
}
