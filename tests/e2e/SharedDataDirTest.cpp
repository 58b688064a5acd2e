// Two real headless hosts on one data directory, as a desktop player with two windows
// has them: each finishes a different category at the same moment and both results are
// on disk afterwards. And a launch while another process holds the database's lock (far
// longer than the second the launch waits) shows its first frame while it is still held.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <json/value.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "HostProcess.h"
#include "SceneQueries.h"
#include "base/JsonText.h"
#include "platform/MachineHostFacts.h"
#include "storage/DBController.h"
#include "storage/Game.h"
#include "storage/PageCipherVfs.h"
#include "storage/SqliteKey.h"
#include "support/TempDir.h"

namespace {

using namespace e2etest;

// One host driven through its dumps.
class Player {
public:
    explicit Player(const std::string& dataDir) {
        started_ = host_.start(WORDSEARCH_HEADLESS_HOST, {"--stdin", "--data-dir", dataDir});
    }
    bool started() const { return started_; }
    e2etest::HostProcess& host() { return host_; }

    Json::Value dump() { return dumpScene(host_); }
    void tap(const Json::Value* node) { tapNode(host_, node); }
    // Quick play from the lobby; the category the pause scene names, back in the puzzle.
    std::string startQuickPlay() {
        tap(byPicture(dump(), "common/lobby/wordsearch_quickplay.png"));
        tap(byPicture(dump(), "common/play/wordsearch_play_pause.png"));
        const Json::Value scene = dump();
        const Json::Value* pause = byClass(scene, "WordGamePausedScene");
        const std::string category = pause ? textAfter(*pause, "Playing Category:") : "";
        tap(rowByCaption(scene, "Resume"));
        return category;
    }
    // From the puzzle back to the lobby.
    void leavePuzzle() {
        tap(byPicture(dump(), "common/play/wordsearch_play_pause.png"));
        tap(rowByCaption(dump(), "Lobby"));
    }
    // Finds every word but the last; the drag that finds the last one.
    std::string playAllButTheLastWord() {
        const Json::Value scene = dump();
        const Json::Value* play = byClass(scene, "WordGameScene");
        if (!play) return "";
        const Puzzle puzzle = readPuzzle(*play);
        for (size_t i = 0; i + 1 < puzzle.words.size(); ++i) {
            EXPECT_EQ(host_.ask(dragFor(puzzle, puzzle.words[i])), "ok");
        }
        return puzzle.words.empty() ? "" : dragFor(puzzle, puzzle.words.back());
    }

private:
    e2etest::HostProcess host_;
    bool started_ = false;
};

// The records on disk, read as the next launch reads them.
Game::Records storedRecords(const std::string& dataDir) {
    DBController db(dataDir + "/" + DBController::kFileName, MachineHostFacts::deviceId(dataDir));
    Game game(&db);
    game.getGameDataFromDB();
    return game.getRecords();
}

TEST(SharedDataDir, TwoHostsFinishingAtTheSameMomentBothKeepTheirResults) {
    TempDir data;
    Player first(data.path());
    Player second(data.path());
    ASSERT_TRUE(first.started() && second.started());
    const std::string firstCategory = first.startQuickPlay();
    ASSERT_FALSE(firstCategory.empty());
    std::string secondCategory = second.startQuickPlay();
    for (int attempt = 0; attempt < 20 && secondCategory == firstCategory; ++attempt) {
        second.leavePuzzle();
        secondCategory = second.startQuickPlay();
    }
    ASSERT_NE(secondCategory, firstCategory);

    const std::string firstLast = first.playAllButTheLastWord();
    const std::string secondLast = second.playAllButTheLastWord();
    ASSERT_FALSE(firstLast.empty() || secondLast.empty());
    // Both last words at once: the two saves race for the database.
    std::string firstAnswer, secondAnswer;
    std::thread a([&] { firstAnswer = first.host().ask(firstLast); });
    std::thread b([&] { secondAnswer = second.host().ask(secondLast); });
    a.join();
    b.join();
    EXPECT_EQ(firstAnswer, "ok");
    EXPECT_EQ(secondAnswer, "ok");
    for (Player* player : {&first, &second}) {
        EXPECT_EQ(player->host().ask("wait 1.5"), "ok");  // the win's celebration
        EXPECT_NE(byClass(player->dump(), "WordGameFinishedScene"), nullptr);
        EXPECT_EQ(player->host().ask("quit"), "ok");
        EXPECT_EQ(player->host().finish(), 0);
    }

    const Game::Records records = storedRecords(data.path());
    EXPECT_EQ(records.size(), 2u) << "each host's category has its result";
    for (const auto& category : records) {
        EXPECT_TRUE(category.second.at(0).hasResult()) << "category " << category.first;
    }
}

// Another process holding the database's write lock from start() until release(). The
// two-minute bound only keeps a test that died from leaving the process behind; it is far
// past any wait the game makes, even with the host running under an emulator, so whether
// the lock is still held depends on release() alone.
class LockingProcess {
public:
    ~LockingProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (releaseFd_ >= 0) close(releaseFd_);
    }
    // True once the other process holds the lock.
    bool start(const std::string& dataDir) {
        const std::string path = dataDir + "/" + DBController::kFileName;
        const std::string id = MachineHostFacts::deviceId(dataDir);
        int ready[2], release[2];
        if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(release, O_CLOEXEC) != 0) return false;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            close(release[1]);
            hold(path, id, ready[1], release[0]);
        }
        close(ready[1]);
        close(release[0]);
        releaseFd_ = release[1];
        char locked = 0;
        const bool answered = read(ready[0], &locked, 1) == 1;
        close(ready[0]);
        return answered && locked == 1;
    }
    bool holding() { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }
    void release() {
        close(releaseFd_);
        releaseFd_ = -1;
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    [[noreturn]] static void hold(const std::string& path, const std::string& id, int readyFd,
                                  int releaseFd) {
        PageCipherVfs::install();
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_key(db, id.data(), static_cast<int>(id.size()));
        const bool locked =
            sqlite3_exec(db, "begin exclusive", nullptr, nullptr, nullptr) == SQLITE_OK;
        const char ready = locked ? 1 : 0;
        if (write(readyFd, &ready, 1) != 1 || !locked) _exit(3);
        pollfd wait{releaseFd, POLLIN, 0};
        poll(&wait, 1, 120000);
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        _exit(0);
    }

    pid_t pid_ = -1;
    int releaseFd_ = -1;
};

