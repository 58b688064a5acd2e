// The enciphered database file: the cipher itself, the key hook's results, what lies on
// disk, and what another key sees.
#include "FileHelpers.h"
#include "storage/PageCipherVfs.h"
#include "storage/SqliteKey.h"
#include "storage/Xxtea.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

// Cipher calls are checked on bare blocks first, then SQLite connections are run through
// PageCipherVfs and their results compared with the raw bytes on disk. A key travels as text
// through SqliteKey::deriveKeyBlock to 16 bytes and then to the four words the cipher takes.
// PageCipherVfs::install() has to come before the open, and sqlite3_key before the first
// statement. Helpers further down encipher and decipher whole files without the shim, so that what
// one side writes the other side can check.
const uint32_t kKey[4] = {0x01234567u, 0x89abcdefu, 0xfedcba98u, 0x76543210u};
const std::string kSignature("SQLite format 3");

TEST(Xxtea, EveryBlockSizeRoundTripsAndIsChanged) {
    // Two words is the smallest block the cipher changes, and 1024 words make a block of 4096
    // bytes.
    for (int32_t words : {2, 3, 5, 64, 1024}) {
        std::vector<uint32_t> clear(words);
        for (int32_t i = 0; i < words; ++i) {
            // The product is unsigned and wraps at 2^32, which spreads the bits: i = 1 gives
            // 2654435761 and i = 2 gives 1013904226.
            clear[i] = static_cast<uint32_t>(i * 2654435761u);
        }
        std::vector<uint32_t> block = clear;
        Xxtea::encipher(block.data(), words, kKey);
        EXPECT_NE(block, clear) << words << " words";
        Xxtea::decipher(block.data(), words, kKey);
        EXPECT_EQ(block, clear) << words << " words";
    }
}

// The bytes stored files hold: blocks of 2, 5 and 13 words (bytes i * 37 + 11) under
// kKey, written as the words' little-endian bytes whatever the machine's order.
TEST(Xxtea, BlocksEncipherToTheStoredBytes) {
    struct Case {
        int32_t words;
        const char* hex;
    };
    // Fixed results catch a change that a round trip would miss, such as one made alike in both
    // directions, after which stored files could no longer be read.
    const Case cases[] = {
        {2, "fc912d297e1fdca6"},
        {5, "3413adcfbd20d0a3930dd7e03ea0eb35f9b46509"},
        {13,
         "ad512d13022e26c09a55cde796cdc38671c2fc2216d47d82c48155108d222451f7c736c4f2e56be450434d9d"
         "ab2344fd967b64dd"},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> block(4 * c.words);
        // The bytes start 11, 48, 85 and wrap at 256, so i = 7 gives 270, stored as 14.
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<unsigned char>(i * 37 + 11);
        const std::vector<unsigned char> clear = block;
        Xxtea::encipher(block.data(), c.words, kKey);
        std::string hex;
        for (unsigned char byte : block) {
            // Room for two hex digits and the terminating zero that snprintf writes.
            char digits[3];
            std::snprintf(digits, sizeof digits, "%02x", byte);
            hex += digits;
        }
        EXPECT_EQ(hex, c.hex) << c.words << " words";
        Xxtea::decipher(block.data(), c.words, kKey);
        EXPECT_EQ(block, clear) << c.words << " words";
    }
}

// Deciphering blocks side by side gives each block what deciphering it alone gives,
// whatever the number of blocks (fewer than, as many as, more than the lanes) and the
// blocks' alignment.
TEST(Xxtea, BlocksDecipheredTogetherMatchEachAlone) {
    for (int32_t words : {2, 3, 13, 1024}) {
        for (int count : {1, 2, 3, 8, 9, 17}) {
            // Sized before the loop, so the addresses collected in blocks stay valid while the
            // inner buffers are filled.
            std::vector<std::vector<uint8_t>> stored(count);
            std::vector<uint8_t*> blocks;
            for (int b = 0; b < count; ++b) {
                stored[b].resize(4 * words + 1);  // +1: the block starts at an odd address
                for (size_t i = 0; i < stored[b].size(); ++i)
                    stored[b][i] = static_cast<uint8_t>(i * 37 + b * 101 + 11);
                blocks.push_back(stored[b].data() + 1);
            }
            // A deep copy taken before either call, so both ways start from the same bytes; blocks
            // still points into stored.
            std::vector<std::vector<uint8_t>> alone = stored;
            for (auto& block : alone) Xxtea::decipher(block.data() + 1, words, kKey);
            Xxtea::decipherBlocks(blocks.data(), count, words, kKey);
            // Whole buffers are compared, including the byte in front of the block, so a write
            // before its start would show too.
            EXPECT_EQ(stored, alone) << count << " blocks of " << words << " words";
        }
    }
}

