// The activity manager on virtual time (the engine scheduler stepped by hand), with a
// request API and a resource server on 127.0.0.1: the first batch at start and one every
// 300 seconds, in the order ad control, daily login, message, ad; the activity records'
// rules; the ad picture downloaded into tmp/; the touch on it; the ad control handed to
// the ads controller.
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "httpserver/LoopbackHttpServer.h"
#include "net/NetMan.h"
#include "net/ProtocolFixtures.h"
#include "net/ProtocolMan.h"
#include "platform/JniHelpers.h"
#include "platform/OffVmHost.h"
#include "resources/ResMan.h"
#include "resources/SingleFileHandler.h"
#include "runtime/EventMan.h"
#include "runtime/Thread.h"
#include "runtime/Utils.h"
#include "services/ActivityResponses.h"
#include "services/AdsController.h"
#include "services/CSManager.h"
#include "services/MainLoopPump.h"
#include "services/MsgMan.h"
#include "services/PopupMan.h"
#include "services/S2CAdControll.h"
#include "services/S2CProcessors.h"
#include "storage/DBController.h"
#include "storage/Game.h"
#include "support/PictureBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace protocol_fixtures;
using services_support::pumpUntil;

namespace {

// The one relative path serves three ends: the route under /res/ on the resource server, the path
// in the ad answer, and the file's place below tmp/.
const std::string kPicture = "activity/ad9.png";
// Real PNG bytes, since a download that is no whole picture is refused. Their length is also the
// size adActivity gives by default, so an unchanged answer matches what the server sends.
const std::string kPictureBytes = test_pictures::pngBytes(40, 30);

// Stands in for the Java side: each call is answered as done, and only the argument of openURL is
// kept, so a test can tell whether a link was opened.
class UrlRecorder : public OffVmHost {
public:
    HostAnswer call(const HostCall& call) override {
        if (call.methodName == "openURL") opened.push_back(call.arguments.at(0));
        return HostAnswer::done();
    }
    std::vector<std::string> opened;
};

// showTimes is narrowed to one byte, so a test must stay within 0 to 255 for remaining to equal
// what it passed.
S2CMessageActivity messageActivity(uint32_t version, int showTimes, int interval,
                                   const std::string& title = "Hello") {
    S2CMessageActivity msg;
    msg.version = version;
    msg.showTimes = static_cast<unsigned char>(showTimes);
    msg.showInterval = interval;
    msg.title = title;
    msg.text = "text";
    return msg;
}

// The defaults describe an ad that loads and opens its link when touched: three showings 120 s
// apart, a size equal to the served bytes, touch type 2 and a web address. Tests change one of
// these at a time.
S2CAdActivity adActivity(uint32_t version, int showPlace, const std::string& path = kPicture,
                         int size = static_cast<int>(kPictureBytes.size())) {
    S2CAdActivity msg;
    msg.version = version;
    msg.showTimes = 3;
    msg.showPlace = showPlace;
    msg.showInterval = 120;
    msg.size = size;
    msg.touchtype = 2;
    msg.url = "https://example.org/offer";
    msg.path = path;
    return msg;
}

// Runs the manager over a real transport: its requests go through messages_, transport_ and pool_
// to api_, and the picture comes from resources_. Answers are mostly handed to the manager
// directly, because api_ has no routes and answers 404 to every script.
class CSManagerTest : public ::testing::Test {
protected:
    // One test calls this and TearDown itself between its cases, so the pair has to work
    // repeatedly on the same fixture object. What is built here is replaced each time, while the
    // temporary directory and the two servers carry on with their files and request counts.
    void SetUp() override {
        installTestKeys();
        Thread::recordMainThreadId();
        engine::Director::getInstance()->reset();
        files_ = engine::FileUtils::getInstance();
        // FileUtils is shared by the whole process, so the old path is kept for TearDown to put
        // back.
        oldWritable_ = files_->getWritablePath();
        files_->setWritablePath(dir_.path() + "/");
        JniHelpers::setOffVmHost(&host_);
        resources_.route("/res/" + kPicture, HttpReply::text(200, kPictureBytes));
        ResMan::getInstance()->clearResServers();
        ResMan::getInstance()->addResServer(resources_.url("/res/"));
        // Free space is fixed at 2^30 bytes, so the result does not depend on the machine's disk.
        // The picture always fits unless a test lowers the figure.
        ResMan::setDiskAvailSizeSource([] { return uint64_t{1} << 30; });
        ASSERT_TRUE(NetMan::getInstance()->init());
        ASSERT_TRUE(pool_.init());
        messages_.init("google", api_.url("/newslots"), "", "");
        db_ = std::make_unique<DBController>(dir_ / "data.db", "device-1");
        game_ = std::make_unique<Game>(db_.get());
        game_->getGameDataFromDB();
        popups_ = std::make_unique<PopupMan>(PopupMan::PopupManScheduler::create());
        ads_ = engine::RefPtr<AdsController>(new AdsController(popups_.get(), game_.get()));
        ads_->release();  // the RefPtr holds the only reference
        manager_ =
            engine::RefPtr<CSManager>(CSManager::create(&messages_, &transport_, ads_.get()));
    }
    // Drops the manager and the ads controller first, then stops both pools, and only then removes
    // the process-wide hooks, so that no worker is still running when the disk source, the
    // servers' list and the host are taken away.
    void TearDown() override {
        manager_ = engine::RefPtr<CSManager>();
        ads_ = engine::RefPtr<AdsController>();
        // A worker delivering an answer blocks until the main thread drains the event queue. A
        // plain stop() on this thread could therefore wait for ever, so the queue is drained while
        // the pool stops.
        services_support::stopPumping(pool_);
        services_support::stopPumping(*NetMan::getInstance());
        ResMan::setDiskAvailSizeSource(nullptr);
        ResMan::getInstance()->clearResServers();
        // host_ is a member of the fixture, so the process-wide pointer to it must be gone before
        // the fixture is destroyed.
        JniHelpers::setOffVmHost(nullptr);
        files_->setWritablePath(oldWritable_);
        engine::Director::getInstance()->reset();
    }

