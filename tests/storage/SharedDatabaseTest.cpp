// Two holders of the player records on one database, as two processes on one data
// directory have them: each save merges what the other stored (per slot the better
// result), a save that fails is made again later, the launch waits for another's lock
// about a second at most, and stored documents with unreadable numbers lose only those.
#include "FileHelpers.h"
#include "storage/DBController.h"
#include "storage/Game.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <atomic>
#include <cmath>
#include <future>
#include <limits>
#include <memory>
#include <string>
#include <thread>

#include "base/JsonStream.h"
#include "base/JsonText.h"
#include "storage/SqliteKey.h"

namespace {

const char* const kDeviceId = "device-1";

// One process's view: its own connection and holder, loaded as the launch does.
struct Holder {
    explicit Holder(const std::string& path, int busyTimeoutMs = DBController::kBusyTimeoutMs)
        : db(path, kDeviceId, DBController::UnreadableFile::Keep, busyTimeoutMs), game(&db) {
        game.getGameDataFromDB();
    }
    DBController db;
    Game game;
};

// Another connection holding the database's write lock until released.
class LockHolder {
public:
    explicit LockHolder(const std::string& path) {
        sqlite3_open(path.c_str(), &db_);
        sqlite3_key(db_, kDeviceId, 8);
        locked = sqlite3_exec(db_, "begin exclusive", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~LockHolder() { release(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    void release() {
        if (!db_) return;
        sqlite3_exec(db_, "commit", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        db_ = nullptr;
    }
    bool locked = false;

private:
    sqlite3* db_ = nullptr;
};

class SharedDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override { resetStore(); }
    // The stored records: one result of category 9, as both holders find it.
    void resetStore() {
        DBController db(path, kDeviceId);
        ASSERT_TRUE(
            db.updateGameData("[null, null, null, null, null, null, null, null, null, "
                              "[{\"star\": 1.0, \"time\": 50.0}]]"));
    }
    GameData stored(int32_t category, int slot) {
        return Holder(path).game.getGameData(category, slot);
    }

    TempDir dir;
    const std::string path = dir / "data.db";
};

TEST_F(SharedDatabaseTest, EachSaveMergesTheOtherHoldersResultsAndTheBetterOneStays) {
    struct Case {
        const char* name;
        int32_t categoryA, categoryB;
        GameData a, b;
        GameData expectedA, expectedB;  // stored afterwards in A's and B's category
    } cases[] = {
        {"different categories", 1, 2, GameData(3.0f, 40.0f), GameData(4.0f, 30.0f),
         GameData(3.0f, 40.0f), GameData(4.0f, 30.0f)},
        {"one slot, more stars win", 3, 3, GameData(4.0f, 30.0f), GameData(3.0f, 40.0f),
         GameData(4.0f, 30.0f), GameData(4.0f, 30.0f)},
        {"one slot, the faster time wins", 4, 4, GameData(4.0f, 41.0f), GameData(4.0f, 40.0f),
         GameData(4.0f, 40.0f), GameData(4.0f, 40.0f)},
    };
    for (const Case& c : cases) {
        for (bool aFirst : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (aFirst ? ", A saves first" : ", B saves first"));
            Holder a(path);
            Holder b(path);
            const auto save = [](Holder& h, int32_t category, const GameData& r) {
                h.game.updateGameData(r.time, r.star, category, 0);
            };
            if (aFirst) {
                save(a, c.categoryA, c.a);
                save(b, c.categoryB, c.b);
            } else {
                save(b, c.categoryB, c.b);
                save(a, c.categoryA, c.a);
            }
            EXPECT_EQ(stored(c.categoryA, 0), c.expectedA);
            EXPECT_EQ(stored(c.categoryB, 0), c.expectedB);
            EXPECT_EQ(stored(9, 0), GameData(1.0f, 50.0f)) << "the record both found stays";
            resetStore();
        }
    }
}

TEST_F(SharedDatabaseTest, SettingsChangedByEachHolderAreBothKept) {
    Holder a(path);
    Holder b(path);
    a.game.setClientVersion(7);
    b.game.setConnectFB();
    Holder later(path);
    EXPECT_EQ(later.game.getGameSetting().clientVersion, 7u);
    EXPECT_EQ(later.game.getGameSetting().isFirstConnectFB, 1);
}

// A save that fails (here another connection holds the lock past the busy timeout) is
// not lost: it is made again at the next save, or when the application saves what is
// unsaved (going to the background, exit).
TEST_F(SharedDatabaseTest, AFailedSaveIsMadeAgainLater) {
    struct Case {
        const char* name;
        bool byNextSave;
    } cases[] = {{"at the next save", true}, {"when the unsaved changes are saved", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Holder h(path, 20);
        {
            LockHolder other(path);
            ASSERT_TRUE(other.locked);
            h.game.updateGameData(12.0f, 5.0f, 5, 1);
            h.game.setClientVersion(44);
            EXPECT_TRUE(h.game.hasUnsavedChanges());
        }
        if (c.byNextSave) {
            h.game.updateGameData(20.0f, 4.0f, 6, 2);
            h.game.setAssociateFBId();
        } else {
            h.game.saveUnsaved();
        }
        EXPECT_FALSE(h.game.hasUnsavedChanges());
        Holder later(path);
        EXPECT_EQ(later.game.getGameData(5, 1), GameData(5.0f, 12.0f));
        EXPECT_EQ(later.game.getGameSetting().clientVersion, 44u);
    }
}

// Loading at launch waits for another connection's lock about a second in all, not a
// busy timeout per statement: it is done while the lock is still held, and what it could
// not read is read again before the next save.
TEST_F(SharedDatabaseTest, TheLaunchIsDoneWhileAnotherHoldsTheLock) {
    std::promise<void> locked;
    std::promise<void> release;
    std::atomic<bool> released{false};
    std::thread other([&] {
        LockHolder holder(path);
        locked.set_value();
        // Up to ten seconds, as a stuck process might; let go once the launch is done.
        release.get_future().wait_for(std::chrono::seconds(10));
        released = true;
    });
    locked.get_future().wait();
    auto launched = std::make_unique<Holder>(path);
    EXPECT_FALSE(released) << "the launch waited for the lock to go";
    EXPECT_FALSE(launched->game.hasReadRecords());
    release.set_value();
    other.join();
    launched->game.updateGameData(8.0f, 5.0f, 2, 0);
    EXPECT_EQ(stored(9, 0), GameData(1.0f, 50.0f));
    EXPECT_EQ(stored(2, 0), GameData(5.0f, 8.0f));
}

std::string recordsWithTime(const std::string& timeToken) {
    std::string text = "[null";
    for (int category = 1; category <= 50; ++category) {
        const std::string time = category == 7 ? timeToken : std::to_string(20 + category);
        text += ",[{\"star\": 4.0, \"time\": " + time + "}]";
    }
    return text + "]";
}

int keptDocuments(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_key(db, kDeviceId, 8);
    sqlite3_stmt* statement = nullptr;
    int count = -1;
    if (sqlite3_prepare_v2(db, "select count(*) from kept_documents", -1, &statement, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        count = sqlite3_column_int(statement, 0);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return count;
}

// A number token no JSON reader takes costs only its member, the text is kept aside
// before it is written over, and the next save writes every category back.
TEST_F(SharedDatabaseTest, UnreadableNumbersInTheStoredRecordsLoseOnlyTheirMember) {
    for (const char* token : {"1e400", "-1e400", "NaN", ".5", "1e+9999", "Infinity"}) {
        SCOPED_TRACE(token);
        {
            Holder h(path);
            ASSERT_TRUE(h.db.updateGameData(recordsWithTime(token)));
        }
        Holder h(path);
        // Category 7's one result keeps its stars; only its time is lost.
        EXPECT_EQ(h.game.getRecords().size(), 50u);
        EXPECT_EQ(h.game.getGameData(7, 0), GameData(4.0f, -1.0f)) << "only the time is lost";
        EXPECT_EQ(h.game.getGameData(8, 0), GameData(4.0f, 28.0f));
        h.game.updateGameData(10.0f, 5.0f, 60, 0);
        EXPECT_EQ(Holder(path).game.getRecords().size(), 51u);
        EXPECT_EQ(Holder(path).game.getGameData(7, 0), GameData(4.0f, -1.0f));
        EXPECT_GE(keptDocuments(path), 1) << "the text it had is kept";
    }
}

// Kept texts are bounded: the same unreadable text met at launch after launch is kept
// once, and many different ones leave only the newest few within the size bound.
TEST_F(SharedDatabaseTest, KeptTextsAreKeptOnceEachAndBoundedInNumberAndSize) {
    {
        Holder h(path);
        ASSERT_TRUE(h.db.updateGameData(recordsWithTime("1e400")));
        ASSERT_TRUE(h.db.updateGameSetting("[{\"clientVersion\": 1e400}]"));
    }
    for (int launch = 0; launch < 20; ++launch) Holder h(path);
    EXPECT_EQ(keptDocuments(path), 2) << "one copy of each text";

    DBController db(path, kDeviceId);
    const std::string big(DBController::kMaxKeptDocumentBytes / 3, 'x');
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(db.keepDocumentAside("records", std::to_string(i) + big));
    }
    EXPECT_LE(keptDocuments(path), DBController::kMaxKeptDocuments);
    sqlite3* raw = nullptr;
    sqlite3_open(path.c_str(), &raw);
    sqlite3_key(raw, kDeviceId, 8);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw,
                                 "select sum(length(document)), max(substr(document, 1, 1)) from "
                                 "kept_documents",
                                 -1, &statement, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_LE(sqlite3_column_int64(statement, 0), DBController::kMaxKeptDocumentBytes);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)), "9")
        << "the newest stays";
    sqlite3_finalize(statement);
    sqlite3_close(raw);
}

// Text that does not parse at all is a failed read: it is kept aside before anything is
// written over it, never silently replaced.
TEST_F(SharedDatabaseTest, StoredTextThatDoesNotParseIsKeptAsideBeforeItIsWrittenOver) {
    const std::string broken = recordsWithTime("20").substr(0, 300);
    {
        Holder h(path);
        ASSERT_TRUE(h.db.updateGameData(broken));
    }
    Holder h(path);
    h.game.updateGameData(10.0f, 5.0f, 60, 0);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_key(db, kDeviceId, 8);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "select source, document from kept_documents", -1, &statement,
                                 nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "records");
    EXPECT_EQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)), broken);
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

// Non-finite numbers are never written: what is written always reads back.
TEST_F(SharedDatabaseTest, NonFiniteNumbersAreNeverWritten) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float value : {inf, -inf, nan}) {
        Json::Value written;
        JsonStream(written).push("star", value);
        Json::Value reread;
        EXPECT_TRUE(parseJsonText(written.toStyledString(), reread)) << written.toStyledString();
    }
    Holder h(path);
    h.game.updateGameData(inf, 5.0f, 3, 0);
    h.game.updateGameData(10.0f, nan, 4, 0);
    Holder later(path);
    EXPECT_EQ(later.game.getGameData(3, 0), GameData());
    EXPECT_EQ(later.game.getGameData(4, 0), GameData());
    EXPECT_EQ(later.game.getGameData(9, 0), GameData(1.0f, 50.0f));
}

}  // namespace