// A key block's bytes are the key's words in little-endian order on every machine.
TEST(Xxtea, KeyWordsAreTheKeyBlocksLittleEndianWords) {
    // The lowest byte comes first: 67 45 23 01 gives 0x01234567, the first word of kKey.
    const uint8_t bytes[16] = {0x67, 0x45, 0x23, 0x01, 0xef, 0xcd, 0xab, 0x89,
                               0x98, 0xba, 0xdc, 0xfe, 0x10, 0x32, 0x54, 0x76};
    uint32_t key[4] = {};
    Xxtea::keyFromBytes(bytes, key);
    // Copied into vectors because EXPECT_EQ on plain arrays would compare addresses, not contents.
    EXPECT_EQ(std::vector<uint32_t>(key, key + 4), std::vector<uint32_t>(kKey, kKey + 4));
}

TEST(Xxtea, BlocksOfFewerThanTwoWordsStayUnchanged) {
    uint32_t word = 0xdeadbeefu;
    // One word backs the pointer, so these counts must neither change it nor reach for a
    // neighbour.
    for (int32_t count : {1, 0, -1}) {
        Xxtea::transform(&word, count, kKey);
        EXPECT_EQ(word, 0xdeadbeefu) << count;
    }
}

TEST(Xxtea, OneChangedBitChangesTheWholePage) {
    std::vector<uint32_t> a(1024, 0), b(1024, 0);
    // One bit of one word in the middle differs, so a change that spread in one direction only
    // would leave about half the words equal.
    b[512] = 1;
    Xxtea::encipher(a.data(), 1024, kKey);
    Xxtea::encipher(b.data(), 1024, kKey);
    int same = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        same += a[i] == b[i];
    }
    // Unrelated words match by chance once in 2^32, so close to none is expected here; the bound
    // leaves room for a few.
    EXPECT_LT(same, 8);
}

TEST(SqliteKey, KeyBlockIsTheMd5OfTheKeyBytes) {
    uint8_t block[16];
    ASSERT_TRUE(SqliteKey::deriveKeyBlock("abc", 3, block));
    const uint8_t md5OfAbc[16] = {0x90, 0x01, 0x50, 0x98, 0x3c, 0xd2, 0x4f, 0xb0,
                                  0xd6, 0x96, 0x3f, 0x7d, 0x28, 0xe1, 0x7f, 0x72};
    EXPECT_EQ(0, std::memcmp(block, md5OfAbc, 16));
    // A null pointer is refused even with a length of 3, and a length of 0 or less even when the
    // bytes are there.
    EXPECT_FALSE(SqliteKey::deriveKeyBlock(nullptr, 3, block));
    EXPECT_FALSE(SqliteKey::deriveKeyBlock("abc", 0, block));
    EXPECT_FALSE(SqliteKey::deriveKeyBlock("abc", -1, block));
}

// One connection to a database file, keyed or not.
class Connection {
public:
    Connection(const std::string& path, const char* key, int keyLength) {
        EXPECT_EQ(SQLITE_OK, sqlite3_open(path.c_str(), &db));
        // The result is kept, not checked here, because some tests expect the call to fail. It
        // comes straight after the open, before a statement has read the first page.
        keyResult = sqlite3_key(db, key, keyLength);
    }
    explicit Connection(const std::string& path, const std::string& key)
        : Connection(path, key.data(), static_cast<int>(key.size())) {}
    // sqlite3_close refuses while a statement is unfinished, so query must finalize its own before
    // it returns.
    ~Connection() { sqlite3_close(db); }

    // Runs the statements of sql in turn and stops at the first that fails, returning its code;
    // result rows are dropped.
    int exec(const std::string& sql) {
        return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }

