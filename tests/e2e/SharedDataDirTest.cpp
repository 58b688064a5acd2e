// Two real headless hosts on one data directory, as a desktop player with two windows
// has them: each finishes a different category at the same moment and both results are
// on disk afterwards. And a launch while another process holds the database's lock for
// ten seconds shows its first frame while the lock is still held.
#include <gtest/gtest.h>
#include <json/value.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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
        EXPECT_EQ(player->host().ask("frames 1"), "ok");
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

// Child: holds the database's write lock for ten seconds, then lets go.
[[noreturn]] void holdTheLock(const std::string& path, const std::string& id, int readyFd) {
    PageCipherVfs::install();
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_key(db, id.data(), static_cast<int>(id.size()));
    const bool locked = sqlite3_exec(db, "begin exclusive", nullptr, nullptr, nullptr) == SQLITE_OK;
    const char ready = locked ? 1 : 0;
    if (write(readyFd, &ready, 1) != 1 || !locked) _exit(3);
    sleep(10);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    _exit(0);
}

TEST(SharedDataDir, ALaunchShowsItsFirstFrameWhileAnotherProcessHoldsTheLock) {
    TempDir data;
    {
        // An earlier run made the database and the device id.
        Player earlier(data.path());
        ASSERT_TRUE(earlier.started());
        ASSERT_EQ(earlier.host().ask("quit"), "ok");
        ASSERT_EQ(earlier.host().finish(), 0);
    }
    const std::string path = data / DBController::kFileName;
    const std::string id = MachineHostFacts::deviceId(data.path());
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        close(fds[0]);
        holdTheLock(path, id, fds[1]);
    }
    close(fds[1]);
    char ready = 0;
    ASSERT_EQ(read(fds[0], &ready, 1), 1);
    close(fds[0]);
    ASSERT_EQ(ready, 1) << "the other process took the lock";

    Player launch(data.path());
    ASSERT_TRUE(launch.started());
    // The host answers once its first frame is drawn: the lobby, with the lock still held.
    const Json::Value scene = launch.dump();
    int status = 0;
    EXPECT_EQ(waitpid(holder, &status, WNOHANG), 0) << "the lock was let go before the frame";
    EXPECT_NE(byClass(scene, "WordGameLobby"), nullptr);
    kill(holder, SIGKILL);
    waitpid(holder, &status, 0);
    EXPECT_EQ(launch.host().ask("quit"), "ok");
    EXPECT_EQ(launch.host().finish(), 0);
}

}  // namespace
