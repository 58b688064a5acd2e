// The process-wide database as the launch opens it: "data.db" in the writable
// directory, keyed by the device id. Its own test program, since the singletons live
// for the whole process.
#include "FileHelpers.h"
#include "engine/platform/FileUtils.h"
#include "platform/MachineHostFacts.h"
#include "runtime/Utils.h"
#include "storage/DBController.h"
#include "storage/Game.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include <cctype>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A file system without hard links (FAT, exFAT) and, optionally, without a rename that
// replaces nothing: this program's link() and renameat2() refuse while these are set,
// as those file systems do.
namespace {
bool gLinksRefused = false;
bool gNoReplaceRefused = false;
}  // namespace

extern "C" int link(const char* from, const char* to) {
    if (gLinksRefused) {
        errno = EPERM;
        return -1;
    }
    return static_cast<int>(syscall(SYS_linkat, AT_FDCWD, from, AT_FDCWD, to, 0));
}

extern "C" int renameat2(int fromDir, const char* from, int toDir, const char* to,
                         unsigned int flags) {
    if (gNoReplaceRefused) {
        errno = EINVAL;
        return -1;
    }
    return static_cast<int>(syscall(SYS_renameat2, fromDir, from, toDir, to, flags));
}

namespace {

TEST(LaunchDatabase, FirstLoadCreatesTheEncipheredFileUnderTheDeviceId) {
    TempDir dir;
    ASSERT_TRUE(engine::FileUtils::getInstance()->setWritablePath(dir.path()));
    EXPECT_FALSE(DBController::isDBExists()) << "a new player has no database";

    Game::getInstance()->getGameDataFromDB();
    EXPECT_TRUE(DBController::isDBExists());
    std::string deviceId = Utils::getUDID();
    ASSERT_FALSE(deviceId.empty());
    EXPECT_EQ(DBController::getInstance()->getUserId(), deviceId);

    Game::getInstance()->updateGameData(33.0f, 2.25f, 1, 2);
    Game::getInstance()->setClientVersion(12);
    DBController reopened(dir / DBController::kFileName, deviceId);
    Game restarted(&reopened);
    restarted.getGameDataFromDB();
    EXPECT_EQ(restarted.getGameData(1, 2), GameData(2.25f, 33.0f));
    EXPECT_EQ(restarted.getGameSetting().clientVersion, 12u);

    std::string bytes = readWholeFile(dir / DBController::kFileName);
    EXPECT_EQ(bytes.find("SQLite format 3"), std::string::npos);
    EXPECT_EQ(bytes.find("clientVersion"), std::string::npos);
}

// What a launch on a writable directory opens: the database under the device id read
// from that directory, as DBController::getInstance() opens it.
struct Launch {
    explicit Launch(const std::string& dir) {
        engine::FileUtils::getInstance()->setWritablePath(dir);
        id = Utils::getUDID();
        db = DBController::openForLaunch(dir + "/" + DBController::kFileName);
        game = std::make_unique<Game>(db.get());
        game->getGameDataFromDB();
    }
    std::string id;
    std::unique_ptr<DBController> db;
    std::unique_ptr<Game> game;
};

void copyFile(const std::string& from, const std::string& to) {
    std::ofstream(to, std::ios::binary) << readWholeFile(from);
}

TEST(LaunchDatabase, TheRecordsFollowTheDeviceIdFileRewrittenAndSavingGoesOnWhenItIsLost) {
    TempDir first;
    std::map<int32_t, std::vector<GameData>> stored;
    std::string id;
    {
        Launch launch(first.path());
        id = launch.id;
        for (int32_t category : {1, 2, 9}) launch.game->updateGameData(30.0f, 3.0f, category, 1);
        stored = launch.game->getRecords();
    }
    const std::string database = first / DBController::kFileName;
    std::string upper = id;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const std::string& idFile : {id + "\r\n", upper + "\n", " " + id, id}) {
        TempDir next;
        copyFile(database, next / DBController::kFileName);
        std::ofstream(next / "device-id", std::ios::binary) << idFile;
        Launch launch(next.path());
        EXPECT_EQ(launch.id, id) << idFile;
        EXPECT_EQ(launch.db->getMovedAsidePath(), "") << idFile;
        EXPECT_EQ(launch.game->getRecords(), stored) << idFile;
    }