    // The first column of every row, or an error code.
    int query(const std::string& sql, std::vector<std::string>& rows) {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
        // A failed prepare leaves stmt null, so there is nothing to finalize on this way out.
        if (rc != SQLITE_OK) {
            return rc;
        }
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            // An SQL NULL arrives as a null pointer and is stored as an empty string. Rows are
            // appended, so a caller that reuses its vector clears it first.
            rows.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
        sqlite3_finalize(stmt);
        // The normal end of the rows becomes SQLITE_OK, so callers compare with one value; an
        // error met while stepping is passed on.
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    sqlite3* db = nullptr;
    // -1 differs from the 0 and 1 that the tests expect of sqlite3_key.
    int keyResult = -1;
};

const std::string kSecretRow = "treasure-map-row-text";

// Gives each test a file of its own with 50 rows under the key "device-one". The connection that
// wrote it closes at the end of SetUp, so tests start from a finished file.
class EncipheredFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(PageCipherVfs::install());
        Connection c(path, "device-one");
        ASSERT_EQ(0, c.keyResult);
        ASSERT_EQ(SQLITE_OK, c.exec("create table t(id integer primary key, v text)"));
        for (int i = 0; i < 50; ++i) {
            ASSERT_EQ(SQLITE_OK,
                      c.exec("insert into t(v) values('" + kSecretRow + std::to_string(i) + "')"));
        }
    }

    TempDir dir;
    // Members are initialized in the order they are declared, so dir has to stay above path.
    std::string path = dir / "data.db";
};

TEST_F(EncipheredFile, DiskHoldsNoSignatureAndNoRecordText) {
    std::string bytes = readWholeFile(path);
    // The schema takes page 1 and the table's rows start on another page, so two pages are the
    // least the file can have.
    ASSERT_GE(bytes.size(), 2u * PageCipherVfs::kNewDatabasePageSize);
    // A whole number of pages shows that the cipher stores nothing extra beside them.
    EXPECT_EQ(bytes.size() % PageCipherVfs::kNewDatabasePageSize, 0u);
    EXPECT_NE(bytes.compare(0, kSignature.size(), kSignature), 0);
    EXPECT_EQ(bytes.find(kSecretRow), std::string::npos);
    EXPECT_EQ(bytes.find("create table"), std::string::npos);
}

TEST_F(EncipheredFile, SameKeyReadsBackExactly) {
    Connection c(path, "device-one");
    std::vector<std::string> rows;
    ASSERT_EQ(SQLITE_OK, c.query("select v from t order by id", rows));
    ASSERT_EQ(rows.size(), 50u);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(rows[i], kSecretRow + std::to_string(i));
    }
    std::vector<std::string> check;
    ASSERT_EQ(SQLITE_OK, c.query("pragma integrity_check", check));
    EXPECT_EQ(check, std::vector<std::string>{"ok"});
}

TEST_F(EncipheredFile, AnotherKeyReadsNothingAndCannotWrite) {
    std::string before = readWholeFile(path);
    {
        Connection other(path, "device-two");
        std::vector<std::string> rows;
        // Under the wrong key page 1 does not decipher to a SQLite header, and the first statement
        // that reads it reports this.
        EXPECT_EQ(SQLITE_NOTADB, other.query("select v from t", rows));
        EXPECT_TRUE(rows.empty());
        EXPECT_NE(SQLITE_OK, other.exec("insert into t(v) values('intruder')"));
        EXPECT_NE(SQLITE_OK, other.exec("create table if not exists u(x)"));
    }
    {
        // Without a key the enciphered header reaches SQLite as it lies on disk and is refused in
        // the same way.
        Connection clear(path, nullptr, 0);
        std::vector<std::string> rows;
        EXPECT_EQ(SQLITE_NOTADB, clear.query("select v from t", rows));
    }
    // The inserts and the create failed above; equal bytes show that they left no partial write
    // either.
    EXPECT_EQ(readWholeFile(path), before);
}

TEST_F(EncipheredFile, PageReadAndWrittenBackUnchangedKeepsItsBytes) {
    std::string before = readWholeFile(path);
    Connection c(path, "device-one");
    sqlite3_file* file = nullptr;
    // Gives the file object behind the connection, so the reads and writes below go through its
    // methods without SQLite's page cache between.
    ASSERT_EQ(SQLITE_OK, sqlite3_file_control(c.db, "main", SQLITE_FCNTL_FILE_POINTER, &file));
    std::vector<char> page(PageCipherVfs::kNewDatabasePageSize);
    // SQLite counts pages from 1, so page 1 starts at offset 0 and page 2 one page size further
    // on.
    for (sqlite3_int64 number : {1, 2}) {
        sqlite3_int64 offset = (number - 1) * PageCipherVfs::kNewDatabasePageSize;
        ASSERT_EQ(SQLITE_OK, file->pMethods->xRead(file, page.data(),
                                                   PageCipherVfs::kNewDatabasePageSize, offset));
        if (number == 1) {
            EXPECT_EQ(std::string(page.data(), kSignature.size()), kSignature)
                << "deciphered for SQLite";
        }
        // Equal bytes afterwards require a cipher whose result depends on nothing that changes
        // from one write to the next.
        ASSERT_EQ(SQLITE_OK, file->pMethods->xWrite(file, page.data(),
                                                    PageCipherVfs::kNewDatabasePageSize, offset));
    }
    EXPECT_EQ(readWholeFile(path), before);
}

