// The directory updater against the loopback resource server: the version check, the
// list comparison and its sizes, the free-space check, bounded parallel downloads, the
// merge into the cache and its manifests, the failure codes and the ten-minute retry, and
// the refusals of outside data (hostile paths, corrupted downloads, stale files that are
// not the cache's to delete).
#include "resources/DirUpdater.h"
#include "resources/ResDirMan.h"
#include "resources/ResDirWorker.h"
#include "resources/ResourceFixture.h"
#include "runtime/Thread.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

using ::testing::ElementsAre;

namespace {

// Runs updates of the directory audio_ogg frame by frame and checks three things: the files left
// in the writable folder, the requests the server counted and the events the listener heard. The
// listener turns each event into an UpdateEvent, and the fixture reads that list to tell whether
// an update has ended and with which code. A test first arranges packaged, cached and served
// files, then adds the directory and runs frames until the events and the counts of downloads and
// worker jobs show it is over. The updater and the managers are shared instances, so a directory
// whose update failed stays added until delDir, and the tests that run several updates clear up
// between them. Some later tests bypass the listener and pass their own handler to loadDir or
// loadRes.
struct UpdateEvent {
    std::string type, dir, file;
    // Stays -1 for events that carry no failure code, the same value failureCode() gives when no
    // failure was recorded.
    int code = -1;
};

// Each handler casts the event to the class that belongs to its type, so it may be registered only
// for the type SetUp pairs it with; under another type the static_cast would read the wrong
// object.
class UpdateListener : public EventListener {
public:
    void onStart(Event* event) {
        record({event->type, static_cast<DirUpdateStartEvent*>(event)->dir, "", -1});
    }
    void onFile(Event* event) {
        auto* file = static_cast<DirUpdateFileEvent*>(event);
        record({event->type, file->dir, file->file, -1});
        // The share is sampled inside the event because it cannot be read afterwards: once the
        // update is over getDirUpdatePercent gives 0, as TenFilesDownloadAtMostFourAtATime checks.
        percents.push_back(DirUpdater::getInstance()->getDirUpdatePercent(file->dir));
    }
    void onComplete(Event* event) {
        record({event->type, static_cast<DirUpdateCompleteEvent*>(event)->dir, "", -1});
    }
    void onFailed(Event* event) {
        auto* failed = static_cast<DirUpdateFailedEvent*>(event);
        record({event->type, failed->dir, "", failed->code});
    }
    std::vector<std::string> types() const {
        std::vector<std::string> out;
        for (const UpdateEvent& event : events) out.push_back(event.type);
        return out;
    }
    // Looks through the whole list, so an end left over from an earlier update counts too. Whoever
    // waits on this for a new update has to clear the events first.
    bool ended() const {
        return std::any_of(events.begin(), events.end(), [](const UpdateEvent& event) {
            return event.type == kEventTypeUpdateComplete || event.type == kEventTypeUpdateFailed;
        });
    }
    void record(UpdateEvent event) {
        // The flag is and-ed, so one event heard off the main thread keeps it false whatever
        // follows.
        onMainThreadOnly = onMainThreadOnly && Thread::isInMainThread();
        events.push_back(std::move(event));
    }
    std::vector<UpdateEvent> events;
    std::vector<float> percents;
    bool onMainThreadOnly = true;
};

// Many tests also spell this name out in their literal paths, so the constant cannot be changed
// alone.
const std::string kDir = "audio_ogg";

class ResDirManTest : public ResourceFixture {
protected:
    // The updater is given the address of a member of this test object, so every registration made
    // here has to be undone in TearDown before the object goes.
    void SetUp() override {
        ResourceFixture::SetUp();
        DirUpdater* updater = DirUpdater::getInstance();
        updater->addEventListener(kEventTypeUpdateStart, &listener_,
                                  eventHandler(&UpdateListener::onStart), 0);
        updater->addEventListener(kEventTypeUpdateFile, &listener_,
                                  eventHandler(&UpdateListener::onFile), 0);
        updater->addEventListener(kEventTypeUpdateComplete, &listener_,
                                  eventHandler(&UpdateListener::onComplete), 0);
        updater->addEventListener(kEventTypeUpdateFailed, &listener_,
                                  eventHandler(&UpdateListener::onFailed), 0);
    }
    void TearDown() override {
        DirUpdater::getInstance()->removeAllForListener(&listener_);
        // A directory whose update failed waits in the updater for its retry; without this it
        // would still be there for the next test.
        DirUpdater::getInstance()->delDir(kDir);
        // Undoes a test's own interval. FailedDirectoryIsRetriedEveryTenMinutes expects 600
        // seconds even when earlier teardowns have passed 0 here, so 0 has to bring back the
        // default.
        DirUpdater::setRetryInterval(0.0f);
        ResourceFixture::TearDown();
    }

    // Adds the directory to the updater and runs frames until its update ended and every
    // download it started has finished, also those a failure left running.
    void update() {
        // The end event comes first, then the wait for loaders and worker jobs. A failure can end
        // the update while other files are still on their way, and checks of tmp/ or of request
        // counts would race with them.
        startUpdate();
        runUntil([] {
            return URLLoader::liveCount() == 0 &&
                   ResDirWorker::getInstance()->unfinishedCount() == 0;
        });
    }
    // Moves the virtual clock to `time` (seconds since the fixture began) and runs a frame;
    // the update's own frames must not have passed it already.
    void advanceTo(double time) {
        // A failed ASSERT leaves only this helper; the calling test goes on with its clock
        // unmoved. Without the check the difference below could be negative.
        ASSERT_LT(clock_, time) << "the frames so far took the clock past the point to check";
        advance(time - clock_);
    }
    // Runs frames until the worker has nothing left, every download has ended and no
    // event waits, so whatever a frame started has had its effect.
    void settle() {
        runUntil([] {
            return URLLoader::liveCount() == 0 &&
                   ResDirWorker::getInstance()->unfinishedCount() == 0 &&
                   !ResDirMan::getInstance()->isDirLoading(kDir);
        });
    }
    // Returns when the update has ended even if single downloads still run, unlike update(). A
    // test that holds a file back on the server needs this one, since update() would wait for the
    // held download.
    void startUpdate() {
        // Without the clearing, ended() would see the end of the previous update and the wait
        // below could stop before the new one had begun.
        listener_.events.clear();
        DirUpdater::getInstance()->addDir(kDir);
        runUntil(
            [&] { return listener_.ended() && !ResDirMan::getInstance()->isDirLoading(kDir); });
    }
    // Gives the code of the first failure in the list, or -1 when there is none. The list covers a
    // single update only if it was cleared before that update.
    int failureCode() const {
        for (const UpdateEvent& event : listener_.events) {
            if (event.type == kEventTypeUpdateFailed) return event.code;
        }
        return -1;
    }
    // The packaged directory of version "v1": a.ogg and b.ogg.
    void packageVersion1() {
        // The lengths matter elsewhere: "old a" has 5 bytes and its successor "new a!" has 6, and
        // the free-space tests count on that growth of one byte.
        putPackaged("audio_ogg/a.ogg", "old a");
        putPackaged("audio_ogg/b.ogg", "same b");
        putPackaged("audio_ogg/files.md5", manifestLine("audio_ogg/a.ogg", "old a") +
                                               manifestLine("audio_ogg/b.ogg", "same b"));
        putPackaged("audio_ogg/all.md5", "v1");
    }
    // The served version "v2": a.ogg changed, b.ogg the same, c.ogg new.
    void serveVersion2() {
        // The version is served with a line break, yet the cache is expected to record plain "v2",
        // so the updater has to strip it before comparing and saving.
        server_.putDir(kDir, {{"a.ogg", "new a!"}, {"b.ogg", "same b"}, {"c.ogg", "new c"}},
                       "v2\n");
    }
    void useServer(const ResourceServer& server) {
        // The old addresses go first, so that later requests reach the given server and its
        // request counts tell the whole story.
        ResMan::getInstance()->clearResServers();
        for (const std::string& base : server.baseUrls()) ResMan::getInstance()->addResServer(base);
    }
    bool tempDirGone() const { return !std::filesystem::exists(writable("tmp/audio_ogg")); }