    // The id file is gone: a new id cannot read the old file, which is kept aside.
    TempDir lost;
    copyFile(database, lost / DBController::kFileName);
    {
        Launch launch(lost.path());
        EXPECT_NE(launch.id, id);
        ASSERT_NE(launch.db->getMovedAsidePath(), "");
        EXPECT_TRUE(readWholeFile(launch.db->getMovedAsidePath()) == readWholeFile(database));
        EXPECT_FALSE(fileExists(launch.db->getMovedAsidePath() + DBController::kAsideIdSuffix))
            << "the new id does not open it, so it is not written beside it";
        EXPECT_TRUE(launch.game->getRecords().empty());
        launch.game->updateGameData(12.0f, 5.0f, 4, 0);
    }
    Launch again(lost.path());
    EXPECT_EQ(again.game->getGameData(4, 0), GameData(5.0f, 12.0f)) << "saving works again";
    EXPECT_EQ(again.db->getMovedAsidePath(), "");
}

// An id file that is there but cannot be read at launch (here every read fails with
// EIO): no database is opened and nothing is written, the results of the run stay in
// memory, and once the file can be read the next save keeps them with the stored ones.
TEST(LaunchDatabase, AnIdFileThatCannotBeReadAtLaunchKeepsTheRecordsUntilItCanBe) {
    TempDir first;
    std::map<int32_t, std::vector<GameData>> stored;
    std::string id;
    {
        Launch launch(first.path());
        id = launch.id;
        for (int32_t category : {1, 2}) launch.game->updateGameData(30.0f, 3.0f, category, 1);
        stored = launch.game->getRecords();
    }
    TempDir next;
    copyFile(first / DBController::kFileName, next / DBController::kFileName);
    const std::string idFile = next / "device-id";
    ASSERT_EQ(symlink("/proc/self/mem", idFile.c_str()), 0);
    const std::string before = readWholeFile(next / DBController::kFileName);
    {
        Launch launch(next.path());
        EXPECT_EQ(launch.id, "");
        EXPECT_FALSE(launch.db->isOpen());
        EXPECT_FALSE(launch.game->hasReadRecords());
        launch.game->updateGameData(12.0f, 5.0f, 3, 0);
        EXPECT_TRUE(readWholeFile(next / DBController::kFileName) == before) << "nothing written";
        EXPECT_EQ(launch.db->getMovedAsidePath(), "");

        // The file can be read again: the next save opens the database under its id.
        ASSERT_EQ(unlink(idFile.c_str()), 0);
        std::ofstream(idFile, std::ios::binary) << id << "\n";
        launch.game->updateGameData(14.0f, 4.0f, 4, 2);
        EXPECT_TRUE(launch.db->isOpen());
        EXPECT_EQ(launch.db->getUserId(), id);
    }
    Launch again(next.path());
    std::map<int32_t, std::vector<GameData>> expected = stored;
    expected[3] = std::vector<GameData>(6);
    expected[3][0] = GameData(5.0f, 12.0f);
    expected[4] = std::vector<GameData>(6);
    expected[4][2] = GameData(4.0f, 14.0f);
    EXPECT_EQ(again.game->getRecords(), expected);
    EXPECT_EQ(again.id, id);
}

// Where links are refused (and where a rename that replaces nothing is refused too), a
// new player gets an id, saves, and the next launch has the same id and the result; a
// damaged file moved aside there gets the id that opens it beside it.
TEST(LaunchDatabase, OnAFileSystemWithoutLinksANewPlayerGetsAnIdAndSaves) {
    for (bool noReplaceRefused : {false, true}) {
        SCOPED_TRACE(noReplaceRefused ? "no links, no rename flags" : "no links");
        TempDir dir;
        gLinksRefused = true;
        gNoReplaceRefused = noReplaceRefused;
        std::string id;
        {
            Launch launch(dir.path());
            id = launch.id;
            ASSERT_EQ(id.size(), 32u);
            launch.game->updateGameData(12.0f, 5.0f, 4, 0);
            EXPECT_FALSE(launch.game->hasUnsavedChanges());
        }
        EXPECT_EQ(readWholeFile(dir / "device-id"), id + "\n");
        EXPECT_EQ(MachineHostFacts::deviceId(dir.path()), id) << "read back from the file";
        DBController again(dir / DBController::kFileName, id);
        Game game(&again);
        game.getGameDataFromDB();
        EXPECT_EQ(game.getGameData(4, 0), GameData(5.0f, 12.0f));

        // A damaged file is kept aside with its key beside it.
        std::string bytes = readWholeFile(dir / DBController::kFileName);
        for (size_t page = 1; page < bytes.size() / 4096; ++page) bytes[page * 4096 + 2048] ^= 0x5a;
        std::ofstream(dir / DBController::kFileName, std::ios::binary | std::ios::trunc) << bytes;
        Launch damaged(dir.path());
        damaged.game->updateGameData(10.0f, 4.0f, 5, 0);
        ASSERT_NE(damaged.db->getMovedAsidePath(), "");
        EXPECT_EQ(readWholeFile(damaged.db->getMovedAsidePath() + DBController::kAsideIdSuffix),
                  id);
        for (const std::string& name : namesIn(dir.path())) {
            EXPECT_EQ(name.find(".XXXXXX"), std::string::npos) << name;
        }
        gLinksRefused = false;
        gNoReplaceRefused = false;
    }
}