// A data directory an earlier run left: its database and device id.
void makeDataDir(const std::string& dataDir) {
    Player earlier(dataDir);
    ASSERT_TRUE(earlier.started());
    ASSERT_EQ(earlier.host().ask("quit"), "ok");
    ASSERT_EQ(earlier.host().finish(), 0);
}

TEST(SharedDataDir, ALaunchShowsItsFirstFrameWhileAnotherProcessHoldsTheLock) {
    TempDir data;
    makeDataDir(data.path());
    LockingProcess other;
    ASSERT_TRUE(other.start(data.path()));

    Player launch(data.path());
    ASSERT_TRUE(launch.started());
    // The host answers once its first frame is drawn: the lobby, with the lock still held.
    const Json::Value scene = launch.dump();
    EXPECT_TRUE(other.holding()) << "the lock was let go before the frame";
    EXPECT_NE(byClass(scene, "WordGameLobby"), nullptr);
    other.release();
    EXPECT_EQ(launch.host().ask("quit"), "ok");
    EXPECT_EQ(launch.host().finish(), 0);
}

// A game finished while another process holds the lock past the busy timeout: the save
// fails, and the result reaches the disk when the game goes to the background (the
// process then killed, as a phone may) or when it quits.
TEST(SharedDataDir, AResultWhoseSaveFailedIsSavedOnGoingToTheBackgroundOrAtExit) {
    // The save waits a second for the held lock, not the game's 5 s, before it fails.
    setenv("WORDSEARCH_DB_BUSY_TIMEOUT_MS", "1000", 1);
    for (const char* how : {"background", "quit"}) {
        SCOPED_TRACE(how);
        TempDir data;
        makeDataDir(data.path());
        auto player = std::make_unique<Player>(data.path());
        ASSERT_TRUE(player->started());
        player->startQuickPlay();
        const std::string last = player->playAllButTheLastWord();
        ASSERT_FALSE(last.empty());
        {
            LockingProcess other;
            ASSERT_TRUE(other.start(data.path()));
            EXPECT_EQ(player->host().ask(last), "ok");
            EXPECT_TRUE(other.holding()) << "the save was refused, not waited through";
            other.release();
        }
        EXPECT_TRUE(storedRecords(data.path()).empty()) << "the save failed";
        EXPECT_EQ(player->host().ask(how), "ok");
        if (std::string(how) == "background") {
            player.reset();  // killed without an exit
        } else {
            EXPECT_EQ(player->host().finish(), 0);
        }
        EXPECT_EQ(storedRecords(data.path()).size(), 1u);
    }
    unsetenv("WORDSEARCH_DB_BUSY_TIMEOUT_MS");
}

}  // namespace