    UpdateListener listener_;
};

TEST_F(ResDirManTest, UnchangedVersionFetchesNothingElse) {
    packageVersion1();
    // The served a.ogg differs from the packaged one while the version is the same, which shows
    // that the version alone decides whether the list is looked at.
    server_.putDir(kDir, {{"a.ogg", "new a!"}}, "v1\n");
    server_.failFirst("audio_ogg/all.md5", 1);  // the retry announces no second start
    update();
    EXPECT_THAT(listener_.types(), ElementsAre(kEventTypeUpdateStart, kEventTypeUpdateComplete));
    EXPECT_EQ(server_.requestCount("audio_ogg/files.md5"), 0u);
    // The package already says v1, so nothing may be written to the cache for an unchanged
    // version.
    EXPECT_FALSE(exists(writable("audio_ogg/all.md5")));
    EXPECT_TRUE(DirUpdater::getInstance()->getDirs().empty());
    EXPECT_TRUE(ResDirMan::getInstance()->isDirLoaded("audio_ogg/"));  // the packaged version
    EXPECT_FALSE(ResDirMan::getInstance()->isDirLoaded("common"));
}

TEST_F(ResDirManTest, OnlyPlainDirectoryNamesAreUpdated) {
    // The name becomes a folder below the writable directory and part of the request path, so only
    // a single plain component may pass. The list tries the empty name, the parent, a way through
    // the parent, a nested name and an absolute one.
    for (const char* dir : {"", "..", "../audio_ogg", "audio_ogg/sub", "/audio_ogg"}) {
        EXPECT_FALSE(ResDirMan::getInstance()->loadDir(dir, std::make_unique<UpdateHandler>()))
            << dir;
        // A refused call must leave no entry behind, or the name would count as loading from then
        // on.
        EXPECT_FALSE(ResDirMan::getInstance()->isDirLoading(dir)) << dir;
    }
    EXPECT_EQ(server_.totalRequests(), 0u);
}

TEST_F(ResDirManTest, ChangedFilesAreMergedIntoTheCacheWithSortedManifests) {
    packageVersion1();
    serveVersion2();
    update();
    EXPECT_EQ(listener_.types().front(), kEventTypeUpdateStart);
    EXPECT_EQ(listener_.types().back(), kEventTypeUpdateComplete);
    std::vector<std::string> fetched;
    for (const UpdateEvent& event : listener_.events) {
        if (event.type == kEventTypeUpdateFile) fetched.push_back(event.file);
    }
    // Downloads run in parallel and may finish in any order, so the names are sorted before they
    // are compared.
    std::sort(fetched.begin(), fetched.end());
    EXPECT_THAT(fetched, ElementsAre("audio_ogg/a.ogg", "audio_ogg/c.ogg"));
    EXPECT_EQ(server_.requestCount("audio_ogg/b.ogg"), 0u);

    EXPECT_EQ(read(writable("audio_ogg/a.ogg")), "new a!");
    EXPECT_EQ(read(writable("audio_ogg/c.ogg")), "new c");
    // The unchanged b.ogg gets no copy in the cache, but its line still stands in the manifest
    // below: the list describes the whole directory, wherever each file is found.
    EXPECT_FALSE(exists(writable("audio_ogg/b.ogg")));
    EXPECT_EQ(read(writable("audio_ogg/all.md5")), "v2");
    EXPECT_EQ(read(writable("audio_ogg/files.md5")),
              "audio_ogg/a.ogg\t" + md5Hex("new a!") + "\t6\n" + "audio_ogg/b.ogg\t" +
                  md5Hex("same b") + "\t6\n" + "audio_ogg/c.ogg\t" + md5Hex("new c") + "\t5\n");
    // The engine now finds the newer file first, the unchanged one in the package.
    EXPECT_EQ(files()->fullPathForFilename("audio_ogg/a.ogg"), writable("audio_ogg/a.ogg"));
    EXPECT_EQ(files()->fullPathForFilename("audio_ogg/b.ogg"), package("audio_ogg/b.ogg"));
    EXPECT_TRUE(tempDirGone());
    EXPECT_TRUE(DirUpdater::getInstance()->getDirs().empty());
    // A success takes the directory off the list, and with no directory left there is no retry to
    // keep scheduled.
    EXPECT_FALSE(DirUpdater::getInstance()->isUpdateScheduled());

    // The next update finds nothing to do.
    update();
    // Still the one request of the first update: the second found v2 recorded in the cache and
    // stopped after all.md5.
    EXPECT_EQ(server_.requestCount("audio_ogg/files.md5"), 1u);
}

TEST_F(ResDirManTest, ComparisonCountsBytesToFetchAndExtraSpace) {
    ResDirMan::Entry entry;
    entry.dir = kDir;
    entry.dirPath = kDir + "/";
    // The four names cover the four outcomes: grow has a new digest, same keeps its digest
    // although the sizes differ, gone is missing from the remote list and new is missing from the
    // local one.
    const std::string local = "audio_ogg/grow x1 10\naudio_ogg/same s 7\naudio_ogg/gone g 3\n";
    const std::string remote = "audio_ogg/grow x2 15\naudio_ogg/same s 9\naudio_ogg/new n 4\n";
    ASSERT_TRUE(ResDirMan::getInstance()->compareFilesMD5(local, remote, entry));
    // A changed file counts with its full new size because it is fetched whole; the size of "same"
    // plays no part.
    EXPECT_EQ(entry.totalSize, 15 + 4);
    // Growth counts for a replaced file and the full size for a new one, plus 4096 for each file
    // to fetch: 5 + 4 + 8192 = 8201.
    EXPECT_EQ(entry.extraSize, (15 - 10) + 4 + 2 * 4096);
    EXPECT_EQ(entry.pendingFiles.size(), 2u);
    EXPECT_EQ(entry.pendingFiles.count("audio_ogg/same"), 0u);  // equal digests are skipped
    EXPECT_EQ(entry.localFiles.count("audio_ogg/gone"), 1u);

    // The directory's own manifests are never files to fetch, whichever list names them.
    ResDirMan::Entry naming;
    naming.dir = kDir;
    naming.dirPath = kDir + "/";
    // One list names the directory's manifests on the local side and the other on the remote side.
    // They must stay out of all three collections: fetched as files they would be merged like
    // content, and as stale files they would be deleted.
    ASSERT_TRUE(ResDirMan::getInstance()->compareFilesMD5(
        "audio_ogg/files.md5 f1 3\n", "audio_ogg/all.md5 v 2\naudio_ogg/files.md5 f2 9\n", naming));
    EXPECT_TRUE(naming.pendingFiles.empty());
    EXPECT_TRUE(naming.localFiles.empty());
    EXPECT_TRUE(naming.staleFiles.empty());

    ResDirMan::Entry growth;
    growth.dirPath = kDir + "/";
    ASSERT_TRUE(ResDirMan::getInstance()->compareFilesMD5("audio_ogg/a x1 10\n",
                                                          "audio_ogg/a x2 15\n", growth));
    EXPECT_EQ(growth.totalSize, 15);
    // With a single replaced file there is one allowance of 4096, so the extra need is 5 + 4096 =
    // 4101.
    EXPECT_EQ(growth.extraSize, 5 + 4096);
}

TEST_F(ResDirManTest, FailuresEndTheUpdateWithTheirCode) {
    struct Case {
        const char* name;
        // Called after the server holds a complete version 2 and the disk has plenty of room, so
        // each case spoils just one thing.
        std::function<void(ResourceServer&, uint64_t& diskAvail)> arrange;
        int code;
    };
    const Case cases[] = {
        {"a files.md5 line without size",
         [](ResourceServer& server, uint64_t&) {
             server.put("audio_ogg/files.md5", "audio_ogg/a.ogg 0123\n");
         },
         ResDirHandler::kBadManifest},
        {"all.md5 missing on every server",
         [](ResourceServer& server, uint64_t&) { server.notFound("audio_ogg/all.md5"); },
         ResDirHandler::kDownloadFailed},
        {"a file failing three times",
         [](ResourceServer& server, uint64_t&) { server.notFound("audio_ogg/c.ogg"); },
         ResDirHandler::kDownloadFailed},
        {"a negative size",
         [](ResourceServer& server, uint64_t&) {
             // Replaces the list putDir made; the digest field is there, so the negative size is
             // what makes the line invalid.
             server.put("audio_ogg/files.md5", "audio_ogg/a.ogg 0123 -6\n");
         },
         ResDirHandler::kBadManifest},
        {"free space equal to the need",
         [](ResourceServer&, uint64_t& diskAvail) { diskAvail = (6 + 5) + (1 + 5 + 2 * 4096); },
         ResDirHandler::kNoSpace},
        {"sizes that add up past 64 bits",
         [](ResourceServer& server, uint64_t&) {
             // Each size is the largest signed 64-bit value, so two of them no longer fit into
             // one. The sum must come out as too little space and not wrap round to a small or
             // negative need that would let the downloads begin.
             server.put("audio_ogg/files.md5",
                        "audio_ogg/a.ogg 0123 9223372036854775807\n"
                        "audio_ogg/c.ogg 4567 9223372036854775807\n");
         },
         ResDirHandler::kNoSpace},
    };
    packageVersion1();
    for (const Case& test : cases) {
        // Each case gets its own server, so a file made missing or a list replaced in one case
        // does not reach the next.
        ResourceServer server(kHosts);
        server.putDir(kDir, {{"a.ogg", "new a!"}, {"b.ogg", "same b"}, {"c.ogg", "new c"}}, "v2");
        useServer(server);
        // Set back for every case because the case about free space lowers it.
        diskAvail_ = uint64_t{1} << 40;
        test.arrange(server, diskAvail_);
        update();
        EXPECT_EQ(failureCode(), test.code) << test.name;
        // What stays in the temporary folder is only ever a verified download.
        if (test.code == ResDirHandler::kNoSpace) {
            EXPECT_TRUE(tempDirGone()) << test.name;
        }
        // Which files had arrived when the failure came depends on timing, so a file may be
        // missing from tmp/. One that is there must have its full, right content.
        for (const auto& [path, data] : std::map<std::string, std::string>{
                 {"audio_ogg/a.ogg", "new a!"}, {"audio_ogg/c.ogg", "new c"}}) {
            if (exists(writable("tmp/" + path))) {
                EXPECT_EQ(read(writable("tmp/" + path)), data) << test.name;
            }
        }
        // A failed update leaves the cache untouched: no version recorded and no changed file
        // copied.
        EXPECT_FALSE(exists(writable("audio_ogg/all.md5"))) << test.name;
        EXPECT_FALSE(exists(writable("audio_ogg/a.ogg"))) << test.name;
        // The failed directory is still waiting for its retry and has to go before the next case
        // adds it anew.
        DirUpdater::getInstance()->delDir(kDir);
        // A verified download left in tmp/ would be taken over by the next case instead of being
        // fetched, and that case would no longer start from nothing.
        std::filesystem::remove_all(writable("tmp"));
    }
}

TEST_F(ResDirManTest, DownloadStillRunningWhenTheUpdateFailsIsKeptForTheNextTryOnly) {
    packageVersion1();
    serveVersion2();
    // With a.ogg held and c.ogg missing, the update fails while one download is certain to be
    // still open.
    server_.hold("audio_ogg/a.ogg");
    server_.notFound("audio_ogg/c.ogg");
    startUpdate();
    EXPECT_EQ(failureCode(), ResDirHandler::kDownloadFailed);
    // a.ogg arrives after its update ended: saved, checked, into tmp/ and nowhere else.
    server_.release("audio_ogg/a.ogg");
    // Waits for the loader and not for an event, since the update this download belonged to has
    // already ended.
    runUntil([] { return URLLoader::liveCount() == 0; });
    EXPECT_EQ(server_.requestCount("audio_ogg/a.ogg"), 1u);
    EXPECT_EQ(read(writable("tmp/audio_ogg/a.ogg")), "new a!");
    EXPECT_FALSE(exists(writable("audio_ogg/a.ogg")));
    // The file in tmp/ must not be visible to the engine, which still finds the packaged one.
    EXPECT_EQ(files()->getStringFromFile("audio_ogg/a.ogg"), "old a");
}

TEST_F(ResDirManTest, AFailedUpdateTriedAgainFetchesOnlyWhatItLacked) {
    packageVersion1();
    serveVersion2();
    // The server refuses exactly as many requests as one update makes for a file, so the first
    // update fails and the next finds c.ogg at its first request.
    server_.failFirst("audio_ogg/c.ogg", ResMan::kMaxAttempts);  // missing for one try
    update();
    ASSERT_EQ(failureCode(), ResDirHandler::kDownloadFailed);
    EXPECT_EQ(files()->getStringFromFile("audio_ogg/a.ogg"), "old a");
    EXPECT_FALSE(exists(writable("audio_ogg/all.md5")));

    // Hands the ten minutes straight to the updater instead of moving the fixture's clock.
    DirUpdater::getInstance()->update(600.0f);  // the ten-minute retry
    // Waits on isDirLoading because the list still holds the first update's failure, which would
    // make ended() true at once.
    runUntil([&] { return !ResDirMan::getInstance()->isDirLoading(kDir); });
    EXPECT_EQ(listener_.types().back(), kEventTypeUpdateComplete);
    EXPECT_EQ(server_.requestCount("audio_ogg/a.ogg"), 1u) << "verified on the first try";
    // All the attempts of the first update plus the one that succeeded in the second.
    EXPECT_EQ(server_.requestCount("audio_ogg/c.ogg"), ResMan::kMaxAttempts + 1u);
    EXPECT_EQ(read(writable("audio_ogg/a.ogg")), "new a!");
    EXPECT_EQ(read(writable("audio_ogg/c.ogg")), "new c");
    EXPECT_EQ(read(writable("audio_ogg/all.md5")), "v2");
    EXPECT_TRUE(tempDirGone());
}

TEST_F(ResDirManTest, UpdateWhoseRequestsAreQueuedWhenTheNetworkStopsEnds) {
    packageVersion1();
    serveVersion2();
    NetMan::getInstance()->stop();  // a stopped pool keeps what is queued until it starts
    // Adds the directory by hand: startUpdate() would wait for an end that cannot come while the
    // pool is stopped.
    listener_.events.clear();
    DirUpdater::getInstance()->addDir(kDir);
    // The first request follows the clean-up of the cache folder on the merge worker.
    runUntil([] { return NetMan::getInstance()->pendingCount(NetMan::kDownloadQueue) == 1; });
    ASSERT_EQ(NetMan::getInstance()->pendingCount(NetMan::kDownloadQueue), 1u);
    ASSERT_EQ(URLLoader::liveCount(), 1u);

    // Stopping again has to finish the queued request as failed. If it were just dropped, the
    // loader would stay alive and the update would wait for an answer for good.
    NetMan::getInstance()->stop();
    runUntil([&] { return listener_.ended(); });
    EXPECT_EQ(failureCode(), ResDirHandler::kDownloadFailed);
    EXPECT_FALSE(ResDirMan::getInstance()->isDirLoading(kDir));
    EXPECT_EQ(URLLoader::liveCount(), 0u) << "no loader is left waiting";
    EXPECT_EQ(NetMan::getInstance()->unfinishedCount(), 0u);
    EXPECT_EQ(server_.requestCount("audio_ogg/all.md5"), 0u);
    EXPECT_TRUE(tempDirGone());
}

TEST_F(ResDirManTest, NoSpaceFailsBeforeAnyFileIsFetched) {
    packageVersion1();
    serveVersion2();
    // a.ogg: 6 bytes replacing 5; c.ogg: 5 new bytes; 4096 for each.
    diskAvail_ = (6 + 5) + (1 + 5 + 2 * 4096);
    update();
    EXPECT_EQ(failureCode(), ResDirHandler::kNoSpace);
    EXPECT_EQ(server_.requestCount("audio_ogg/a.ogg") + server_.requestCount("audio_ogg/c.ogg"),
              0u);
    // One byte more than the need, 8210, is enough, which pins the comparison to strictly greater.
    diskAvail_ += 1;
    DirUpdater::getInstance()->delDir(kDir);
    update();
    EXPECT_EQ(listener_.types().back(), kEventTypeUpdateComplete);
}

TEST_F(ResDirManTest, FailedDirectoryIsRetriedEveryTenMinutes) {
    EXPECT_EQ(DirUpdater::retryInterval(), 600.0f) << "docs/features.md says ten minutes";
    packageVersion1();
    serveVersion2();
    server_.notFound("audio_ogg/c.ogg");
    // Taken before the update because the interval runs from the moment the directory was added,
    // not from its failure.
    const double added = clock_;
    update();
    EXPECT_EQ(failureCode(), ResDirHandler::kDownloadFailed);
    // A failed directory stays in the set; that is what the retry works from.
    EXPECT_EQ(DirUpdater::getInstance()->getDirs(), std::set<std::string>{kDir});
    EXPECT_TRUE(DirUpdater::getInstance()->isUpdateScheduled());

    ResourceServer healthy(kHosts);
    healthy.putDir(kDir, {{"a.ogg", "new a!"}, {"b.ogg", "same b"}, {"c.ogg", "new c"}}, "v2\n");
    useServer(healthy);
    // Clears the failure of the first try, so that the empty list below shows that no retry began
    // and ended() later speaks of the retry alone.
    listener_.events.clear();
    // Just short of the interval from the add; a retry would first hand the cache clean-up
    // to the worker and only then ask for all.md5, so the check waits until both are through.
    advanceTo(added + 599.0);
    // Without letting worker and loaders finish, a retry begun too early could still be in its
    // clean-up, and the check for zero requests would pass by mistake.
    settle();
    EXPECT_FALSE(DirUpdater::getInstance()->isDirLoading(kDir));
    EXPECT_EQ(healthy.requestCount("audio_ogg/all.md5"), 0u);
    EXPECT_TRUE(listener_.events.empty());

    // Together with the check at 599 seconds this brackets the retry between the two moments; the
    // spare half second leaves room for the tick.
    advanceTo(added + 600.5);
    runUntil([&] { return listener_.ended(); });
    ASSERT_FALSE(listener_.events.empty());
    EXPECT_EQ(listener_.types().front(), kEventTypeUpdateStart);
    EXPECT_EQ(listener_.types().back(), kEventTypeUpdateComplete);
    // a.ogg, verified in the first try, waited in tmp/: only c.ogg is fetched.
    EXPECT_EQ(healthy.requestCount("audio_ogg/all.md5"), 1u);
    EXPECT_EQ(healthy.requestCount("audio_ogg/a.ogg"), 0u);
    EXPECT_EQ(read(writable("audio_ogg/a.ogg")), "new a!");
    EXPECT_EQ(read(writable("audio_ogg/c.ogg")), "new c");
    EXPECT_TRUE(DirUpdater::getInstance()->getDirs().empty());
    EXPECT_FALSE(DirUpdater::getInstance()->isUpdateScheduled());
}

TEST_F(ResDirManTest, AShortenedRetryIntervalIsTheOneScheduled) {
    // Set before the directory is added, so that the schedule made for it uses the new value.
    DirUpdater::setRetryInterval(120.0f);
    packageVersion1();
    serveVersion2();
    server_.notFound("audio_ogg/c.ogg");
    const double added = clock_;
    update();
    ASSERT_EQ(failureCode(), ResDirHandler::kDownloadFailed);
    // The retry is measured against this count, so the test does not depend on how often the first
    // try asked.
    const size_t asked = server_.requestCount("audio_ogg/all.md5");
    // 119 and 120.5 seconds lie on either side of the new interval. Had the default of 600 been
    // scheduled, the second check would see no further request.
    advanceTo(added + 119.0);
    settle();
    EXPECT_EQ(server_.requestCount("audio_ogg/all.md5"), asked);
    advanceTo(added + 120.5);
    settle();
    EXPECT_EQ(server_.requestCount("audio_ogg/all.md5"), asked + 1);
}

TEST_F(ResDirManTest, SecondAddWhileUpdatingStartsNothing) {
    packageVersion1();
    serveVersion2();
    // Holding the version back keeps the first update in progress for as long as the test needs to
    // add the directory again.
    server_.hold("audio_ogg/all.md5");
    DirUpdater::getInstance()->addDir(kDir);
    runUntil([&] { return server_.requestCount("audio_ogg/all.md5") == 1; });
    DirUpdater::getInstance()->addDir(kDir);
    // The updater was asked above; here the manager itself must refuse a second load of a
    // directory that is still loading.
    EXPECT_FALSE(ResDirMan::getInstance()->loadDir(kDir, std::make_unique<UpdateHandler>()));
    server_.release("audio_ogg/all.md5");
    runUntil([&] { return listener_.ended(); });
    EXPECT_EQ(server_.requestCount("audio_ogg/all.md5"), 1u);
}

TEST_F(ResDirManTest, TenFilesDownloadAtMostFourAtATime) {
    std::map<std::string, std::string> served;
    // Nothing is packaged, so all ten files are new. Their sizes run from 10 to 19 bytes, which
    // makes the share of the bytes loaded grow with every file.
    for (int i = 0; i < 10; ++i) served["f" + std::to_string(i)] = std::string(10 + i, 'a' + i);
    server_.putDir(kDir, served, "v2");
    for (const auto& [name, data] : served) server_.hold("audio_ogg/" + name);
    DirUpdater::getInstance()->addDir(kDir);
    // With every file held, the requests that reached the server and those queued for a
    // worker are the downloads in flight.
    const auto inFlight = [&] {
        size_t requested = 0;
        for (const auto& [name, data] : served)
            requested += server_.requestCount("audio_ogg/" + name);
        return requested + NetMan::getInstance()->pendingCount(NetMan::kDownloadQueue);
    };
    size_t mostInFlight = 0;
    // Stops at four or at the end of the update, so a failure does not leave the loop waiting for
    // a fourth download.
    runUntil([&] {
        mostInFlight = std::max(mostInFlight, inFlight());
        return mostInFlight >= 4 || listener_.ended();
    });
    // Reaching four does not show that four is the limit. These further frames give a fifth
    // download the chance to begin while none of the others can finish.
    for (int i = 0; i < 100; ++i) {
        frame();
        mostInFlight = std::max(mostInFlight, inFlight());
    }
    for (const auto& [name, data] : served) server_.release("audio_ogg/" + name);
    runUntil([&] { return listener_.ended(); });
    EXPECT_EQ(mostInFlight, 4u);
    EXPECT_EQ(listener_.types().back(), kEventTypeUpdateComplete);
    ASSERT_EQ(listener_.percents.size(), 10u);
    // The share may not fall from one file to the next, whatever order the files arrive in, and
    // the last file brings it to exactly 1.
    EXPECT_TRUE(std::is_sorted(listener_.percents.begin(), listener_.percents.end()));
    EXPECT_GT(listener_.percents.front(), 0.0f);
    EXPECT_FLOAT_EQ(listener_.percents.back(), 1.0f);
    // The directory is no longer being updated, so its share reads 0 again.
    EXPECT_EQ(DirUpdater::getInstance()->getDirUpdatePercent(kDir), 0.0f);
}

TEST_F(ResDirManTest, PartialMergeKeepsCopiedFilesAndDropsTheVersion) {
    packageVersion1();
    server_.putDir(kDir, {{"a.ogg", "new a!"}, {"b.ogg", "same b"}, {"sub/x.ogg", "new x"}}, "v2");
    // A folder where the cache needs the file: sub/x.ogg downloads but cannot be copied.
    putCached("audio_ogg/sub/x.ogg/in-the-way", "a file nothing lists");
    // An older version is recorded beforehand to show that a merge that fails part way removes it:
    // the cache now holds a mixture that no version describes.
    putCached("audio_ogg/all.md5", "v0");
    update();
    EXPECT_EQ(failureCode(), ResDirHandler::kMergeFailed);
    EXPECT_EQ(read(writable("audio_ogg/a.ogg")), "new a!");
    EXPECT_FALSE(exists(writable("audio_ogg/all.md5")));
    FileAttrMap written;
    ASSERT_TRUE(parseFilesMD5(read(writable("audio_ogg/files.md5")), written));
    // The file that could not be copied must not be listed. A line for it would match the server's
    // digest next time, and the missing file would be skipped.
    EXPECT_EQ(written.count("audio_ogg/sub/x.ogg"), 0u);
    EXPECT_EQ(written["audio_ogg/a.ogg"].md5, md5Hex("new a!"));
    // The unchanged packaged file keeps its line even though the merge failed.
    EXPECT_EQ(written["audio_ogg/b.ogg"].md5, md5Hex("same b"));
    EXPECT_TRUE(tempDirGone());
}

TEST_F(ResDirManTest, HostileManifestPathsAreRefusedAndNothingIsWrittenOutside) {
    // The paths try the parent folder, an absolute path, another directory, backslashes, a dot
    // component, a name that merely begins like the directory's, and the directory itself with no
    // file name. A plain prefix test without the slash would let "audio_oggx" through.
    const char* hostile[] = {
        "../outside.ogg",
        "audio_ogg/../../outside.ogg",
        "/tmp/outside.ogg",
        "common/subjects.json",
        "audio_ogg\\..\\outside.ogg",
        "audio_ogg/./x.ogg",
        "audio_oggx/outside.ogg",
        "audio_ogg/",
    };
    for (const char* path : hostile) {
        ResourceServer fresh(kHosts);
        fresh.put("audio_ogg/all.md5", "v9");
        // A good line stands before the bad one. Since the list is refused as a whole, fine.ogg
        // must not be fetched either, which the count of two requests shows.
        fresh.put("audio_ogg/files.md5",
                  manifestLine("audio_ogg/fine.ogg", "fine") + manifestLine(path, "evil"));
        fresh.put("audio_ogg/fine.ogg", "fine");
        useServer(fresh);
        update();
        EXPECT_EQ(failureCode(), ResDirHandler::kBadManifest) << path;
        EXPECT_EQ(fresh.totalRequests(), 2u) << path;  // the two manifests only
        DirUpdater::getInstance()->delDir(kDir);
    }
    // This test packages and caches nothing, so any file found anywhere below the temporary folder
    // was written by one of the updates.
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(temp_.path())) {
        if (!entry.is_directory()) written.push_back(entry.path().string());
    }
    EXPECT_THAT(written, ::testing::IsEmpty());
}