    // The engine scheduler moved on by `ticks` minutes.
    void minutes(int ticks) {
        // Each pass is one manager tick of 60 s, so minutes(2) moves the scheduler by 120 s in two
        // steps and no real time is waited.
        for (int i = 0; i < ticks; ++i) {
            engine::Director::getInstance()->getScheduler()->update(CSManager::kTickSeconds);
        }
    }
    // The request API's scripts hit so far, once `count` have arrived.
    std::vector<std::string> scripts(size_t count) {
        // Waits for at least count requests, and the list below then holds all that have arrived
        // since the server started, not just the latest ones.
        pumpUntil([&] { return api_.requestCount() >= count; });
        std::vector<std::string> paths;
        for (const HttpRequest& request : api_.requests()) {
            // Cuts the common prefix, so "/newslots/reelfox/get_ad_controll.php" becomes
            // "/get_ad_controll.php". A path shorter than the prefix would make substr throw.
            paths.push_back(request.path.substr(std::string("/newslots/reelfox").size()));
        }
        return paths;
    }
    // Reports the end of a download by hand, with no transfer behind it, so a test can pair any
    // status with any tag. The default tag is the ad picture's own.
    void fileEvent(int status, int tag = CSManager::kAdImageTag) {
        SingleFileEvent event(kSingleFileLoadEvent, status, tag);
        EventMan::getInstance()->dispatchEvent(&event);
    }
    // The started manager's ad activity with its picture downloaded from the resource
    // server.
    void loadedAd(int showPlace) {
        // Uses version 9, so a later answer must carry another version to count as a new ad. A
        // failed ASSERT here only leaves this helper and the calling test runs on.
        manager_->onStart();
        const S2CAdActivity msg = adActivity(9, showPlace);
        manager_->onAdActivity(&msg);
        ASSERT_EQ(pictureOutcome(), CSManager::kLoaded);
    }
    // Drains the queue until the ad picture's download has ended, loaded or failed, so a
    // download that fails is seen at once rather than waited on for a load.
    int pictureOutcome() {
        // The wait ends at once if the state is already loaded or failed. It therefore belongs
        // after a call that has begun a new download, as that call moves the state on before it
        // returns.
        pumpUntil([&] {
            const int state = ad().downloadState;
            return state == CSManager::kLoaded || state == CSManager::kFailed;
        });
        return ad().downloadState;
    }
    // Looks the activity up through manager_ on every call, so it stays right after SetUp has put
    // a new manager in place.
    const CSManager::AdActivity& ad() const { return manager_->getAdActivity(); }
    const CSManager::MessageActivity& message() const { return manager_->getMessageActivity(); }

