// The resource loader against three loopback hosts: server choice and routing, groups
// that complete once with the right verdict, at most three attempts per file on freshly
// drawn servers, saving on the worker or the main thread, write failures that are not
// retried, manifest checks of the bytes, and single-file downloads with their events.
#include "resources/ResMan.h"
#include "resources/ResourceFixture.h"
#include "resources/SingleFileHandler.h"
#include "resources/URLLoader.h"
#include "runtime/EventMan.h"

#include <gmock/gmock.h>

#include <memory>
#include <set>
#include <vector>

using ::testing::ElementsAre;

namespace {

// What a group told its handler, kept after the group deleted the handler.
struct GroupLog {
    // Path and attempt number of each start in call order, so a retried file appears once per
    // attempt.
    std::vector<std::pair<std::string, int>> starts;
    std::vector<std::string> successes, failures, savePaths, data;
    int completions = 0;
    bool allSucceeded = false;
    // Successes plus failures counted at the moment of completion. A result arriving later would
    // not raise it, so a value equal to the group's size shows that completion came last.
    size_t finishedBeforeComplete = 0;
    bool onMainThread = true;
};

// The loader takes this handler as a unique_ptr, so a test can't look at it once the group is
// done. It therefore writes into a log that it shares with the test through a shared_ptr.
class RecordingHandler : public ResHandler {
public:
    explicit RecordingHandler(std::shared_ptr<GroupLog> log) : log_(std::move(log)) {}
    void onLoadOneStart(const std::string& path, int attempt) override {
        note();
        log_->starts.emplace_back(path, attempt);
    }
    void onLoadOneSuccess(const std::string& path, const std::string& savePath,
                          const std::string& data) override {
        note();
        log_->successes.push_back(path);
        log_->savePaths.push_back(savePath);
        log_->data.push_back(data);
    }
    void onLoadOneFail(const std::string& path) override {
        note();
        log_->failures.push_back(path);
    }
    void onLoadComplete(const std::string&, bool allSucceeded) override {
        note();
        log_->finishedBeforeComplete = log_->successes.size() + log_->failures.size();
        ++log_->completions;
        log_->allSucceeded = allSucceeded;
    }

private:
    // Sticky: a single callback off the main thread turns the flag false for good, whatever thread
    // the later ones use.
    void note() { log_->onMainThread = log_->onMainThread && Thread::isInMainThread(); }
    std::shared_ptr<GroupLog> log_;
};

class SingleFileListener : public EventListener {
public:
    void onEvent(Event* event) {
        // The cast is unchecked and holds only because the listener is registered for
        // kSingleFileLoadEvent alone. Registering it for another event type would break it.
        auto* single = static_cast<SingleFileEvent*>(event);
        statuses.push_back(single->status);
        tags.insert(single->tag);
    }
    std::vector<int> statuses;
    std::set<int> tags;
};

class ResManTest : public ResourceFixture {
protected:
    ResMan* man() { return ResMan::getInstance(); }

