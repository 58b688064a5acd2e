// The player's records and settings: their documents, restarts, malformed documents
// and which setters save.
#include "FileHelpers.h"
#include "SystemCallFaults.h"
#include "app/GameRecordStore.h"
#include "puzzle/GameConfigs.h"
#include "storage/DBController.h"
#include "storage/Game.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "base/JsonText.h"
#include "storage/SqliteKey.h"

namespace {

// A text that does not parse fails the test but does not stop it: the caller goes on with whatever
// root holds.
Json::Value parse(const std::string& text) {
    Json::Value root;
    EXPECT_TRUE(parseJsonText(text, root)) << text;
    return root;
}

// Tests change state through game, look at the stored documents through db, and call restart to
// prove that a value came back from the disk and not from memory.
class GameTest : public ::testing::Test {
protected:
    // A new process: a fresh connection and holder, loaded as the launch does.
    void restart() {
        // The holder keeps a plain pointer to the connection, so it goes first. The old connection
        // closes only once the new one is built, as the assignment comes after make_unique.
        game.reset();
        db = std::make_unique<DBController>(dir / "data.db", "device-1");
        game = std::make_unique<Game>(db.get());
        game->getGameDataFromDB();
    }

    void SetUp() override { restart(); }

    // Declared first so that it is destroyed last: game goes before the connection it points to,
    // and the directory is removed only after the connection is closed.
    TempDir dir;
    std::unique_ptr<DBController> db;
    std::unique_ptr<Game> game;
};

// A second connection to the same file that holds its write lock while it lives.
class LockHolder {
public:
    // The key and its length of 8 bytes have to match the "device-1" the fixture opens the file
    // with. Whether the lock was obtained shows only in locked, which callers assert before
    // relying on it.
    explicit LockHolder(const std::string& path) {
        sqlite3_open(path.c_str(), &db);
        sqlite3_key(db, "device-1", 8);
        locked = sqlite3_exec(db, "begin exclusive", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~LockHolder() { release(); }
    // A copy would commit and close the same handle a second time.
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    void release() {
        if (db) {
            sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            // Clearing the handle makes a second call harmless, so the destructor may follow an
            // explicit release.
            db = nullptr;
        }
    }
    bool locked = false;

private:
    sqlite3* db = nullptr;
};

// Records of many categories, as a long-time player has them.
class StoredRecordsTest : public GameTest {
protected:
    static constexpr int kCategories = 50;

    // Each category gets one result, in slot category % 6 with a time of 20 + category seconds:
    // category 3 has 23 s in slot 3, category 10 has 30 s in slot 4. The tests below pick their
    // categories and slots from this pattern.
    void SetUp() override {
        GameTest::SetUp();
        for (int32_t category = 1; category <= kCategories; ++category) {
            game->updateGameData(20.0f + static_cast<float>(category), 4.0f, category,
                                 category % 6);
        }
        // Taken from memory, so a later comparison after a restart checks what the disk gave back
        // against what was played.
        stored = game->getRecords();
        ASSERT_EQ(stored.size(), static_cast<size_t>(kCategories));
    }

    // A new process whose launch does not get to read the records.
    void restartWithoutReading(const std::function<void()>& duringLoad) {
        // Same order as restart, but the load is left to the callback, which runs when db and game
        // already are the new objects. Callbacks that capture the fixture therefore reach the new
        // ones.
        game.reset();
        db = std::make_unique<DBController>(dir / "data.db", "device-1");
        game = std::make_unique<Game>(db.get());
        duringLoad();
    }

    std::map<int32_t, std::vector<GameData>> stored;
};

// A holder that failed to read must not save its nearly empty memory over the stored document.
// Each case makes the load fail in its own way, then one more finished game has to bring back all
// 50 categories along with the new result.
TEST_F(StoredRecordsTest, RecordsThatCouldNotBeReadAtLaunchAreKeptThroughTheNextSave) {
    SystemCallFaults faults;
    struct Case {
        const char* name;
        std::function<void(Game&, DBController&)> failedLoad;
    } cases[] = {
        {"one read error",
         [&](Game& g, DBController&) {
             faults.failRead(1);
             g.getGameDataFromDB();
             // Without this check the case would prove nothing if the load never met the injected
             // error.
             EXPECT_TRUE(faults.faultHappened());
             faults.reset();
         }},
        {"a lock held past the busy timeout",
         [&](Game& g, DBController& database) {
             // A short timeout lets the load give up while the lock is still held. The lock ends
             // with this callback, so the save that follows in the loop can go through.
             database.setBusyTimeout(20);
             LockHolder other(dir / "data.db");
             ASSERT_TRUE(other.locked);
             g.getGameDataFromDB();
             // A game finished while the lock is still held: nothing is written.
             g.updateGameData(7.0f, 5.0f, 3, 0);
             EXPECT_FALSE(g.hasReadRecords());
         }},
    };
    for (const Case& c : cases) {
        // The cases share one database file, so the document is overwritten with a JSON null and
        // the stored results are played in again. Results left by the previous case, such as
        // category 60, are gone this way.
        ASSERT_TRUE(db->updateGameData(Json::Value(Json::nullValue).toStyledString()));
        restart();
        for (const auto& category : stored) {
            for (size_t slot = 0; slot < category.second.size(); ++slot) {
                // Unplayed slots are not played in: the first result of a category creates the
                // full list of six by itself.
                if (category.second[slot] != GameData()) {
                    game->updateGameData(category.second[slot].time, category.second[slot].star,
                                         category.first, static_cast<int>(slot));
                }
            }
        }
        restartWithoutReading([&] { c.failedLoad(*game, *db); });
        EXPECT_FALSE(game->hasReadRecords()) << c.name;
        // After the read error memory is empty. After the lock it may hold category 3 alone, from
        // the game finished while the records were unread.
        EXPECT_TRUE(game->getRecords().size() <= 1u) << c.name;

        // The next finished game: the stored records are read first, then all are saved.
        game->updateGameData(9.0f, 5.0f, 60, 1);
        EXPECT_TRUE(game->hasReadRecords()) << c.name;
        restart();
        std::map<int32_t, std::vector<GameData>> expected = stored;
        expected[60] = std::vector<GameData>(6);
        expected[60][1] = GameData(5.0f, 9.0f);
        expected[3][0] = GameData(5.0f, 7.0f);  // faster than the stored 23 s
        // No 7 s game was played in this case, so slot 0 of category 3 returns to its stored
        // value, which is GameData() because that category's result sits in slot 3.
        if (std::string(c.name) == "one read error") expected[3][0] = stored[3][0];
        EXPECT_EQ(game->getRecords(), expected) << c.name;
    }
}

// Memory has nothing to compare the 99 s with, so judged by memory alone it would count as a first
// result. The stored 25 s wins only if the records are read before the new result is merged.
TEST_F(StoredRecordsTest, ASlowerResultStoredWhileUnreadDoesNotReplaceTheStoredBest) {
    restartWithoutReading([&] {
        db->setBusyTimeout(20);
        LockHolder other(dir / "data.db");
        ASSERT_TRUE(other.locked);
        game->getGameDataFromDB();
    });
    game->updateGameData(99.0f, 1.0f, 5, 5);  // stored: 25 s in slot 5
    restart();
    EXPECT_EQ(game->getRecords(), stored);
}

TEST_F(StoredRecordsTest, ALockHeldBrieflyDuringLaunchIsWaitedFor) {
    // The promise is fulfilled after the holder's constructor has run, so the restart below begins
    // only when the other thread has tried for the lock. The load then has to wait until the
    // holder goes out of scope.
    std::promise<void> lockTaken;
    std::thread other([&] {
        LockHolder holder(dir / "data.db");
        lockTaken.set_value();
        // Well inside the busy timeout, however slow the machine.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    });
    lockTaken.get_future().wait();
    restart();
    // Joined before the expectations, since a thread destroyed while still joinable ends the whole
    // process.
    other.join();
    EXPECT_TRUE(game->hasReadRecords());
    EXPECT_EQ(game->getRecords(), stored);
}

TEST_F(StoredRecordsTest, AStoredResultThatDoesNotConvertIsSkippedAndTheRestKept) {
    Json::Value root = parse(db->getGameData());
    // Categories 10 and 11 have their only results in slots 4 and 5 (10 % 6 and 11 % 6), so the
    // damage hits played slots and the loss is visible in the comparison.
    root[10][4]["star"] = "five";
    root[11][5]["time"] = Json::Value(Json::arrayValue);
    ASSERT_TRUE(db->updateGameData(root.toStyledString()));
    restart();
    std::map<int32_t, std::vector<GameData>> expected = stored;
    expected[10][4] = GameData();
    expected[11][5] = GameData();
    EXPECT_EQ(game->getRecords(), expected);
    // Category 12 already exists, so the count stays at 50. It would drop if this save left out
    // the two categories whose only result was skipped.
    game->updateGameData(1.0f, 5.0f, 12, 0);
    restart();
    EXPECT_EQ(game->getRecords().size(), static_cast<size_t>(kCategories));
}

TEST_F(StoredRecordsTest, DocumentsNestedTooDeepReadAsNoDocument) {
    // The brackets balance, so the text is refused for its depth of 1001 and not for its syntax.
    const std::string deep = std::string(1001, '[') + std::string(1001, ']');
    ASSERT_TRUE(db->updateGameSetting(deep));
    restart();
    EXPECT_EQ(game->getRecords(), stored) << "the settings document is ignored";
    ASSERT_TRUE(db->updateGameData(deep));
    restart();
    EXPECT_TRUE(game->getRecords().empty());
}

// The document is an array indexed by category, so one huge id would force an entry for every id
// below it. The bound itself is still allowed: kMaxCategoryId is stored, kMaxCategoryId + 1 is
// not.
TEST_F(GameTest, CategoryIdsAboveTheBoundAreNeitherStoredNorRead) {
    game->updateGameData(10.0f, 5.0f, 2147483647, 0);
    game->updateGameData(10.0f, 5.0f, Game::kMaxCategoryId + 1, 0);
    EXPECT_TRUE(game->getRecords().empty());
    game->updateGameData(10.0f, 5.0f, Game::kMaxCategoryId, 0);
    EXPECT_EQ(game->getRecords().size(), 1u);

    // A stored list longer than the bound is read up to it.
    Json::Value root = parse(db->getGameData());
    // Writing three places past the bound makes the array longer, with nulls for the two ids
    // between. Only the entry at the bound may come back.
    root[Game::kMaxCategoryId + 3] = root[Game::kMaxCategoryId];
    ASSERT_TRUE(db->updateGameData(root.toStyledString()));
    restart();
    ASSERT_EQ(game->getRecords().size(), 1u);
    EXPECT_EQ(game->getGameData(Game::kMaxCategoryId, 0), GameData(5.0f, 10.0f));
}

TEST_F(GameTest, SettingsThatCouldNotBeReadAreMergedWithTheChangeBeforeSaving) {
    game->setConnectFB();
    game->setClientVersion(31);
    SystemCallFaults faults;
    game.reset();
    db = std::make_unique<DBController>(dir / "data.db", "device-1");
    game = std::make_unique<Game>(db.get());
    faults.failRead(1);
    game->getGameSettingFromDB();
    faults.reset();
    EXPECT_FALSE(game->hasReadSettings());
    // This setter has to read the stored settings before it saves. Saving the unread defaults
    // would put 0 over both the connect flag and version 31.
    game->setAssociateFBId();
    restart();
    EXPECT_EQ(game->getGameSetting().isFirstConnectFB, 1);
    EXPECT_EQ(game->getGameSetting().clientVersion, 31u);
    EXPECT_EQ(game->getGameSetting().isBindFBId, 2);
}

TEST_F(GameTest, FirstResultCreatesTheSixSlotList) {
    // The arguments are time, star, category, slot, while GameData takes the star first: 42.5 s
    // and 3.5 stars are compared below as GameData(3.5f, 42.5f).
    game->updateGameData(42.5f, 3.5f, 7, 4);
    ASSERT_EQ(game->getRecords().at(7).size(), 6u);
    for (int slot = 0; slot < 6; ++slot) {
        GameData expected = slot == 4 ? GameData(3.5f, 42.5f) : GameData();
        EXPECT_EQ(game->getGameData(7, slot), expected) << slot;
    }
    EXPECT_EQ(game->getGameData(8, 0), GameData()) << "a category without results";
    EXPECT_EQ(game->getGameData(7, 6), GameData()) << "beyond the list";
    EXPECT_EQ(game->getGameData(7, -1), GameData());
}

// Category 1 alone gives an array of two, with null standing in for category 0. Slots without a
// result are written out with star -1, so a played category has all six entries.
TEST_F(GameTest, RecordsDocumentIsAnArrayIndexedByCategory) {
    game->updateGameData(10.0f, 5.0f, 1, 0);
    Json::Value root = parse(db->getGameData());
    ASSERT_TRUE(root.isArray());
    ASSERT_EQ(root.size(), 2u);
    EXPECT_TRUE(root[0].isNull());
    ASSERT_TRUE(root[1].isArray());
    ASSERT_EQ(root[1].size(), 6u);
    // A whole number of stars must stay a real in the text and not come back as an integer.
    EXPECT_EQ(root[1][0]["star"].type(), Json::realValue);
    EXPECT_EQ(root[1][0]["star"].asFloat(), 5.0f);
    EXPECT_EQ(root[1][0]["time"].asFloat(), 10.0f);
    EXPECT_EQ(root[1][5]["star"].asFloat(), -1.0f);
}

TEST_F(GameTest, ResultsOfEveryCategoryAndSlotSurviveARestart) {
    std::map<int32_t, std::vector<GameData>> expected;
    for (int32_t category : {0, 1, 5, 23}) {
        for (int slot = 0; slot < 6; ++slot) {
            // Leaves gaps in different slots per category: category 5 skips slots 1 and 4,
            // category 23 skips 1 and 4 too, categories 0 skips 0 and 3.
            if ((category + slot) % 3 == 0) {
                continue;  // leave some slots unplayed
            }
            // Quarters and eighths are exact in a float, so the results can be compared for
            // equality after the trip through text. Category 23, slot 0 gives 0.25 stars and
            // 12.125 + 230 = 242.125 s.
            float star = 0.25f * static_cast<float>(slot + 1);
            float time = 12.125f + static_cast<float>(category * 10 + slot);
            game->updateGameData(time, star, category, slot);
        }
    }
    expected = game->getRecords();
    restart();
    EXPECT_EQ(game->getRecords(), expected);
    EXPECT_EQ(game->getGameData(5, 1), GameData());
    EXPECT_EQ(game->getGameData(23, 0), GameData(0.25f, 242.125f));
}

// A category counts only if its entry is an array with at least one result that converts. In the
// second document, index 1 is an object and index 2 a number, so category 0 alone remains; an
// object at the root gives none, even with a numeric key.
TEST_F(GameTest, StoredDocumentsDecideWhichCategoriesHaveResults) {
    struct Case {
        const char* document;
        std::vector<int32_t> categories;
    } cases[] = {
        {"[null, [], [{\"star\": 1.5, \"time\": 20}]]", {2}},
        {"[[{\"star\": 2}], {\"star\": 1}, 7]", {0}},
        {"not json at all", {}},
        {"{\"1\": [{\"star\": 1, \"time\": 2}]}", {}},
        {"[[{\"star\": \"five\", \"time\": 2}]]", {}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(db->updateGameData(c.document));
        restart();
        std::vector<int32_t> categories;
        for (const auto& category : game->getRecords()) {
            categories.push_back(category.first);
        }
        EXPECT_EQ(categories, c.categories) << c.document;
    }
    ASSERT_TRUE(db->updateGameData("[[{\"star\": 2}]]"));
    restart();
    EXPECT_EQ(game->getGameData(0, 0), GameData(2.0f, 0.0f)) << "a missing member reads 0";
    EXPECT_EQ(game->getGameData(0, 1), GameData()) << "a stored list shorter than six";
}

TEST_F(GameTest, SettingsDocumentHoldsOneObjectWithTheStoredKeys) {
    AdControl control;
    control.adSettings = {AdSetting(0, 120, 1, 30), AdSetting(3, 60, 0, 0)};
    control.showAds = 1;
    control.showLevel = 4;
    game->setAdSetting(control);

    Json::Value root = parse(db->getGameSetting());
    ASSERT_TRUE(root.isArray());
    // getMemberNames returns the keys sorted, so the expected list has to be in that order as
    // well. A new stored key must be added here at its sorted place.
    ASSERT_EQ(root.size(), 1u);
    std::vector<std::string> keys = root[0].getMemberNames();
    std::vector<std::string> expected = {
        "adSettings",       "clientVersion",      "firstOutofMoneyStar", "isBindFBId",
        "isFirstConnectFB", "isUpdateAdSettings", "outOfMoneyTimes"};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(root[0]["isUpdateAdSettings"].asInt(), 1);
    EXPECT_EQ(root[0]["firstOutofMoneyStar"].asInt(), -1);
    // The name appears twice on purpose of the layout: the outer key holds the whole AdControl,
    // the inner one its list.
    EXPECT_EQ(root[0]["adSettings"]["adSettings"][0]["showInterval"].asInt(), 120);
    EXPECT_EQ(root[0]["adSettings"]["showLevel"].asInt(), 4);
}

TEST_F(GameTest, SettingsSurviveARestartAndAreNotOverwrittenByTheNextSave) {
    AdControl control;
    control.adSettings = {AdSetting(2, 90, 1, 15)};
    game->setAdSetting(control);
    game->setConnectFB();
    // This setter does not save by itself. Its two values reach the disk because setAssociateFBId
    // comes after it and saves the whole document; placed last, they would be lost at the restart.
    game->setOutOfMoney(3, 9);
    game->setAssociateFBId();

    restart();
    game->setClientVersion(105);  // the first save of the new process
    restart();
    GameSetting loaded = game->getGameSetting();
    EXPECT_EQ(loaded.adSettings, control);
    EXPECT_EQ(loaded.isUpdateAdSettings, 1);
    EXPECT_EQ(loaded.isFirstConnectFB, 1);
    EXPECT_EQ(loaded.isBindFBId, 2);
    EXPECT_EQ(loaded.firstOutofMoneyStar, 3) << "stored by the later save";
    EXPECT_EQ(loaded.outOfMoneyTimes, 9);
    EXPECT_EQ(loaded.clientVersion, 105u);
    EXPECT_EQ(loaded.isUpdateForOldVersion, 0) << "not stored";
}

// The stored text is replaced by a marker before each call, and a save overwrites it, so a marker
// that is still there means nothing was written.
TEST_F(GameTest, SettersSaveOnlyWhenTheyChangeAStoredState) {
    struct Case {
        const char* name;
        std::function<void(Game&)> call;
        bool saves;
    } cases[] = {
        {"setNoShowTournamentWelcome", [](Game& g) { g.setNoShowTournamentWelcome(); }, false},
        {"setNoShowChallengeWelcom", [](Game& g) { g.setNoShowChallengeWelcom(); }, false},
        {"setOutOfMoney", [](Game& g) { g.setOutOfMoney(1, 2); }, false},
        {"initGameSettingForUser(false)", [](Game& g) { g.initGameSettingForUser(false); }, false},
        {"setClientVersion(same)", [](Game& g) { g.setClientVersion(0); }, false},
        {"initGameSettingForUser(true)", [](Game& g) { g.initGameSettingForUser(true); }, true},
        {"setClientVersion(new)", [](Game& g) { g.setClientVersion(7); }, true},
        {"setConnectFB", [](Game& g) { g.setConnectFB(); }, true},
        {"setUpdateForOldVersion", [](Game& g) { g.setUpdateForOldVersion(); }, true},
        {"setAssociateFBId", [](Game& g) { g.setAssociateFBId(); }, true},
        {"setAdSetting", [](Game& g) { g.setAdSetting(AdControl()); }, true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(db->updateGameSetting("marker"));
        restart();  // the marker is not a settings document, so defaults stay
        c.call(*game);
        EXPECT_EQ(db->getGameSetting() != "marker", c.saves) << c.name;
        if (c.saves) {
            ASSERT_TRUE(db->updateGameSetting("marker"));
            c.call(*game);
            // The holder is not restarted between the two calls, so it already has the new state.
            // Setters that compare first stay silent, while initGameSettingForUser(true) and
            // setAdSetting write every time.
            bool savesAgain =
                std::string(c.name).rfind("init", 0) == 0 || std::string(c.name) == "setAdSetting";
            EXPECT_EQ(db->getGameSetting() != "marker", savesAgain) << c.name << " a second time";
        }
    }
}

// There is no restart between the documents, so the 1 set here stays in memory unless a load
// replaces it. The refused documents that name the key offer 0 or a word instead, which would
// show.
TEST_F(GameTest, SettingsDocumentsOfAnotherShapeAreIgnored) {
    game->setConnectFB();
    const char* documents[] = {
        "[]",
        "[{\"isFirstConnectFB\": 0}, {\"isFirstConnectFB\": 0}]",
        "{\"isFirstConnectFB\": 0}",
        "[{\"isFirstConnectFB\": \"zero\"}]",
        "[5]",
    };
    for (const char* document : documents) {
        ASSERT_TRUE(db->updateGameSetting(document));
        game->getGameSettingFromDB();
        EXPECT_EQ(game->getGameSetting().isFirstConnectFB, 1) << document;
    }
    // An accepted document replaces the settings as a whole and is not merged into memory, which
    // is why the flag falls from 1 to 0 below.
    ASSERT_TRUE(db->updateGameSetting("[{\"isBindFBId\": 2}]"));
    game->getGameSettingFromDB();
    EXPECT_EQ(game->getGameSetting().isBindFBId, 2);
    EXPECT_EQ(game->getGameSetting().isFirstConnectFB, 0) << "a missing key reads 0";
    EXPECT_EQ(game->getDailyInfo().isFirstGetDailyBonus, true);
}

// The rating rules' outcomes as they reach the database and come back after a restart.
TEST_F(GameTest, RatedGamesReachTheDatabaseOnlyWhenTheRulesSaySo) {
    struct Case {
        const char* name;
        int gameType;
        GameData before;  // stored in the slot beforehand; GameData() for none
        float used;
        GameData after;
        bool writes;
    } cases[] = {
        {"first classical finish", 0, GameData(), 30.0f, GameData(2.5f, 30.0f), true},
        {"equal time changes nothing", 0, GameData(4.0f, 30.0f), 30.0f, GameData(4.0f, 30.0f),
         false},
        {"slower time changes nothing", 0, GameData(4.0f, 30.0f), 31.0f, GameData(4.0f, 30.0f),
         false},
        {"faster time replaces", 0, GameData(4.0f, 30.0f), 20.0f, GameData(3.75f, 20.0f), true},
        {"lost blitz game is rated", 1, GameData(), 60.0f, GameData(1.25f, 60.0f), true},
    };
    GameConfigs* configs = GameConfigs::getInstance();
    for (const Case& c : cases) {
        // Clears the previous case's records, so that the "?" and the -20000 below are those of a
        // slot without a result.
        ASSERT_TRUE(db->updateGameData("[]"));
        restart();
        GameRecordStore store(game.get());
        configs->reset();
        configs->setRecordStore(&store);
        configs->setCurrentSubjectId(4);
        if (c.gameType == 1) {
            configs->addGameType();
        }
        int slot = configs->currentSlot();
        EXPECT_EQ(configs->getCurrentFormatBestTime(), "?") << c.name;
        EXPECT_EQ(configs->getCurrentFormatScore(), "-20000 Score") << c.name;
        if (c.before != GameData()) {
            game->updateGameData(c.before.time, c.before.star, 4, slot);
        }
        // Taken after the earlier result is saved, so a difference later on can come only from the
        // rated game.
        std::string stored = db->getGameData();

        configs->initGameTime();
        configs->updateGameTime(c.used);
        configs->checkGameOver();
        EXPECT_EQ(db->getGameData() != stored, c.writes) << c.name;

        // The store still points to the holder destroyed here, so the checks below ask game
        // directly and use the slot number fetched earlier.
        restart();
        EXPECT_EQ(game->getGameData(4, slot), c.after) << c.name;
        EXPECT_EQ(game->getGameData(4, c.gameType == 1 ? 0 : 3), GameData())
            << c.name << ": the other type's slot";
    }
    // The configs object is shared by the whole process and outlives this test's store.
    configs->reset();
}

}  // namespace