TEST_F(ResDirManTest, CorruptedDownloadIsRetriedAndNeverMerged) {
    packageVersion1();
    serveVersion2();
    server_.corrupt("audio_ogg/c.ogg");
    update();
    EXPECT_EQ(failureCode(), ResDirHandler::kDownloadFailed);
    // A body whose digest is wrong counts as a failed attempt like any other, so the file is asked
    // for until the three attempts are used up.
    EXPECT_EQ(server_.requestCount("audio_ogg/c.ogg"), 3u);
    EXPECT_FALSE(exists(writable("audio_ogg/c.ogg")));
    // The good a.ogg stays out of the cache too, because the merge begins only when every file has
    // arrived.
    EXPECT_FALSE(exists(writable("audio_ogg/a.ogg")));
    EXPECT_FALSE(exists(writable("audio_ogg/all.md5")));
    EXPECT_FALSE(exists(writable("tmp/audio_ogg/c.ogg"))) << "never saved, even in tmp/";
}

TEST_F(ResDirManTest, StaleFilesLeaveOnlyTheCacheAndOnlyAfterASuccess) {
    packageVersion1();
    putPackaged("audio_ogg/old.ogg", "packaged old");
    putCached("audio_ogg/old.ogg", "cached old");
    // The cached list names old.ogg, which the served version no longer has, and a path leading
    // out of the writable folder. The first may be deleted after a success, the second must be
    // left alone.
    putCached("audio_ogg/files.md5", manifestLine("audio_ogg/a.ogg", "old a") +
                                         manifestLine("audio_ogg/old.ogg", "cached old") +
                                         manifestLine("../victim", "victim"));
    // Lies beside the writable folder, just where "../victim" leads from there, so a deletion that
    // trusted the cached list would hit it.
    temp_.write("victim", "victim");
    serveVersion2();
    server_.notFound("audio_ogg/c.ogg");
    update();
    EXPECT_EQ(failureCode(), ResDirHandler::kDownloadFailed);
    // The old version must stay complete until the new one is in place, so stale files are not
    // removed at the start of an update.
    EXPECT_TRUE(exists(writable("audio_ogg/old.ogg"))) << "kept while the update failed";

    DirUpdater::getInstance()->delDir(kDir);
    ResourceServer healthy(kHosts);
    healthy.putDir(kDir, {{"a.ogg", "new a!"}, {"b.ogg", "same b"}, {"c.ogg", "new c"}}, "v2");
    useServer(healthy);
    update();
    EXPECT_EQ(listener_.types().back(), kEventTypeUpdateComplete);
    EXPECT_FALSE(exists(writable("audio_ogg/old.ogg")));
    // Only the cache copy goes; the packaged file of the same name is not the updater's to delete.
    EXPECT_EQ(read(package("audio_ogg/old.ogg")), "packaged old");
    EXPECT_EQ(read(temp_ / "victim"), "victim");
    FileAttrMap written;
    ASSERT_TRUE(parseFilesMD5(read(writable("audio_ogg/files.md5")), written));
    // The line goes although a packaged old.ogg remains, because the written list follows the
    // server's.
    EXPECT_EQ(written.count("audio_ogg/old.ogg"), 0u);
}