TEST_F(EncipheredFile, SameStatementsUnderTheSameKeyGiveTheSameFile) {
    std::string twin = dir / "twin.db";
    Connection c(twin, "device-one");
    // These statements must match SetUp one by one: every insert is a transaction of its own and
    // raises the change counter in the file header, so batching them would give different bytes.
    ASSERT_EQ(SQLITE_OK, c.exec("create table t(id integer primary key, v text)"));
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(SQLITE_OK,
                  c.exec("insert into t(v) values('" + kSecretRow + std::to_string(i) + "')"));
    }
    EXPECT_EQ(readWholeFile(twin), readWholeFile(path));
}

TEST_F(EncipheredFile, NeitherMemoryMappingNorWriteAheadLogBypassesTheCipher) {
    Connection c(path, "device-one");
    // With mapping in force SQLite could take pages straight from the mapped file, past the read
    // method that deciphers them.
    ASSERT_EQ(SQLITE_OK, c.exec("pragma mmap_size=1048576"));
    std::vector<std::string> mode;
    // The return code is left unchecked: the request may be answered with an error or with another
    // mode, and what counts is that "wal" is not reported.
    c.query("pragma journal_mode=wal", mode);
    EXPECT_NE(mode, std::vector<std::string>{"wal"});
    ASSERT_EQ(SQLITE_OK, c.exec("update t set v='changed " + kSecretRow + "' where id=1"));
    std::vector<std::string> rows;
    ASSERT_EQ(SQLITE_OK, c.query("select v from t where id=1", rows));
    EXPECT_EQ(rows, std::vector<std::string>{"changed " + kSecretRow});
    EXPECT_FALSE(fileExists(path + "-wal"));
    // The update rewrote a page after both requests, so this search covers bytes written under
    // them.
    EXPECT_EQ(readWholeFile(path).find(kSecretRow), std::string::npos);
}

// ---- Page sizes --------------------------------------------------------------------

void keyWords(const std::string& key, uint32_t words[4]) {
    uint8_t block[16];
    // The key text takes the same derivation as the shim's keys, or these helpers could not read
    // what a keyed Connection wrote.
    ASSERT_TRUE(SqliteKey::deriveKeyBlock(key.data(), static_cast<int>(key.size()), block));
    std::memcpy(words, block, sizeof block);
}

// Each page of the file deciphered in pageSize; empty when the file is no whole number
// of such pages.
std::string decipheredFile(const std::string& path, const std::string& key, int pageSize) {
    std::string bytes = readWholeFile(path);
    if (bytes.empty() || bytes.size() % pageSize != 0) return std::string();
    uint32_t words[4];
    keyWords(key, words);
    for (size_t offset = 0; offset < bytes.size(); offset += pageSize) {
        // Each page is a block of its own, deciphered in place; the cipher counts words, so 1024
        // bytes are 256 words.
        Xxtea::decipher(&bytes[offset], pageSize / 4, words);
    }
    return bytes;
}

