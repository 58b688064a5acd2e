// The kept puzzle as the launch finds it in a real database file: a sound document that
// fits the catalogue is offered as it was written; every damaged document, and one whose
// category or word the catalogue no longer has, is dropped (its row deleted) without
// touching the records; a database that cannot be read offers nothing. Keeping and
// dropping write and delete the row.
#include <gtest/gtest.h>
#include <json/json.h>

#include <functional>
#include <map>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "app/GameRecordStore.h"
#include "app/KeptPuzzleStore.h"
#include "base/JsonText.h"
#include "storage/DBController.h"
#include "storage/Game.h"
#include "storage/SqliteKey.h"
#include "storage/SystemCallFaults.h"
#include "support/TempDir.h"

namespace {

const char* const kRecords = "[null, null, null, [{\"star\": 4.0, \"time\": 21.0}]]";

// An easy puzzle of category 3 with CAT along the top row, DOG below it and EMU on the
// bottom row; CAT was found, dragged from its last letter to its first.
KeptPuzzle soundPuzzle() {
    KeptPuzzle puzzle;
    puzzle.subjectId = 3;
    puzzle.rowsTopFirst = {"CATQWERTY", "DOGASDFGH", "ZXCVBNMLK", "POIUYTREW", "QASDFGHJK",
                           "LMNBVCXZQ", "WERTYUIOP", "ASDFGHJKL", "EMUVBNMQW"};
    puzzle.words = {{"CAT", true, Grid(8, 0), Grid(8, 2)},
                    {"DOG", true, Grid(7, 0), Grid(7, 2)},
                    {"EMU", true, Grid(0, 0), Grid(0, 2)}};
    puzzle.found = {{0, Grid(8, 2), Grid(8, 0), {0.95f, 0.38f, 0.29f, 0.45f}}};
    puzzle.clock = 12.5f;
    return puzzle;
}

std::map<int32_t, Subject> catalogue(std::vector<std::string> words = {"CAT", "DOG", "EMU"}) {
    std::map<int32_t, Subject> subjects;
    subjects[3] = Subject{words, "Pets"};
    return subjects;
}

Json::Value soundDocument() {
    Json::Value root;
    EXPECT_TRUE(parseJsonText(soundPuzzle().toText(), root));
    return root;
}

class KeptPuzzleStoreTest : public ::testing::Test {
protected:
    std::string storedText() {
        std::string text;
        EXPECT_TRUE(database.readKeptPuzzle(text));
        return text;
    }
    std::string storedRecords() {
        std::string text;
        EXPECT_TRUE(database.readGameData(text));
        return text;
    }