    // Members are destroyed in reverse order, so the declarations run from what is used to what
    // uses it: the pool outlives the transport that points to it, the transport outlives
    // messages_, and the directory goes last.
    TempDir dir_;
    engine::FileUtils* files_ = nullptr;
    std::string oldWritable_;
    UrlRecorder host_;
    // What a route serves, changed while the server runs; declared before the servers, so
    // the servers' threads have ended before these go.
    std::mutex servedMutex_;
    // Read by route handlers on a server thread, so both this and present_ are touched only with
    // servedMutex_ held.
    std::string served_;
    bool present_ = false;
    LoopbackHttpServer api_;
    LoopbackHttpServer resources_;
    NetMan pool_;
    ProtocolMan transport_{&pool_};
    MsgMan messages_{&transport_};
    std::unique_ptr<DBController> db_;
    std::unique_ptr<Game> game_;
    std::unique_ptr<PopupMan> popups_;
    engine::RefPtr<AdsController> ads_;
    engine::RefPtr<CSManager> manager_;
};

// Compared element by element with what the server received, so the order is part of the check as
// well as the set of scripts.
const std::vector<std::string> kBatch = {"/get_ad_controll.php", "/activity/get_daily_login.php",
                                         "/activity/get_message_activity.php",
                                         "/activity/get_ad_activity.php"};

TEST_F(CSManagerTest, StartSendsABatchAtOnceAndAnotherEveryFiveMinutes) {
    manager_->onStart();
    manager_->onStart();  // once only
    EXPECT_TRUE(manager_->isStarted());
    EXPECT_EQ(scripts(4), kBatch);

    // Four ticks make 240 of the 300 s, so the timer is still counting and no second batch is due.
    minutes(4);
    EXPECT_FLOAT_EQ(manager_->getCheckTimer(), 240.0f);
    // The fifth tick brings the timer to 300 s, which sends the next batch and sets the timer back
    // to 0.
    minutes(1);
    EXPECT_FLOAT_EQ(manager_->getCheckTimer(), 0.0f);
    std::vector<std::string> twoBatches = kBatch;
    twoBatches.insert(twoBatches.end(), kBatch.begin(), kBatch.end());
    EXPECT_EQ(scripts(8), twoBatches);
}

TEST_F(CSManagerTest, FailedRequestsLeaveTheActivitiesAsTheyWere) {
    // The activity is put in place before the start, so there is something a failed request could
    // wrongly clear.
    const S2CMessageActivity msg = messageActivity(3, 2, 60);
    manager_->onMessageActivity(&msg);
    manager_->onStart();
    scripts(4);  // every script answers 404: four protocol errors
    // A request counted by the server has not yet been answered on this side. Waiting for the
    // queue to empty makes sure the four errors have been dealt with before the records are read.
    pumpUntil([&] { return pool_.pendingCount(NetMan::kProtocolQueue) == 0; });
    EXPECT_EQ(message().version, 3u);
    EXPECT_EQ(message().remaining, 2);
    EXPECT_EQ(ad().version, 0u);
}

TEST_F(CSManagerTest, TheSameVersionTwiceChangesNothing) {
    const S2CMessageActivity first = messageActivity(5, 2, 60, "first");
    // Everything but the version differs from the first answer, so a title of "second" or 9
    // remaining showings would reveal that the repeat was applied.
    const S2CMessageActivity again = messageActivity(5, 9, 10, "second");
    manager_->onMessageActivity(&first);
    manager_->onMessageActivity(&again);
    EXPECT_EQ(message().title, "first");
    EXPECT_EQ(message().remaining, 2);

    loadedAd(0);
    // Carries version 9 like the ad loaded above, so its new path and show place must be passed
    // over and no new download begun.
    S2CAdActivity otherAd = adActivity(9, 3, "activity/other.png");
    manager_->onAdActivity(&otherAd);
    EXPECT_EQ(ad().path, kPicture);
    EXPECT_EQ(ad().downloadState, CSManager::kLoaded);
}

TEST_F(CSManagerTest, VersionZeroClearsAnActivityAndStopsItsTimer) {
    const S2CMessageActivity active = messageActivity(5, 2, 60);
    manager_->onMessageActivity(&active);
    minutes(1);
    EXPECT_FLOAT_EQ(message().timer, 0.0f) << "60 s reached the interval: ready again";
    // The interval is left at 60 as before, so it is the version of 0 alone that marks the
    // activity as absent.
    const S2CMessageActivity none = messageActivity(0, 0, 60);
    manager_->onMessageActivity(&none);
    EXPECT_EQ(message().version, 0u);
    engine::Director::getInstance()->getScheduler()->update(30.0f);
    manager_->update(30.0f);
    EXPECT_FLOAT_EQ(message().timer, 0.0f);
    EXPECT_EQ(message().remaining, 0);
}

TEST_F(CSManagerTest, AMessageIsReadyAtOnceAnAdOnlyOnceItsPictureHasLoaded) {
    const S2CMessageActivity msg = messageActivity(1, 1, 60);
    manager_->onMessageActivity(&msg);
    EXPECT_TRUE(message().ready);

    manager_->onStart();
    // Show place 3 keeps the picture's arrival from using the ad at once. At place 0 the loading
    // itself would take a showing, and ready could not be seen as true afterwards.
    const S2CAdActivity adMsg = adActivity(9, 3);
    manager_->onAdActivity(&adMsg);
    EXPECT_FALSE(ad().ready);
    EXPECT_EQ(ad().remaining, 3);
    ASSERT_EQ(pictureOutcome(), CSManager::kLoaded);
    EXPECT_TRUE(ad().ready);
    EXPECT_EQ(Utils::getTempDirectory(), dir_.path() + "/tmp/");
    std::string saved;
    // The file keeps the whole relative path of the answer, so it lies in an activity/ directory
    // below tmp/ and not in tmp/ itself.
    ASSERT_TRUE(Utils::readFromFile(dir_ / ("tmp/" + kPicture), saved));
    EXPECT_EQ(saved, kPictureBytes);
    EXPECT_EQ(resources_.requestCount(), 1u);
}

// Each ad starts with 3 showings. At place 0 loading takes one, leaving 2, and the call after the
// interval takes another, leaving 1. Place -2 is rewritten to 0 and goes the same way, while place
// 5 takes neither and stays at 3.
TEST_F(CSManagerTest, ShowPlaceDecidesWhetherAShowingIsTaken) {
    struct Case {
        int showPlace;
        int remainingAfterTwoShowings;
    };
    // -2 becomes 0 once the picture has loaded; a place of its own (5) waits for ever.
    for (const Case c : {Case{0, 1}, Case{-2, 1}, Case{5, 3}}) {
        // The first pass undoes the SetUp made by gtest, and the TearDown that gtest makes at the
        // end matches the last SetUp here. Each case so gets a manager with no earlier version or
        // timer.
        TearDown();
        SetUp();
        SCOPED_TRACE(c.showPlace);
        loadedAd(c.showPlace);  // loading shows it once
        minutes(2);             // the interval is 120 s
        manager_->showAdActivity();
        EXPECT_EQ(ad().remaining, c.remainingAfterTwoShowings);
        EXPECT_EQ(ad().showPlace, c.showPlace == -2 ? 0 : c.showPlace);
    }
}

TEST_F(CSManagerTest, APictureGoneFromTmpIsFetchedAgain) {
    // At place 5 neither loading nor showAdActivity uses up a showing, so the ad is still ready
    // when the file is removed.
    loadedAd(5);
    ASSERT_TRUE(Utils::rmFile(dir_ / ("tmp/" + kPicture)));
    // The missing file is noticed when a showing is tried, not when it disappears. The call takes
    // back ready and begins a new download, which is the second request counted below.
    manager_->showAdActivity();
    EXPECT_FALSE(ad().ready);
    ASSERT_EQ(pictureOutcome(), CSManager::kLoaded);
    EXPECT_EQ(resources_.requestCount(), 2u);
    EXPECT_TRUE(Utils::isFileExist(dir_ / ("tmp/" + kPicture)));
}

TEST_F(CSManagerTest, BytesThatAreNoGoodPictureNeverReplaceTheGoodOne) {
    struct Case {
        const char* name;
        std::string served;
        int answerSize;  // 0: the answer gives no size
    };
    // A valid picture in its own right, so the third case can be refused only because its length
    // is not the one the answer gives. The first two cases give no size, which leaves the content
    // as the only ground for refusing them.
    const std::string wider = test_pictures::pngBytes(41, 30);
    const Case cases[] = {
        {"no picture at all", std::string(kPictureBytes.size(), 'p'), 0},
        {"a picture cut short", kPictureBytes.substr(0, kPictureBytes.size() / 2), 0},
        {"another size than the answer says", wider, static_cast<int>(kPictureBytes.size())},
    };
    // Puts the good picture on disk first. The answers below all name the same path, so an
    // unchecked save would overwrite it.
    loadedAd(0);
    resources_.route("/res/" + kPicture, [&](const HttpRequest&) {
        std::lock_guard<std::mutex> lock(servedMutex_);
        return HttpReply::text(200, served_);
    });
    // Each answer gets a higher version, 31 to 33 for the cases and 34 for the last one, because a
    // repeat of a loaded version would be ignored and nothing would be fetched.
    uint32_t version = 30;
    for (const Case& c : cases) {
        {
            // The lock is held only for the assignment. The handler needs the same mutex to
            // answer, so holding it while waiting for the picture would block the download.
            std::lock_guard<std::mutex> lock(servedMutex_);
            served_ = c.served;
        }
        const S2CAdActivity msg = adActivity(++version, 0, kPicture, c.answerSize);
        manager_->onAdActivity(&msg);
        ASSERT_EQ(pictureOutcome(), CSManager::kFailed);
        EXPECT_FALSE(ad().ready) << c.name;
        std::string kept;
        ASSERT_TRUE(Utils::readFromFile(dir_ / ("tmp/" + kPicture), kept));
        EXPECT_EQ(kept, kPictureBytes) << c.name;
    }
    // A picture of any size when the answer gives none.
    {
        std::lock_guard<std::mutex> lock(servedMutex_);
        served_ = wider;
    }
    // A size of 0 switches the length check off, so the picture refused a moment ago is now
    // accepted and replaces the one on disk.
    const S2CAdActivity anySize = adActivity(++version, 0, kPicture, 0);
    manager_->onAdActivity(&anySize);
    ASSERT_EQ(pictureOutcome(), CSManager::kLoaded);
    std::string saved;
    ASSERT_TRUE(Utils::readFromFile(dir_ / ("tmp/" + kPicture), saved));
    EXPECT_EQ(saved, wider);
}

TEST_F(CSManagerTest, AFailedPictureIsAskedForAgainByTheNextBatchOfTheSameVersion) {
    resources_.route("/res/" + kPicture, [&](const HttpRequest&) {
        std::lock_guard<std::mutex> lock(servedMutex_);
        return present_ ? HttpReply::text(200, kPictureBytes) : HttpReply::text(404, "not yet");
    });
    manager_->onStart();
    const S2CAdActivity msg = adActivity(9, 0);
    manager_->onAdActivity(&msg);
    ASSERT_EQ(pictureOutcome(), CSManager::kFailed);
    // A picture answered with 404 is tried three times before the download counts as failed.
    EXPECT_EQ(resources_.requestCount(), 3u);
    {
        std::lock_guard<std::mutex> lock(servedMutex_);
        present_ = true;
    }
    manager_->onAdActivity(&msg);  // the next batch's answer: the same version
    ASSERT_EQ(pictureOutcome(), CSManager::kLoaded);
    EXPECT_TRUE(Utils::isFileExist(dir_ / ("tmp/" + kPicture)));
    // The three failed tries and one successful fetch make 4. The repeated version was let through
    // only because its picture had failed.
    EXPECT_EQ(resources_.requestCount(), 4u);
    manager_->onAdActivity(&msg);  // loaded: nothing more to fetch
    EXPECT_EQ(ad().downloadState, CSManager::kLoaded);
    EXPECT_EQ(resources_.requestCount(), 4u);
}

TEST_F(CSManagerTest, APictureAskedForAgainTakesTheSizeOfTheLatestAnswer) {
    resources_.route("/res/" + kPicture, HttpReply::text(200, kPictureBytes));
    manager_->onStart();
    // The first answer gives a wrong size: the right bytes are refused for it.
    const S2CAdActivity wrong =
        adActivity(9, 0, kPicture, static_cast<int>(kPictureBytes.size()) + 1);
    manager_->onAdActivity(&wrong);
    pumpUntil([&] { return ad().downloadState == CSManager::kFailed; });
    // Same version, now with the true size. The retry has to check against this answer, since the
    // size kept from the first one would refuse the same good bytes again.
    const S2CAdActivity corrected =
        adActivity(9, 0, kPicture, static_cast<int>(kPictureBytes.size()));
    manager_->onAdActivity(&corrected);
    pumpUntil([&] {
        return ad().downloadState == CSManager::kLoaded || ad().downloadState == CSManager::kFailed;
    });
    EXPECT_EQ(ad().downloadState, CSManager::kLoaded);
    EXPECT_TRUE(Utils::isFileExist(dir_ / ("tmp/" + kPicture)));
}

TEST_F(CSManagerTest, APictureThatCannotBeFetchedFailsAtOnceWithoutARequest) {
    struct Case {
        const char* name;
        std::string path;
        int size;
    };
    // With 4096 bytes free, a picture must be smaller than the free space, so 4096 itself is
    // already too much. The two path cases ask for only 10 bytes, so that the path alone makes
    // them fail.
    const Case cases[] = {
        {"size equal to the free space", kPicture, 4096},
        {"size above the free space", kPicture, 5000},
        {"a path out of tmp/", "../data.db", 10},
        {"an absolute path", "/etc/passwd", 10},
    };
    manager_->onStart();
    ResMan::setDiskAvailSizeSource([] { return uint64_t{4096}; });
    uint32_t version = 20;
    for (const Case& c : cases) {
        const S2CAdActivity msg = adActivity(++version, 0, c.path, c.size);
        manager_->onAdActivity(&msg);
        // Read without draining the queue: the refusal happens inside onAdActivity, before any
        // download is queued.
        EXPECT_EQ(ad().downloadState, CSManager::kFailed) << c.name;
        EXPECT_FALSE(ad().ready) << c.name;
    }
    // One full interval of 120 s, which would make an ad with a loaded picture ready.
    manager_->update(120.0f);
    EXPECT_FALSE(ad().ready) << "without its picture the ad's showing timer does not run";
    EXPECT_EQ(resources_.requestCount(), 0u);
}

TEST_F(CSManagerTest, APicturePathOutOfTmpNamesNoFileOfOurs) {
    manager_->onStart();
    dir_.write("outside.png", "a file beside tmp/");
    // Makes the tmp/ directory exist, so that "../outside.png" taken from it would really lead to
    // the file written above.
    dir_.write("tmp/earlier.png", "tmp/ exists");
    const S2CAdActivity msg = adActivity(9, 0, "../outside.png");
    manager_->onAdActivity(&msg);
    EXPECT_EQ(ad().downloadState, CSManager::kFailed);
    // The report claims success under the right tag and a file does lie at the joined path, so
    // only the check of the path itself keeps the ad from loading. Had it loaded at place 0,
    // remaining would drop from 3 to 2.
    fileEvent(SingleFileEvent::kSaved);  // a stray report under the ad's tag
    EXPECT_EQ(ad().remaining, 3) << "the file beside tmp/ must not count as the picture";
    EXPECT_EQ(ad().downloadState, CSManager::kFailed);
    EXPECT_EQ(resources_.requestCount(), 0u);
}

TEST_F(CSManagerTest, DownloadEventsOfOtherTagsAreIgnored) {
    manager_->onStart();
    const S2CAdActivity msg = adActivity(9, 0, "activity/missing.png");
    manager_->onAdActivity(&msg);
    ASSERT_EQ(pictureOutcome(), CSManager::kFailed);  // 404, three tries
    // Puts the file in place by hand, so the two reports below differ in nothing but their tag:
    // 200 is ignored and the ad's own is taken.
    dir_.write("tmp/activity/missing.png", "picture");
    fileEvent(SingleFileEvent::kSaved, 200);
    EXPECT_EQ(ad().downloadState, CSManager::kFailed);
    fileEvent(SingleFileEvent::kSaved);
    EXPECT_EQ(ad().downloadState, CSManager::kLoaded);
    EXPECT_EQ(ad().remaining, 2) << "loaded at show place 0: shown once";
}

TEST_F(CSManagerTest, ATouchOnTheLoadedAdOpensItsWebLink) {
    loadedAd(0);
    struct Case {
        int tag;
        uint32_t touchType;
        const char* url;
        bool opens;
    };
    // The first case opens the link. Those after it each change one thing: the popup's tag, the
    // touch type or the address, which must be a web link.
    const Case cases[] = {
        {100, 2, "https://example.org/offer", true},
        {200, 2, "https://example.org/offer", false},
        {100, 1, "https://example.org/offer", false},
        {100, 2, "intent://x#Intent;end", false},
        {100, 2, "", false},
    };
    // loadedAd used version 9, so the cases run from 10 upwards and each one's touch type and
    // address are taken over.
    uint32_t version = 9;
    for (const Case& c : cases) {
        S2CAdActivity msg = adActivity(++version, 0);
        msg.touchtype = c.touchType;
        msg.url = c.url;
        manager_->onAdActivity(&msg);
        ASSERT_EQ(pictureOutcome(), CSManager::kLoaded);
        // Forgets what earlier cases opened, so the count below belongs to this touch alone.
        host_.opened.clear();
        ImagePopupTouchEvent touch(c.tag);
        manager_->onImagePopupTouch(&touch);
        EXPECT_EQ(host_.opened.size(), c.opens ? 1u : 0u) << c.tag << " " << c.url;
    }
}

TEST_F(CSManagerTest, TheAdControlChangesTheAdsControllerAndIsStored) {
    S2CAdControll control;
    control.showLevel = 6;
    // One setting for place 3, the lobby, with an interval of 45 s and ads switched off, as the
    // checks below read it back.
    control.adSettings = {AdSetting(3, 45, 0, 5)};
    manager_->onGetAdControll(&control);
    // A null answer must be ignored: the values of the control before it are still the ones found
    // below.
    manager_->onGetAdControll(nullptr);
    EXPECT_EQ(ads_->getPlace(AdsController::kPlaceLobby).showAds, 0);
    EXPECT_EQ(ads_->getPlace(AdsController::kPlaceLobby).showInterval, 45);
    EXPECT_EQ(game_->getGameSetting().adSettings, control.toAdControl());
}

TEST_F(CSManagerTest, AnswersReachTheManagerThatRegisteredThemAndStopWhenItGoes) {
    manager_->onStart();
    S2CMessageActivity msg = messageActivity(77, 1, 30, "through the processor");
    // Calls the registered processor directly, as an arriving answer would, with no server
    // involved. Registration is shared by the process, yet the answer goes to the manager that
    // registered and not to the one from getInstance().
    Processor::getProcessor(S2CMessageActivity::kType)->process(&msg);
    EXPECT_EQ(manager_->getMessageActivity().title, "through the processor");
    EXPECT_NE(CSManager::getInstance()->getMessageActivity().title, "through the processor");
    // An ad answer handed to the message processor. The version stays 77 rather than becoming 5,
    // as the processor checks the class of what it is given.
    S2CAdActivity wrongClass = adActivity(5, 0);
    Processor::getProcessor(S2CMessageActivity::kType)->process(&wrongClass);  // ignored
    EXPECT_EQ(manager_->getMessageActivity().version, 77u);

    // A second manager's registration takes over; the first one's end leaves it alone.
    engine::RefPtr<CSManager> second(CSManager::create(&messages_, &transport_, ads_.get()));
    second->onStart();
    S2CMessageActivity later = messageActivity(78, 1, 30, "to the second");
    Processor::getProcessor(S2CMessageActivity::kType)->process(&later);
    EXPECT_EQ(second->getMessageActivity().version, 78u);
    EXPECT_EQ(manager_->getMessageActivity().version, 77u);
    // Dropping the RefPtr is not enough to end the manager, because create() leaves a reference
    // with the autorelease pool. Clearing the pool lets the destructor run at this point.
    manager_ = engine::RefPtr<CSManager>();
    engine::AutoreleasePool::getInstance()->clear();
    // The ended manager must take away only registrations that are still its own. These now belong
    // to the second manager, and they disappear when that one ends.
    ASSERT_NE(Processor::getProcessor(S2CAdControll::kType), nullptr);
    second = engine::RefPtr<CSManager>();
    engine::AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(Processor::getProcessor(S2CMessageActivity::kType), nullptr);
}

TEST(S2CProcessorsTest, TheAnswersDecodeAsTheirClassesOnceRegistered) {
    // Registers for itself, so the test does not depend on a manager having been started by an
    // earlier one.
    registerActivityProtocols();
    EXPECT_NE(dynamic_cast<S2CMessageActivity*>(Protocol::create(S2CMessageActivity::kType).get()),
              nullptr);
    EXPECT_NE(dynamic_cast<S2CAdControll*>(Protocol::create(S2CAdControll::kType).get()), nullptr);
    EXPECT_NE(dynamic_cast<S2CDailyLogin*>(Protocol::create(S2CDailyLogin::kType).get()), nullptr);
}

}  // namespace