TEST_F(ResDirManTest, FileDroppedAndListedAgainIsFetchedAgain) {
    packageVersion1();
    serveVersion2();
    update();
    ASSERT_EQ(read(writable("audio_ogg/c.ogg")), "new c");
    // Version 3 only drops c.ogg: nothing to fetch, yet the cache copy and its line go.
    server_.putDir(kDir, {{"a.ogg", "new a!"}, {"b.ogg", "same b"}}, "v3");
    // With no file to fetch the merge must still run, or the stale copy, its line and the old
    // version would remain.
    update();
    EXPECT_EQ(listener_.types().back(), kEventTypeUpdateComplete);
    EXPECT_FALSE(exists(writable("audio_ogg/c.ogg")));
    EXPECT_EQ(read(writable("audio_ogg/all.md5")), "v3");
    // Version 4 lists the same c.ogg again: it is not taken for the deleted copy.
    server_.putDir(kDir, {{"a.ogg", "new a!"}, {"b.ogg", "same b"}, {"c.ogg", "new c"}}, "v4");
    // If version 3 had left the line of c.ogg in the cached list, its digest would match here, the
    // fetch would be skipped and the file would be missing.
    update();
    EXPECT_EQ(listener_.types().back(), kEventTypeUpdateComplete);
    EXPECT_EQ(read(writable("audio_ogg/c.ogg")), "new c");
    EXPECT_EQ(read(writable("audio_ogg/all.md5")), "v4");
}

}  // namespace