    TempDir dir;
    DBController database{dir / "data.db", "kept-puzzle-device"};
    KeptPuzzleStore store{&database};
};

TEST_F(KeptPuzzleStoreTest, ASoundPuzzleIsOfferedAsItWasKept) {
    store.keep(soundPuzzle());
    EXPECT_EQ(storedText(), soundPuzzle().toText());

    KeptPuzzleStore atLaunch(&database);
    atLaunch.load(catalogue());
    ASSERT_NE(atLaunch.kept(), nullptr);
    const KeptPuzzle& kept = *atLaunch.kept();
    EXPECT_EQ(kept.toText(), soundPuzzle().toText());
    EXPECT_EQ(kept.rowsTopFirst, soundPuzzle().rowsTopFirst);
    ASSERT_EQ(kept.found.size(), 1u);
    EXPECT_EQ(kept.found[0].from, Grid(8, 2));
    EXPECT_FLOAT_EQ(kept.found[0].colour.alpha, 0.45f);
    EXPECT_FLOAT_EQ(kept.clock, 12.5f);

    atLaunch.drop();
    EXPECT_EQ(atLaunch.kept(), nullptr);
    EXPECT_EQ(storedText(), "") << "a dropped puzzle leaves no row";
}

TEST_F(KeptPuzzleStoreTest, DamagedOrOutdatedPuzzlesAreDroppedAndTheRecordsStay) {
    using Edit = std::function<void(Json::Value&)>;
    struct Case {
        const char* what;
        Edit edit;  // applied to the sound document; null: the text below as it is
        const char* text;
        std::vector<std::string> words;  // the catalogue's words of category 3
    };
    const std::vector<std::string> all = {"CAT", "DOG", "EMU"};
    const Case cases[] = {
        {"not JSON", nullptr, "{\"version\": 1, \"rows\": [", all},
        {"not an object", nullptr, "[1, 2, 3]", all},
        {"another version", [](Json::Value& d) { d["version"] = 2; }, "", all},
        {"unknown game type", [](Json::Value& d) { d["type"] = 3; }, "", all},
        {"unknown difficulty", [](Json::Value& d) { d["difficulty"] = 7; }, "", all},
        {"a row missing", [](Json::Value& d) { d["rows"].resize(8); }, "", all},
        {"a digit in a row", [](Json::Value& d) { d["rows"][4] = "QASD4GHJK"; }, "", all},
        {"word cells that spell another word",
         [](Json::Value& d) { d["words"][1]["start"]["row"] = 2; }, "", all},
        {"a found word that is not a word", [](Json::Value& d) { d["found"][0]["word"] = 5; }, "",
         all},
        {"a word found twice", [](Json::Value& d) { d["found"].append(d["found"][0]); }, "", all},
        {"a line off its word", [](Json::Value& d) { d["found"][0]["to"]["col"] = 1; }, "", all},
        {"a colour out of range", [](Json::Value& d) { d["found"][0]["colour"][3] = 1.5; }, "",
         all},
        {"every word found", [](Json::Value& d) { d["words"].resize(1); }, "", all},
        {"a negative clock", [](Json::Value& d) { d["clock"] = -3.0; }, "", all},
        {"a blitz clock above its minute",
         [](Json::Value& d) {
             d["type"] = 1;
             d["clock"] = 75.0;
         },
         "", all},
        {"a category the catalogue no longer has", [](Json::Value& d) { d["subject"] = 99; }, "",
         all},
        {"a word the catalogue no longer has", [](Json::Value&) {}, "", {"CAT", "EMU"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = c.text;
        if (c.edit) {
            Json::Value document = soundDocument();
            c.edit(document);
            text = compactJsonText(document);
        }
        ASSERT_TRUE(database.updateGameData(kRecords));
        ASSERT_TRUE(database.updateKeptPuzzle(text));
        KeptPuzzleStore atLaunch(&database);
        atLaunch.load(catalogue(c.words));
        EXPECT_EQ(atLaunch.kept(), nullptr);
        EXPECT_EQ(storedText(), "") << "the document is not left to be read again";
        EXPECT_EQ(storedRecords(), kRecords);
    }
}

// Another connection holds the write lock: the drop waits only a moment, and the delete
// is made once the lock is gone.
TEST_F(KeptPuzzleStoreTest, ADropUnderAnotherWritersLockIsMadeLater) {
    store.keep(soundPuzzle());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "data.db").c_str(), &other), SQLITE_OK);
    sqlite3_key(other, "kept-puzzle-device", 18);
    ASSERT_EQ(sqlite3_exec(other, "begin exclusive", nullptr, nullptr, nullptr), SQLITE_OK);
    store.drop();
    EXPECT_EQ(store.kept(), nullptr);
    sqlite3_exec(other, "commit", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(storedText(), soundPuzzle().toText()) << "the delete could not be made yet";
    store.retryPending();
    EXPECT_EQ(storedText(), "");
}

TEST_F(KeptPuzzleStoreTest, ADatabaseThatCannotBeReadOffersNothing) {
    DBController closed(dir / "closed.db", "");  // no device id: never opened
    KeptPuzzleStore atLaunch(&closed);
    atLaunch.load(catalogue());
    EXPECT_EQ(atLaunch.kept(), nullptr);
    atLaunch.keep(soundPuzzle());  // a failed write is logged, the game goes on
    EXPECT_NE(atLaunch.kept(), nullptr);
}

// What a launch after the end of a game finds: whether the game's result is stored, and
// whether the game is offered to be continued.
struct AfterTheEnd {
    bool resultStored = false;
    bool offered = false;
    int results = 0;  // results stored in the category's six slots
};

AfterTheEnd launchAfterTheEnd(const std::string& path) {
    DBController db(path, "kept-puzzle-device", DBController::UnreadableFile::MoveAside);
    Game game(&db);
    game.getGameDataFromDB();
    KeptPuzzleStore store(&db);
    store.load(catalogue());
    AfterTheEnd found;
    found.resultStored = game.getGameData(3, 0) == GameData(5.0f, 9.0f);
    found.offered = store.kept() != nullptr;
    for (int slot = 0; slot < Game::kSlotCount; ++slot) {
        if (game.getGameData(3, slot).star >= 0.0f) ++found.results;
    }
    return found;
}

// The launch and the end of a game that beats the record, as the play scene ends it.
void finishTheGame(const std::string& path) {
    DBController db(path, "kept-puzzle-device", DBController::UnreadableFile::MoveAside);
    Game game(&db);
    game.getGameDataFromDB();
    GameRecordStore records(&game);
    KeptPuzzleStore store(&db);
    store.load(catalogue());
    store.dropWithResult([&records] { records.writeBest(3, 0, BestResult{5.0f, 9.0f}); });
}

// A finished game's result and the kept puzzle's delete commit together: killed at any
// file call of the end, the next launch finds the result and no game to continue, or the
// game to continue and no result; never both, never neither.
TEST_F(KeptPuzzleStoreTest, AFinishedGameIsStoredAndForgottenInOneCommit) {
    SystemCallFaults faults;
    const std::string path = dir / "end.db";
    auto prepare = [&] {
        std::remove(path.c_str());
        std::remove((path + "-journal").c_str());
        DBController db(path, "kept-puzzle-device");
        KeptPuzzleStore keeping(&db);
        keeping.keep(soundPuzzle());
    };
    prepare();
    faults.reset();
    finishTheGame(path);
    const int calls = faults.changes();
    const AfterTheEnd done = launchAfterTheEnd(path);
    ASSERT_TRUE(done.resultStored && !done.offered);
    ASSERT_GT(calls, 2);
    int killed = 0;
    for (int n = 1; n <= calls + 1; ++n) {
        prepare();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            faults.killAtChange(n, false);
            finishTheGame(path);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (WIFEXITED(status) && WEXITSTATUS(status) == SystemCallFaults::kKilledStatus) ++killed;
        faults.reset();
        const AfterTheEnd after = launchAfterTheEnd(path);
        EXPECT_NE(after.resultStored, after.offered) << "killed at call " << n;
        EXPECT_LE(after.results, 1) << "killed at call " << n;
    }
    EXPECT_EQ(killed, calls);
}

// The game beat no record: nothing is written for its result, and the kept puzzle is
// deleted by itself.
TEST_F(KeptPuzzleStoreTest, AFinishedGameThatBeatsNoRecordIsForgottenAlone) {
    store.keep(soundPuzzle());
    store.dropWithResult([] {});
    EXPECT_EQ(store.kept(), nullptr);
    EXPECT_EQ(storedText(), "");
}

// A kept document beyond any real puzzle's size is refused before it is parsed, even
// one that would parse (a sound puzzle padded with white space).
TEST_F(KeptPuzzleStoreTest, AKeptDocumentBeyondTheSizeBoundIsRefusedUnread) {
    const std::string padded =
        soundPuzzle().toText() + std::string(KeptPuzzleStore::kMaxDocumentBytes, ' ');
    ASSERT_TRUE(database.updateKeptPuzzle(padded));
    store.load(catalogue());
    EXPECT_EQ(store.kept(), nullptr);
    EXPECT_EQ(storedText(), "") << "dropped as a damaged one is";

    ASSERT_TRUE(database.updateKeptPuzzle(soundPuzzle().toText() + "   "));
    store.load(catalogue());
    EXPECT_NE(store.kept(), nullptr) << "a little white space is still a puzzle";
}

}  // namespace