// A database file laid out as the cipher lays it out, made without the shim: a plain
// SQLite file of the given page size, every page then enciphered whole under the key.
void writeEncipheredByHand(const std::string& path, const std::string& key, int pageSize) {
    const std::string plain = path + ".plain";
    sqlite3* db = nullptr;
    // The file system layer is named because a plain sqlite3_open goes through the shim once that
    // is installed.
    ASSERT_EQ(SQLITE_OK, sqlite3_open_v2(plain.c_str(), &db,
                                         SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, "unix"));
    // The page size has to be set before the first table, which fixes it. The 300 rows hold 172 to
    // 174 characters each, about 52,000 in all, so small pages are needed in large numbers.
    const std::string script = "pragma page_size=" + std::to_string(pageSize) +
                               "; create table t(id integer primary key, v text);"
                               "with recursive n(i) as (select 1 union all select i + 1 from n "
                               "where i < 300) insert into t(v) select '" +
                               kSecretRow + "' || i || printf('%.150c', 'x') from n;";
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(db, script.c_str(), nullptr, nullptr, nullptr));
    sqlite3_close(db);
    std::string bytes = readWholeFile(plain);
    ASSERT_EQ(bytes.size() % pageSize, 0u);
    // Bytes 16 and 17 of the header hold the page size, high byte first: 1024 is 04 00. 65536 does
    // not fit in two bytes and is stored as 1.
    ASSERT_EQ(((uint8_t(bytes[16]) << 8) | uint8_t(bytes[17])), pageSize == 65536 ? 1 : pageSize);
    uint32_t words[4];
    keyWords(key, words);
    for (size_t offset = 0; offset < bytes.size(); offset += pageSize) {
        Xxtea::encipher(&bytes[offset], pageSize / 4, words);
    }
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a caller opens the file.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    std::remove(plain.c_str());
}

TEST(PageSizes, AFileOfAnyPageSizeReadsAndWritesInItsOwnSize) {
    ASSERT_TRUE(PageCipherVfs::install());
    // 512 and 65536 are the smallest and largest page sizes SQLite allows.
    for (int pageSize : {512, 1024, 2048, 8192, 65536}) {
        TempDir dir;
        const std::string path = dir / "data.db";
        writeEncipheredByHand(path, "device-one", pageSize);
        {
            Connection c(path, "device-one");
            std::vector<std::string> rows;
            ASSERT_EQ(SQLITE_OK,
                      c.query("select count(*) from t where v like '" + kSecretRow + "%'", rows))
                << pageSize;
            EXPECT_EQ(rows, std::vector<std::string>{"300"}) << pageSize;
            // The ids run from 1 to 300, so this adds 200 rows and makes 500. The file may have to
            // grow, and new pages must come in its own size.
            ASSERT_EQ(SQLITE_OK,
                      c.exec("insert into t(v) select 'added ' || v from t where id <= 200"))
                << pageSize;
        }
        // The first connection has closed, so these answers come from the file and not from its
        // cache.
        Connection c(path, "device-one");
        std::vector<std::string> rows;
        ASSERT_EQ(SQLITE_OK, c.query("select count(*) from t", rows));
        EXPECT_EQ(rows, std::vector<std::string>{"500"}) << pageSize;
        rows.clear();
        ASSERT_EQ(SQLITE_OK, c.query("pragma page_size", rows));
        EXPECT_EQ(rows, std::vector<std::string>{std::to_string(pageSize)});
        rows.clear();
        ASSERT_EQ(SQLITE_OK, c.query("pragma integrity_check", rows));
        EXPECT_EQ(rows, std::vector<std::string>{"ok"}) << pageSize;
        // Still enciphered page by page in its own size, nothing in clear.
        const std::string clear = decipheredFile(path, "device-one", pageSize);
        ASSERT_FALSE(clear.empty()) << pageSize;
        // A page is enciphered as one block, so the signature appears only when page 1 is
        // deciphered in the size it was written in.
        EXPECT_EQ(clear.compare(0, kSignature.size(), kSignature), 0) << pageSize;
        EXPECT_EQ(readWholeFile(path).find(kSecretRow), std::string::npos) << pageSize;
    }
}

TEST(PageSizes, ANewDatabaseGetsTheDefaultSizeAndANewSizeSetBeforeItsFirstTableHolds) {
    ASSERT_TRUE(PageCipherVfs::install());
    TempDir dir;
    struct Case {
        const char* setup;
        int pageSize;
    } cases[] = {{"", PageCipherVfs::kNewDatabasePageSize}, {"pragma page_size=8192;", 8192}};
    for (const Case& k : cases) {
        // Named after the page size, so the two cases do not share a file.
        const std::string path = dir / (std::to_string(k.pageSize) + ".db");
        {
            Connection c(path, "device-one");
            ASSERT_EQ(SQLITE_OK,
                      c.exec(std::string(k.setup) + "create table t(v); insert into t values('" +
                             kSecretRow + "')"));
        }
        const std::string clear = decipheredFile(path, "device-one", k.pageSize);
        ASSERT_FALSE(clear.empty()) << k.pageSize;
        EXPECT_EQ(clear.compare(0, kSignature.size(), kSignature), 0) << k.pageSize;
        Connection c(path, "device-one");
        std::vector<std::string> rows;
        ASSERT_EQ(SQLITE_OK, c.query("select v from t", rows));
        EXPECT_EQ(rows, std::vector<std::string>{kSecretRow});
    }
}