namespace {

std::string upperCased(std::string text) {
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char above 127 may have.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The manifest line of `data` with its digest in capitals.
std::string capitalLine(const std::string& path, const std::string& data) {
    return path + "\t" + upperCased(md5Hex(data)) + "\t" + std::to_string(data.size()) + "\n";
}

TEST_F(ResDirManTest, DigestsDifferingOnlyInLetterCaseAreTheSame) {
    struct Case {
        const char* name;
        std::string served;  // the server's "all.md5"
        // How many requests for files.md5 the case may cause: none when the version already
        // matches, one when the lists have to be compared.
        size_t listRequests;
    };
    const std::string version = md5Hex("the list");
    const Case cases[] = {
        {"a version in capitals", upperCased(version), 0},
        {"a new version whose list only capitalises its digests", "v3", 1},
    };
    // The package has the very bytes the server offers, so any request for a file can come only
    // from taking the two spellings of a digest for different ones.
    putPackaged("audio_ogg/a.ogg", "new a!");
    putPackaged("audio_ogg/b.ogg", "same b");
    putPackaged("audio_ogg/files.md5", manifestLine("audio_ogg/a.ogg", "new a!") +
                                           manifestLine("audio_ogg/b.ogg", "same b"));
    putPackaged("audio_ogg/all.md5", version);
    for (const Case& c : cases) {
        // A cache of its own for each case, so that what one case records does not decide the
        // next.
        TempDir cache;
        files()->setWritablePath(cache / "writable");
        server_.putDir(kDir, {{"a.ogg", "new a!"}, {"b.ogg", "same b"}}, c.served);
        // Must follow putDir, whose own list it replaces with the one in capitals.
        server_.put("audio_ogg/files.md5", capitalLine("audio_ogg/a.ogg", "new a!") +
                                               capitalLine("audio_ogg/b.ogg", "same b"));
        // The server is shared by both cases, so requests are counted from here.
        const size_t listsBefore = server_.requestCount("audio_ogg/files.md5");
        update();
        EXPECT_EQ(listener_.types().back(), kEventTypeUpdateComplete) << c.name;
        EXPECT_EQ(server_.requestCount("audio_ogg/files.md5") - listsBefore, c.listRequests)
            << c.name;
        EXPECT_EQ(server_.requestCount("audio_ogg/a.ogg"), 0u) << c.name;
        EXPECT_EQ(server_.requestCount("audio_ogg/b.ogg"), 0u) << c.name;
        DirUpdater::getInstance()->delDir(kDir);
        // The version is recorded (or was the same): the next launch asks only for it.
        update();
        // The count from the start of the case has not grown, so the second update got by without
        // the list. In the second case this shows that "v3" was recorded although no file changed.
        EXPECT_EQ(server_.requestCount("audio_ogg/files.md5") - listsBefore, c.listRequests)
            << c.name;
        DirUpdater::getInstance()->delDir(kDir);
    }
    // The caches were local to the loop, so the writable path goes back to the fixture's own
    // folder before TearDown runs.
    files()->setWritablePath(temp_ / "writable");
}

TEST_F(ResDirManTest, TemporaryFilesOfInterruptedWritesGoBeforeTheUpdate) {
    packageVersion1();
    // The served version equals the packaged one, so the update has nothing to fetch; the clean-up
    // has to happen all the same.
    server_.putDir(kDir, {{"a.ogg", "old a"}, {"b.ogg", "same b"}}, "v1");
    // A leftover's name is ".tmp-" followed by exactly six letters or digits, and one in a
    // subfolder counts as well.
    const char* leftovers[] = {"audio_ogg/.tmp-BEbjmR", "audio_ogg/.tmp-1AAJ29",
                               "audio_ogg/sub/.tmp-a1B2c3"};
    const char* kept[] = {
        "audio_ogg/.tmp-abcdef",    // listed: a resource, whatever its name
        "audio_ogg/.tmp-abcde",     // five letters: no temporary file's name
        "audio_ogg/.tmp-ab-cde",    // not only letters and digits
        "audio_ogg/x.tmp-abcdefg",  // more before and after
        "common/.tmp-QWErty",       // another directory's folder
    };
    for (const char* path : leftovers) putCached(path, "part of a write");
    for (const char* path : kept) putCached(path, "kept");
    // This line is what protects ".tmp-abcdef", whose name otherwise fits the pattern: the
    // clean-up has to consult the cached list before deleting.
    putCached("audio_ogg/files.md5", manifestLine("audio_ogg/.tmp-abcdef", "kept"));
    update();
    EXPECT_EQ(listener_.types().back(), kEventTypeUpdateComplete);
    for (const char* path : leftovers) EXPECT_FALSE(exists(writable(path))) << path;
    for (const char* path : kept) EXPECT_TRUE(exists(writable(path))) << path;
}

TEST_F(ResDirManTest, FilesAlreadyVerifiedInTheTemporaryFolderAreNotFetchedAgain) {
    packageVersion1();
    serveVersion2();
    putCached("tmp/audio_ogg/a.ogg", "new a!");  // left by an interrupted update
    putCached("tmp/audio_ogg/c.ogg", "new C");   // the right size, not the right bytes
    update();
    EXPECT_EQ(listener_.types().back(), kEventTypeUpdateComplete);
    // The file in tmp/ was accepted by its digest and still went through the merge. The other one
    // has the right length, so a check of the size alone would have let it in.
    EXPECT_EQ(server_.requestCount("audio_ogg/a.ogg"), 0u);
    EXPECT_EQ(server_.requestCount("audio_ogg/c.ogg"), 1u);
    EXPECT_EQ(read(writable("audio_ogg/a.ogg")), "new a!");
    EXPECT_EQ(read(writable("audio_ogg/c.ogg")), "new c");
    EXPECT_EQ(read(writable("audio_ogg/all.md5")), "v2");
    EXPECT_TRUE(tempDirGone());
}

TEST_F(ResDirManTest, ATrickleEndsWithinTheLowSpeedWindowAndIsRetried) {
    URLLoader::setLowSpeedSeconds(1);
    packageVersion1();
    // Trickled, the file would take ten seconds.
    const std::string longer(200, 'c');
    server_.putDir(kDir, {{"a.ogg", "old a"}, {"b.ogg", "same b"}, {"c.ogg", longer}}, "v2");
    server_.trickle("audio_ogg/c.ogg", 1);
    update();
    // The limit is static and would go on applying to later tests, so it is set back as soon as
    // the update is over.
    URLLoader::setLowSpeedSeconds(0);
    EXPECT_EQ(listener_.types().back(), kEventTypeUpdateComplete);
    // One request that was cut off for being too slow and one that brought the file.
    EXPECT_EQ(server_.requestCount("audio_ogg/c.ogg"), 2u);
    EXPECT_EQ(read(writable("audio_ogg/c.ogg")), longer);
}

TEST_F(ResDirManTest, ABodyLongerThanItsListedSizeFailsAsSoonAsItPassesIt) {
    packageVersion1();
    serveVersion2();
    server_.oversize("audio_ogg/c.ogg");
    update();
    EXPECT_EQ(failureCode(), ResDirHandler::kDownloadFailed);
    // A body that is too long is treated as a failed attempt, so the usual three are made before
    // the update gives up.
    EXPECT_EQ(server_.requestCount("audio_ogg/c.ogg"), 3u);
    EXPECT_FALSE(exists(writable("audio_ogg/all.md5")));
}

TEST_F(ResDirManTest, TheMergeRunsOffTheMainThreadWhileFramesGoOn) {
    packageVersion1();
    serveVersion2();
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false, released = false, onMain = false;
    // The hook holds the merge at its first step until the test releases it; at later steps the
    // condition is already true and it passes straight through. Waiting gives up the mutex, which
    // lets the main thread read the flags meanwhile.
    ResDirMan::getInstance()->setMergeStepHook([&] {
        std::unique_lock<std::mutex> lock(mutex);
        onMain = onMain || Thread::isInMainThread();
        entered = true;
        changed.notify_all();
        changed.wait(lock, [&] { return released; });
    });
    listener_.events.clear();
    // The directory is added by hand because startUpdate() would wait for an end that the blocked
    // merge cannot reach.
    DirUpdater::getInstance()->addDir(kDir);
    runUntil([&] {
        std::lock_guard<std::mutex> lock(mutex);
        return entered;
    });
    for (int i = 0; i < 10; ++i) frame();  // the main loop runs while the merge waits
    EXPECT_FALSE(listener_.ended());
    EXPECT_TRUE(ResDirMan::getInstance()->isDirLoading(kDir));
    {
        // The flag is changed under the mutex, so the worker cannot miss the wake-up between
        // testing the condition and going to sleep.
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
    }
    changed.notify_all();
    runUntil([&] { return listener_.ended() && !ResDirMan::getInstance()->isDirLoading(kDir); });
    // The hook refers to local variables of this test, so it has to be removed before they go out
    // of scope.
    ResDirMan::getInstance()->setMergeStepHook(nullptr);
    EXPECT_FALSE(onMain);
    EXPECT_EQ(listener_.types().back(), kEventTypeUpdateComplete);
    EXPECT_TRUE(listener_.onMainThreadOnly);
    EXPECT_EQ(read(writable("audio_ogg/all.md5")), "v2");
}

}  // namespace

namespace {

// Names any file system takes: at the 255-byte limit, with URL delimiters, in UTF-8.
const std::vector<std::string> kListableNames = {
    std::string(251, 'n') + ".ogg",
    "100%.ogg",
    "a#b.ogg",
    "what?.ogg",
    "x%2Fy.ogg",
    "\xc3\xbc"
    "ber-\xe2\x82\xac.ogg",
};

}  // namespace

// A control byte costs only the line it stands in and the update still succeeds, unlike a path
// leading outside the directory, which makes the whole list invalid.
TEST_F(ResDirManTest, NamesOfEveryKindAreFetchedAndMergedAndAControlByteSkipsOnlyItsLine) {
    std::map<std::string, std::string> served;
    for (const std::string& name : kListableNames) served[name] = "bytes of " + name;
    // Served and listed like the rest, so that its absence later comes from the skipped line. The
    // escape ends before the n, which is not a hexadecimal digit.
    served["bad\x01name.ogg"] = "never asked for";
    server_.putDir(kDir, served, "v2");
    update();
    ASSERT_EQ(listener_.types().back(), kEventTypeUpdateComplete) << "code " << failureCode();
    for (const std::string& name : kListableNames) {
        const std::string path = kDir + "/" + name;
        EXPECT_EQ(read(writable(path)), served[name]) << name;
        EXPECT_EQ(server_.requestCount(path), 1u) << name;
    }
    EXPECT_EQ(server_.requestCount(kDir + "/bad\x01name.ogg"), 0u);
    EXPECT_FALSE(exists(writable(kDir + "/bad\x01name.ogg")));
    FileAttrMap listed;
    ASSERT_TRUE(parseFilesMD5(read(writable("audio_ogg/files.md5")), listed));
    // The recorded list has just the good names; the skipped one must not be noted as present.
    EXPECT_EQ(listed.size(), kListableNames.size());
    EXPECT_EQ(read(writable("audio_ogg/all.md5")), "v2");
}

// How one download of a group ended: 1 saved, 2 failed.
class OutcomeHandler : public ResHandler {
public:
    explicit OutcomeHandler(std::shared_ptr<int> outcome) : outcome_(std::move(outcome)) {}
    void onLoadOneSuccess(const std::string&, const std::string&, const std::string&) override {
        *outcome_ = 1;
    }
    void onLoadOneFail(const std::string&) override { *outcome_ = 2; }

private:
    // Shared with the test because the handler itself is handed over to loadRes; the test can read
    // the result whatever becomes of the handler.
    std::shared_ptr<int> outcome_;
};

TEST_F(ResDirManTest, FilesNamedWithSpacesAndDelimitersArriveSavedUnderTheirNames) {
    std::vector<std::string> names = kListableNames;
    // Added for this test alone: the fields of a files.md5 line may be separated by spaces, as in
    // the comparison test, whereas a path given to loadRes passes through no list.
    names.push_back("with space.png");
    for (const std::string& name : names) {
        const std::string path = "activity/" + name;
        server_.put(path, "picture " + name);
        // A new value for each name, 0 while the download is under way, so a late call for an
        // earlier file cannot be taken for this one.
        auto outcome = std::make_shared<int>(0);
        ResMan::getInstance()->loadRes(path, writable("tmp"),
                                       std::make_unique<OutcomeHandler>(outcome), true, false);
        runUntil([&] { return *outcome != 0 && URLLoader::liveCount() == 0; });
        EXPECT_EQ(*outcome, 1) << name;
        EXPECT_EQ(read(writable("tmp/" + path)), "picture " + name) << name;
        EXPECT_EQ(server_.requestCount(path), 1u) << name;
    }
}

TEST_F(ResDirManTest, ARelativeWritableDirectoryIsTakenFromTheCurrentOne) {
    packageVersion1();
    serveVersion2();
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(temp_.path());
    // The relative path has to be resolved at this call, while the current directory is still the
    // temporary one; resolving it at each use would lead elsewhere after the next line.
    files()->setWritablePath("relative/data");
    std::filesystem::current_path(before);  // the update must not depend on it
    EXPECT_EQ(files()->getWritablePath(), temp_ / "relative/data/");
    update();
    EXPECT_EQ(listener_.types().back(), kEventTypeUpdateComplete) << "code " << failureCode();
    EXPECT_EQ(read(temp_ / "relative/data/audio_ogg/a.ogg"), "new a!");
    EXPECT_EQ(read(temp_ / "relative/data/audio_ogg/all.md5"), "v2");
}

namespace {

// Every step of one update as the main thread heard of it.
class StepLog : public ResDirHandler {
public:
    struct Shared {
        std::vector<std::pair<std::string, std::string>> steps;  // (what, path)
        bool onMainThreadOnly = true;
        // -1 while the load runs, 0 after success and 1 after failure, so a value of 0 or more
        // means it has ended.
        int result = -1;
    };
    explicit StepLog(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
    void onAllMD5LoadStart(const std::string&, const std::string&, int) override {}
    void onAllMD5Compared(const std::string&, bool) override {}
    void onFilesMD5LoadStart(const std::string&, const std::string&, int) override {}
    void onFilesMD5Compared(const std::string&) override {}
    void onFileLoadStart(const std::string&, const std::string& path, int) override {
        note("start", path);
    }
    void onFileLoadSuccess(const std::string&, const std::string& path,
                           const std::string&) override {
        note("done", path);
    }
    void onLoadSuccess(const std::string&) override { shared_->result = 0; }
    void onLoadFail(const std::string&, const std::string&, int) override { shared_->result = 1; }

private:
    void note(const char* what, const std::string& path) {
        // The steps are kept without a lock, which is sound only while every call comes on the
        // main thread; the flag lets the test check that.
        shared_->onMainThreadOnly = shared_->onMainThreadOnly && Thread::isInMainThread();
        shared_->steps.emplace_back(what, path);
    }
    std::shared_ptr<Shared> shared_;
};

}  // namespace

TEST_F(ResDirManTest, FilesFollowOneAnotherWithoutWaitingForAFrameAndArriveInOrder) {
    // Well above the limit of four at a time, so at least twenty files can start only after
    // another has finished.
    constexpr int kFiles = 24;
    std::map<std::string, std::string> served;
    for (int i = 0; i < kFiles; ++i) served["f" + std::to_string(i)] = "file " + std::to_string(i);
    server_.putDir(kDir, served, "v2");
    auto log = std::make_shared<StepLog::Shared>();
    ASSERT_TRUE(ResDirMan::getInstance()->loadDir(kDir, std::make_unique<StepLog>(log)));
    // Counts at the server and not through the handler, because the handler hears nothing between
    // frames while the server sees each request as it comes.
    const auto fileRequests = [&] {
        size_t count = 0;
        for (const auto& [name, data] : served) count += server_.requestCount(kDir + "/" + name);
        return count;
    };
    // Leaves as soon as a first file is asked for; the check of the result keeps an early failure
    // from being waited on.
    runUntil([&] { return fileRequests() > 0 || log->result >= 0; });
    // No frame from here on: each completion starts the next download by itself, and
    // the main thread hears of nothing until its next frame.
    const size_t heardBefore = log->steps.size();
    // Real time is used because no frame runs here to move the virtual clock. The ten seconds end
    // the loop if downloads do depend on frames.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (fileRequests() < served.size() && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(fileRequests(), served.size()) << "downloads waited for the main thread's frames";
    // The completions have to wait in a queue for the next frame; a step noted during the loop
    // would mean the handler was called from another thread.
    EXPECT_EQ(log->steps.size(), heardBefore);

    runUntil([&] { return log->result >= 0; });
    EXPECT_EQ(log->result, 0);
    EXPECT_TRUE(log->onMainThreadOnly);
    // Every file was heard of twice, its start first.
    std::map<std::string, int> seen;
    for (const auto& [what, path] : log->steps) {
        if (what == "start") {
            // The count of a path goes from 0 to 1 at its start and from 1 to 2 when done. A
            // "done" that came first would find 0 and fail, and a second start would find at least
            // 1.
            EXPECT_EQ(seen[path]++, 0) << path << " started twice";
        } else {
            EXPECT_EQ(seen[path]++, 1) << path << " done before its start";
        }
    }
    EXPECT_EQ(seen.size(), served.size());
    for (const auto& [name, data] : served) EXPECT_EQ(read(writable(kDir + "/" + name)), data);
}