// The id file as tools and accidents leave it: the old bytes are never lost, an id that
// can be read out of it is used as it is, and every database kept aside opens under
// the key kept beside it.
TEST(LaunchDatabase, IdFilesThatDoNotReadAsAnIdAreNeverOverwritten) {
    TempDir first;
    std::string id;
    Game::Records stored;
    {
        Launch launch(first.path());
        id = launch.id;
        launch.game->updateGameData(30.0f, 3.0f, 2, 1);
        stored = launch.game->getRecords();
    }
    struct Case {
        const char* name;
        std::string bytes;
        bool readsAsTheId;
    } cases[] = {
        {"NUL-terminated", id + std::string(1, '\0'), true},
        {"written twice", id + "\n" + id + "\n", true},
        {"written twice without a break", id + id, true},
        {"after a name", "id=" + id + "\n", true},
        {"one digit too many", id + "7\n", false},
        {"garbage", "\x01\x02 not an id at all \xff", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir next;
        copyFile(first / DBController::kFileName, next / DBController::kFileName);
        std::ofstream(next / "device-id", std::ios::binary) << c.bytes;
        Launch launch(next.path());
        if (c.readsAsTheId) {
            EXPECT_EQ(launch.id, id);
            EXPECT_EQ(launch.game->getRecords(), stored);
            EXPECT_EQ(readWholeFile(next / "device-id"), c.bytes) << "left as it is";
            EXPECT_EQ(launch.db->getMovedAsidePath(), "");
            continue;
        }
        EXPECT_NE(launch.id, id);
        std::string keptBytes;
        for (const std::string& name : namesIn(next.path())) {
            if (name.rfind(MachineHostFacts::kUnreadableIdPrefix, 0) == 0) {
                keptBytes = readWholeFile(next / name);
            }
        }
        EXPECT_EQ(keptBytes, c.bytes) << "the old bytes are kept beside";
        const std::string aside = launch.db->getMovedAsidePath();
        ASSERT_NE(aside, "");
        const std::string keyPath = aside + DBController::kAsideIdSuffix;
        if (fileExists(keyPath)) {
            DBController kept(aside, readWholeFile(keyPath));
            Game keptGame(&kept);
            keptGame.getGameDataFromDB();
            EXPECT_EQ(keptGame.getRecords(), stored) << "the kept file opens under its key";
        }
        // The id is in the digits: its key is found and kept beside, and the records
        // are carried over as the new id's.
        const bool inTheDigits = std::string(c.name) == "one digit too many";
        EXPECT_EQ(fileExists(keyPath), inTheDigits);
        EXPECT_EQ(launch.game->getRecords(), inTheDigits ? stored : Game::Records());
    }
}

}  // namespace

namespace {

// A FIFO (or another thing that is no file) at data.db, at its journal or at device-id:
// the launch is never held by it; it is moved aside and a fresh file starts. The launch
// runs in a child that an alarm ends, so a launch that blocks fails here.
TEST(LaunchDatabase, AFifoAtTheDatabaseItsJournalOrTheIdFileNeverHoldsTheLaunch) {
    for (const char* name : {"data.db", "data.db-journal", "device-id"}) {
        SCOPED_TRACE(name);
        TempDir dir;
        if (std::string(name) == "data.db-journal") {
            Launch first(dir.path());
            first.game->updateGameData(12.0f, 5.0f, 4, 0);
        }
        ASSERT_EQ(mkfifo((dir / name).c_str(), 0600), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            alarm(5);
            Launch launch(dir.path());
            launch.game->updateGameData(10.0f, 4.0f, 5, 0);
            _exit(launch.game->hasUnsavedChanges() ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "the launch was held (ended by signal "
                                       << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << ")";
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the save after the launch failed";
        bool keptAside = false;
        for (const std::string& entry : namesIn(dir.path())) {
            keptAside = keptAside || entry.rfind(std::string(name) + ".unusable-", 0) == 0;
        }
        EXPECT_TRUE(keptAside);
        struct stat info {};
        if (std::string(name) != "data.db-journal") {
            ASSERT_EQ(stat((dir / name).c_str(), &info), 0);
            EXPECT_TRUE(S_ISREG(info.st_mode)) << "a fresh file in its place";
        }
    }
}

}  // namespace