// Rewriting an enciphered file in another page size is refused as a whole, so the
// records stay as they were; a VACUUM in the file's own size works.
TEST(PageSizes, AChangeOfPageSizeKeepsTheRecords) {
    ASSERT_TRUE(PageCipherVfs::install());
    TempDir dir;
    const std::string path = dir / "data.db";
    writeEncipheredByHand(path, "device-one", 1024);
    // The three changes run on the same file in turn, so each starts from what the one before left
    // behind.
    for (const char* change :
         {"pragma page_size=4096; vacuum", "pragma page_size=512; vacuum", "vacuum"}) {
        {
            Connection c(path, "device-one");
            // The result is not checked, because it differs between the cases; the next connection
            // shows whether the records survived.
            c.exec(change);
        }
        Connection c(path, "device-one");
        std::vector<std::string> rows;
        ASSERT_EQ(SQLITE_OK, c.query("select count(*) from t", rows)) << change;
        EXPECT_EQ(rows, std::vector<std::string>{"300"}) << change;
        rows.clear();
        ASSERT_EQ(SQLITE_OK, c.query("pragma integrity_check", rows));
        EXPECT_EQ(rows, std::vector<std::string>{"ok"}) << change;
        EXPECT_FALSE(decipheredFile(path, "device-one", 1024).empty()) << change;
        // A journal left behind would be rolled back into the file at the next open, so its
        // absence shows the change was fully ended.
        EXPECT_FALSE(fileExists(path + "-journal")) << change;
    }
}

TEST_F(EncipheredFile, FilesOtherThanTheDatabaseAndItsJournalGoStraightToTheRealVfs) {
    Connection c(path, "device-one");
    // More than the temporary database's cache holds, so its file is opened and written.
    ASSERT_EQ(SQLITE_OK, c.exec("pragma temp_store=file; create temp table scratch(v);"
                                "pragma temp.cache_size=2; with recursive n(i) as (select 1 union "
                                "all select i + 1 from n where i < 200) insert into scratch "
                                "select randomblob(1000) from n"));
    sqlite3_file* temp = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_file_control(c.db, "temp", SQLITE_FCNTL_FILE_POINTER, &temp));
    ASSERT_NE(temp, nullptr);
    // SQLite leaves the methods null until the temporary file is really opened, so this guards the
    // comparison below.
    ASSERT_NE(temp->pMethods, nullptr);
    // Every file the shim wraps closes through the shim's own close.
    sqlite3_file* main = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_file_control(c.db, "main", SQLITE_FCNTL_FILE_POINTER, &main));
    EXPECT_NE(temp->pMethods->xClose, main->pMethods->xClose) << "no wrapper around a temp file";
}

TEST(SqliteKeyResults, NullEmptyAndNegativeKeysLeaveTheFileInClear) {
    ASSERT_TRUE(PageCipherVfs::install());
    struct Case {
        const char* key;
        int length;
        int result;
    } cases[] = {{nullptr, 5, 0}, {"secret", 0, 0}, {"secret", -1, 1}};
    for (const Case& k : cases) {
        TempDir dir;
        std::string path = dir / "clear.db";
        {
            Connection c(path, k.key, k.length);
            EXPECT_EQ(c.keyResult, k.result) << k.length;
            EXPECT_FALSE(PageCipherVfs::isKeyed(c.db));
            ASSERT_EQ(SQLITE_OK, c.exec("create table t(v text); insert into t values('visible')"));
        }
        std::string bytes = readWholeFile(path);
        EXPECT_EQ(bytes.compare(0, kSignature.size(), kSignature), 0);
        EXPECT_NE(bytes.find("visible"), std::string::npos);
    }
}

TEST(SqliteKeyResults, ConnectionOutsideTheShimCannotBeKeyed) {
    TempDir dir;
    sqlite3* db = nullptr;
    // Naming "unix" opens the file past the shim, so there is nothing on this connection that
    // could hold a key.
    ASSERT_EQ(SQLITE_OK, sqlite3_open_v2((dir / "plain.db").c_str(), &db,
                                         SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, "unix"));
    // The key and its length are usable, so the 1 comes from the connection alone.
    EXPECT_EQ(1, sqlite3_key(db, "key", 3));
    sqlite3_close(db);
}

}  // namespace
