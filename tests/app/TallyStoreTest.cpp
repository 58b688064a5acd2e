// The statistics' tally in a real database file: what one launch counts the next reads
// back; two connections on one file (two processes) each add their own games, the later
// save merging what the earlier stored; a stored document that is not a tally is neither
// read nor written over.
#include "app/TallyStore.h"

#include <gtest/gtest.h>

#include <string>

#include "storage/DBController.h"
#include "support/TempDir.h"

namespace {

class TallyStoreTest : public ::testing::Test {
protected:
    std::string stored() {
        std::string text;
        EXPECT_TRUE(database.readPlayerTally(text));
        return text;
    }

    TempDir dir;
    DBController database{dir / "data.db", "tally-device"};
};

TEST_F(TallyStoreTest, ALaunchReadsWhatTheLastOneCounted) {
    TallyStore first(&database);
    first.load();
    first.record([](PlayerTally& t) { t.gameEnded(1, true, 42); });
    first.record([](PlayerTally& t) { t.dailyDone(300, 50); });
    EXPECT_FALSE(first.hasUnsaved());

    TallyStore next(&database);
    next.load();
    EXPECT_EQ(next.tally().slot(1).played, 1);
    EXPECT_DOUBLE_EQ(next.tally().slot(1).wonSeconds, 42);
    EXPECT_TRUE(next.tally().isDailyDone(300));
}

TEST_F(TallyStoreTest, TwoProcessesOnOneFileEachAddTheirOwnGames) {
    DBController other(dir / "data.db", "tally-device");
    TallyStore mine(&database), theirs(&other);
    mine.load();
    theirs.load();
    mine.record([](PlayerTally& t) { t.gameEnded(0, true, 20); });
    theirs.record([](PlayerTally& t) { t.gameEnded(0, false, 60); });
    theirs.record([](PlayerTally& t) { t.gameEnded(3, true, 30); });
    mine.record([](PlayerTally& t) { t.gameEnded(0, true, 10); });

    TallyStore after(&database);
    after.load();
    EXPECT_EQ(after.tally().slot(0).played, 3);
    EXPECT_EQ(after.tally().slot(0).won, 2);
    EXPECT_DOUBLE_EQ(after.tally().slot(0).wonSeconds, 30);
    EXPECT_EQ(after.tally().slot(3).played, 1);
    EXPECT_EQ(mine.tally().slot(3).played, 1) << "a save brings the other's games in";
}

TEST_F(TallyStoreTest, ADocumentThatIsNoTallyIsNotWrittenOver) {
    ASSERT_TRUE(database.update(DBController::kPlayerTallyTable, database.getUserId(),
                                DBController::kPlayerTallyColumn, "[\"not a tally\"]"));
    TallyStore store(&database);
    store.load();
    store.record([](PlayerTally& t) { t.gameEnded(2, true, 99); });
    EXPECT_EQ(stored(), "[\"not a tally\"]");
    EXPECT_TRUE(store.hasUnsaved()) << "the game waits in memory";
    EXPECT_EQ(store.tally().slot(2).played, 1);
}

}  // namespace