    // Loads one group and returns its log once the group has ended. An empty saveDir stands for
    // the writable folder.
    std::shared_ptr<GroupLog> load(const std::vector<std::string>& paths, bool saveFile = false,
                                   bool onMainThread = false,
                                   const std::string& saveDir = std::string()) {
        auto log = std::make_shared<GroupLog>();
        man()->loadRes(paths, saveDir.empty() ? writable("") : saveDir,
                       std::make_unique<RecordingHandler>(log), saveFile, onMainThread);
        // Waiting for the group count to fall to zero as well keeps one load's group from still
        // being registered when the next load in the same test begins.
        runUntil([&] { return log->completions > 0 && man()->groupCount() == 0; });
        return log;
    }
};

TEST_F(ResManTest, ServersGetTheirSlashAndAreAllDrawn) {
    man()->clearResServers();
    man()->addResServer("http://a.example/res");
    man()->addResServer("http://b.example/res/");
    std::set<std::string> seen;
    // The set folds repeated draws together. Equality then shows that both servers came up and
    // that each base, given with or without its slash, is joined to the path by exactly one.
    for (int i = 0; i < 10; ++i) seen.insert(man()->getResUrl("common/x.png"));
    EXPECT_EQ(seen, (std::set<std::string>{"http://a.example/res/common/x.png",
                                           "http://b.example/res/common/x.png"}));
}

TEST_F(ResManTest, VersionedDirectoriesAreRoutedToTheirFolder) {
    man()->clearResServers();
    man()->addResServer("http://a.example/res/");
    // Only a whole first directory counts: "social/" is routed, while "socialx/" merely shares the
    // prefix and a bare "social" has no directory at all. The routed folder goes in front of the
    // complete path, so "social" appears again after "social_100".
    const std::pair<const char*, const char*> cases[] = {
        {"social/icon.png", "http://a.example/res/update_dir/social_100/social/icon.png"},
        {"socialx/icon.png", "http://a.example/res/socialx/icon.png"},
        {"bingo_common/a.b", "http://a.example/res/update_dir/bingo_common_100/bingo_common/a.b"},
        {"social", "http://a.example/res/social"},
        {"audio_ogg/a.ogg", "http://a.example/res/audio_ogg/a.ogg"},
    };
    for (const auto& [path, url] : cases) EXPECT_EQ(man()->getResUrl(path), url) << path;
}

TEST_F(ResManTest, SocialFilesAreFetchedFromTheVersionedFolder) {
    // Stored only under the versioned folder, so a request for the plain path would find nothing
    // and the group would fail.
    server_.put("update_dir/social_100/social/face.txt", "versioned");
    const auto log = load({"social/face.txt"});
    EXPECT_TRUE(log->allSucceeded);
    EXPECT_THAT(log->data, ElementsAre("versioned"));
}

TEST_F(ResManTest, GroupWithOneMissingFileCompletesOnceAfterTheLast) {
    server_.put("d/a.txt", "alpha");
    server_.put("d/c.txt", "gamma");
    const auto log = load({"d/a.txt", "d/b.txt", "d/c.txt"});
    EXPECT_EQ(log->completions, 1);
    // Two successes and one failure make the 3. The missing file goes through all its attempts
    // before the group may complete.
    EXPECT_EQ(log->finishedBeforeComplete, 3u);
    EXPECT_FALSE(log->allSucceeded);
    // Compared as a set because the order in which the files of a group finish is not part of the
    // contract.
    EXPECT_EQ(std::set<std::string>(log->successes.begin(), log->successes.end()),
              (std::set<std::string>{"d/a.txt", "d/c.txt"}));
    EXPECT_THAT(log->failures, ElementsAre("d/b.txt"));
    EXPECT_TRUE(log->onMainThread);
    EXPECT_EQ(server_.requestCount("d/b.txt"), 3u);
}

TEST_F(ResManTest, EveryAttemptDrawsItsServerAfresh) {
    // One file alone: its three draws are consecutive, so they name three hosts.
    const auto log = load({"d/missing.txt"});
    EXPECT_THAT(log->failures, ElementsAre("d/missing.txt"));
    // A retry that stayed with its first host would put all three requests on one entry.
    EXPECT_THAT(server_.requestsPerHost("d/missing.txt"), ElementsAre(1u, 1u, 1u));
}

TEST_F(ResManTest, FileThatFailsTwiceIsReportedOnceAsSuccess) {
    server_.put("d/a.txt", "alpha");
    // Attempts 1 and 2 fail and the third, the last one allowed, succeeds. The handler hears of
    // every start but not of the two failures in between.
    server_.failFirst("d/a.txt", 2);
    const auto log = load({"d/a.txt"});
    EXPECT_TRUE(log->allSucceeded);
    EXPECT_THAT(log->successes, ElementsAre("d/a.txt"));
    EXPECT_TRUE(log->failures.empty());
    EXPECT_EQ(log->starts, (std::vector<std::pair<std::string, int>>{
                               {"d/a.txt", 1}, {"d/a.txt", 2}, {"d/a.txt", 3}}));
}

TEST_F(ResManTest, EmptyGroupCompletesAtOnce) {
    auto log = std::make_shared<GroupLog>();
    // Called directly instead of through load(), with no wait afterwards: completion has to happen
    // inside loadRes itself. With no file to fail, the verdict is success.
    man()->loadRes(std::vector<std::string>{}, writable(""),
                   std::make_unique<RecordingHandler>(log), false, false);
    EXPECT_EQ(log->completions, 1);
    EXPECT_TRUE(log->allSucceeded);
    EXPECT_EQ(man()->groupCount(), 0u);
}

TEST_F(ResManTest, SavedFilesLandAtTheirSavePathOnEitherThread) {
    server_.put("d/a.txt", "alpha");
    for (const bool onMainThread : {false, true}) {
        // A folder for each round, so the second can't pass by reading the file that the first one
        // saved.
        const std::string dir = temp_ / (onMainThread ? "main" : "worker");
        const auto log = load({"d/a.txt"}, true, onMainThread, dir);
        EXPECT_TRUE(log->allSucceeded) << onMainThread;
        EXPECT_THAT(log->savePaths, ElementsAre(dir + "/d/a.txt"));
        EXPECT_EQ(read(dir + "/d/a.txt"), "alpha") << onMainThread;
    }
}

TEST_F(ResManTest, FailedWriteIsNotRetried) {
    server_.put("d/a.txt", "alpha");
    // No folder can be created beneath a regular file, so the download succeeds and only the write
    // fails, on whichever thread does it.
    temp_.write("blocker", "a file where a folder should be");
    for (const bool onMainThread : {false, true}) {
        // The server's count runs on across both rounds, hence the difference: one request per
        // round means the failed write did not start another download.
        const size_t before = server_.requestCount("d/a.txt");
        const auto log = load({"d/a.txt"}, true, onMainThread, temp_ / "blocker");
        EXPECT_FALSE(log->allSucceeded) << onMainThread;
        EXPECT_THAT(log->failures, ElementsAre("d/a.txt"));
        EXPECT_EQ(server_.requestCount("d/a.txt") - before, 1u) << onMainThread;
    }
}

TEST_F(ResManTest, BytesThatDoNotMatchTheManifestAreRetriedAndFail) {
    const std::string data = "the real content";
    server_.put("d/a.txt", data);
    const FileAttr attr{md5Hex(data), static_cast<int64_t>(data.size())};
    for (const bool truncate : {true, false}) {
        // A new server for each round starts with a count of zero and only one kind of damage. The
        // list is cleared before its hosts are added, since a draw that reached the fixture's
        // server would get good bytes and succeed.
        ResourceServer server(2);
        server.put("d/a.txt", data);
        truncate ? server.truncate("d/a.txt") : server.corrupt("d/a.txt");
        man()->clearResServers();
        for (const std::string& base : server.baseUrls()) man()->addResServer(base);
        auto log = std::make_shared<GroupLog>();
        man()->loadRes("d/a.txt", temp_ / "checked", std::make_unique<RecordingHandler>(log), true,
                       false, attr);
        runUntil([&] { return log->completions > 0; });
        EXPECT_FALSE(log->allSucceeded) << truncate;
        EXPECT_EQ(server.requestCount("d/a.txt"), 3u) << truncate;
        // Rejected bytes must leave nothing at the save path, even though saving was asked for.
        EXPECT_FALSE(exists(temp_ / "checked/d/a.txt")) << truncate;
    }
    // The true bytes pass the same check.
    man()->clearResServers();
    // The last round's server ended with its loop, so its addresses had to be dropped before the
    // fixture's server, which still holds the undamaged file, is put back.
    for (const std::string& base : server_.baseUrls()) man()->addResServer(base);
    auto log = std::make_shared<GroupLog>();
    man()->loadRes("d/a.txt", temp_ / "checked", std::make_unique<RecordingHandler>(log), true,
                   false, attr);
    runUntil([&] { return log->completions > 0; });
    EXPECT_TRUE(log->allSucceeded);
    EXPECT_EQ(read(temp_ / "checked/d/a.txt"), data);
}

TEST_F(ResManTest, UnsafePathsFailWithoutARequest) {
    // A climb at the start, an absolute path, a climb that only leaves the tree further in
    // ("d/../../x" comes down to "../x"), a backslash and an empty segment. Each is still reported
    // through the handler as an ordinary failure.
    for (const char* path : {"../escape.txt", "/etc/passwd", "d/../../x", "d\\x", "d//x"}) {
        const auto log = load({path}, true);
        EXPECT_THAT(log->failures, ElementsAre(path));
        EXPECT_FALSE(log->allSucceeded);
    }
    EXPECT_EQ(server_.totalRequests(), 0u);
}

class SingleFileTest : public ResManTest {
protected:
    void SetUp() override {
        ResManTest::SetUp();
        EventMan::getInstance()->addEventListener(kSingleFileLoadEvent, &listener_,
                                                  eventHandler(&SingleFileListener::onEvent), 0);
    }
    // EventMan is a singleton that was given a pointer to a member of this fixture, so the
    // listener must be removed before the fixture is destroyed.
    void TearDown() override {
        EventMan::getInstance()->removeAllForListener(&listener_);
        ResManTest::TearDown();
    }
    void loadSingle(const std::string& path, int64_t expectedSize) {
        man()->loadSingleFile(path, writable(""), expectedSize, 42);
        // Status 1 marks the start of an attempt, so it doesn't end the wait; 2 (saved) and 3
        // (failed) do. Statuses pile up across calls, so a test that loads twice must clear them
        // first, or the old final status ends the wait at once.
        runUntil([&] { return !listener_.statuses.empty() && listener_.statuses.back() != 1; });
    }
    SingleFileListener listener_;
};

TEST_F(SingleFileTest, SavedFileReportsStartThenSaved) {
    server_.put("activity/pic.png", "picture bytes");
    loadSingle("activity/pic.png", 13);
    EXPECT_THAT(listener_.statuses, ElementsAre(1, 2));
    EXPECT_EQ(listener_.tags, std::set<int>{42});
    EXPECT_EQ(read(writable("activity/pic.png")), "picture bytes");
}

TEST_F(SingleFileTest, MissingFileReportsEveryAttemptThenFailure) {
    loadSingle("activity/none.png", 10);
    // One start for each of the three attempts, then a single failure at the end.
    EXPECT_THAT(listener_.statuses, ElementsAre(1, 1, 1, 3));
}

TEST_F(SingleFileTest, RefusedBeforeAnyRequest) {
    server_.put("activity/pic.png", "picture bytes");
    diskAvail_ = 1000;
    const std::pair<const char*, int64_t> cases[] = {
        {"activity/pic.png", 1000},  // as large as the free space
        {"../pic.png", 10},          // outside the tree
        {"/tmp/pic.png", 10},
    };
    for (const auto& [path, size] : cases) {
        listener_.statuses.clear();
        loadSingle(path, size);
        // A lone 3 with no 1 before it: the refusal comes before the first attempt starts.
        EXPECT_THAT(listener_.statuses, ElementsAre(3)) << path;
    }
    EXPECT_EQ(server_.totalRequests(), 0u);
    listener_.statuses.clear();
    // One byte below the 1000 free is accepted, so the size must be strictly smaller than the free
    // space. The file really has 13 bytes and is still saved, so the expected size serves the
    // space check and is not held against the bytes received.
    loadSingle("activity/pic.png", 999);
    EXPECT_THAT(listener_.statuses, ElementsAre(1, 2));
}

// The limits docs/features.md gives a download, as they stand unless a test shortens them.
TEST(DownloadLimits, AreTheDocumentedOnes) {
    // Read through a call because the limit can be changed at run time; a test that shortens it
    // has to restore it, or this check may see the short value.
    EXPECT_EQ(URLLoader::timeoutSeconds(), 300) << "a download has five minutes in all";
    EXPECT_EQ(URLLoader::kLowSpeedBytesPerSecond, 1024);
    EXPECT_EQ(URLLoader::kLowSpeedSeconds, 30);
}

}  // namespace
