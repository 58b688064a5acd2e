// The logic manager: the framework start-up in its order on virtual time (the steps
// seen through the host calls they make and the state each call finds), the deferred
// event lists, the new-version and new-player answers, the settings checks, the cache
// purge and the reload retry.
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Animation.h"
#include "engine/scene/AnimationCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "net/NetMan.h"
#include "platform/JniHelpers.h"
#include "platform/OffVmHost.h"
#include "resources/DirUpdater.h"
#include "resources/ResMan.h"
#include "runtime/DeploymentSettings.h"
#include "runtime/Event.h"
#include "runtime/EventDispatchQueue.h"
#include "runtime/EventMan.h"
#include "runtime/Thread.h"
#include "runtime/Utils.h"
#include "scenes/AsyncSlotLoadingScene.h"
#include "services/AdsController.h"
#include "services/CSManager.h"
#include "services/LogicMan.h"
#include "services/MainLoopPump.h"
#include "services/MsgMan.h"
#include "storage/DBController.h"
#include "storage/Game.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Asks the director each time instead of keeping a pointer, so the tests use whatever scheduler
// the director has after its reset. Time on it moves only when a test calls update() with a number
// of seconds.
engine::Scheduler* scheduler() {
    return engine::Director::getInstance()->getScheduler();
}

// An event that counts its deletions and, when delivered, notes its name.
class NamedEvent : public Event {
public:
    // The one type string used both by the event's constructor and by the subscription in
    // DeliveryLog; if the two differed, the events would be sent but never logged.
    static constexpr const char* kType = "kEventTypeLogicManTest";
    // The counter is borrowed, not owned: it must outlive the event, which may sit in a manager's
    // list long after the test line that queued it.
    NamedEvent(std::string name, int* deleted)
        : Event(kType), name(std::move(name)), deleted_(deleted) {}
    // Counts a deletion however it comes about, after delivery or by being dropped. The tests
    // compare this count with the log to tell the two apart: deleted but not logged means dropped.
    ~NamedEvent() override { ++*deleted_; }
    const std::string name;

private:
    int* deleted_;
};

// Subscribes for exactly as long as the object lives, so a test gets its log by declaring one
// local before it releases events.
class DeliveryLog : public EventListener {
public:
    DeliveryLog() {
        EventMan::getInstance()->addEventListener(NamedEvent::kType, this,
                                                  eventHandler(&DeliveryLog::onEvent), 0);
    }
    // EventMan is shared by the whole process and was given a pointer to this object, usually a
    // local of a test. Leaving the subscription behind would let a later event call into a
    // destroyed log.
    ~DeliveryLog() override { EventMan::getInstance()->removeAllForListener(this); }
    // The cast is unchecked and relies on NamedEvent being the class sent under kType. The name is
    // copied because the event is deleted once it has been delivered.
    void onEvent(Event* event) { names.push_back(static_cast<NamedEvent*>(event)->name); }
    std::vector<std::string> names;
};

// Files and settings of their own for each test: the writable directory, the player
// database there, and a logic manager on it.
class LogicManTest : public ::testing::Test {
protected:
    // Moves the writable directory to this test's temporary one and remembers the old path, since
    // FileUtils is shared by the process. The manager comes last because game() opens the database
    // and loads the player on the way.
    void SetUp() override {
        engine::Director::getInstance()->reset();
        files_ = engine::FileUtils::getInstance();
        oldWritable_ = files_->getWritablePath();
        files_->setWritablePath(dir_.path() + "/");
        logic_ = engine::RefPtr<LogicMan>(LogicMan::create(&game()));
    }
    // Takes things down against the direction of their pointers: the manager was created on the
    // Game, and the Game on the database, so the database goes last of the three.
    void TearDown() override {
        logic_ = engine::RefPtr<LogicMan>();
        // Dropping the handle may not be the end of the manager, as the autorelease pool can hold
        // a reference of its own. Clearing the pool here lets it go while the Game it was created
        // on still exists.
        engine::AutoreleasePool::getInstance()->clear();
        game_.reset();
        db_.reset();
        files_->setWritablePath(oldWritable_);
        engine::Director::getInstance()->reset();
    }
    // Opens the database and loads the player on the first call, then hands back the same object.
    // Once a test resets game_ and db_, the next call reads the same file again, which is how a
    // second run of the client is imitated; references taken before the reset are then dead.
    Game& game() {
        if (!game_) {
            db_ = std::make_unique<DBController>(dir_ / DBController::kFileName, "device-1");
            // The Game gets a bare pointer to the database, so db_ must be filled first and must
            // not be replaced while this Game is in use.
            game_ = std::make_unique<Game>(db_.get());
            game_->getGameDataFromDB();
        }
        return *game_;
    }

    // Declared first and therefore destroyed last, so the directory outlives the database file
    // opened in it.
    TempDir dir_;
    engine::FileUtils* files_ = nullptr;
    std::string oldWritable_;
    std::unique_ptr<DBController> db_;
    std::unique_ptr<Game> game_;
    engine::RefPtr<LogicMan> logic_;
};

// Three events need three releases: a direct call, the return to the foreground, and another
// direct call. Adding one event or one call here shifts all the counts below.
TEST_F(LogicManTest, DelayedEventsAreReleasedOnePerCallInTheOrderAdded) {
    DeliveryLog log;
    int deleted = 0;
    for (const char* name : {"first", "second", "third"}) {
        logic_->delayEvent(std::make_unique<NamedEvent>(name, &deleted));
    }
    logic_->checkDelayedEvent();
    EXPECT_EQ(log.names, (std::vector<std::string>{"first"}));
    logic_->applicationEnterForeground();  // the return to the foreground releases one too
    logic_->checkDelayedEvent();
    EXPECT_EQ(log.names, (std::vector<std::string>{"first", "second", "third"}));
    // Delivered events are not kept: with three names logged, all three objects are already gone.
    EXPECT_EQ(deleted, 3);
    logic_->checkDelayedEvent();  // none left
    EXPECT_EQ(log.names.size(), 3u);

    // Clearing deletes without delivering: the deletions go from 3 to 4 while the log stays at 3
    // names.
    logic_->delayEvent(std::make_unique<NamedEvent>("dropped", &deleted));
    logic_->clearDelayedEvent();
    logic_->checkDelayedEvent();
    EXPECT_EQ(log.names.size(), 3u);
    EXPECT_EQ(deleted, 4);
}

// The priority list is separate from the plain one and reports through its return value whether it
// had an event to release.
TEST_F(LogicManTest, PriorityEventsAreReleasedFrontFirstAndDroppedByASceneSwitch) {
    DeliveryLog log;
    int deleted = 0;
    logic_->delayPriorityEvent(std::make_unique<NamedEvent>("front", &deleted));
    logic_->delayPriorityEvent(std::make_unique<NamedEvent>("back", &deleted));
    EXPECT_TRUE(logic_->checkDelayedPriorityEvent());
    EXPECT_EQ(log.names, (std::vector<std::string>{"front"}));
    logic_->delayPriorityEvent(std::make_unique<NamedEvent>("later", &deleted));
    // Two events wait at this point, "back" and "later". The scene switch deletes both
    // undelivered, so the count goes from 1 to 3 and the next check finds nothing and answers
    // false.
    logic_->switchedOtherScene();
    EXPECT_FALSE(logic_->checkDelayedPriorityEvent());
    EXPECT_EQ(log.names.size(), 1u);
    EXPECT_EQ(deleted, 3);

    // One event is left in each list, so that the destruction below has to empty both: 3 deletions
    // so far plus 2 makes 5.
    logic_->delayPriorityEvent(std::make_unique<NamedEvent>("kept until the end", &deleted));
    logic_->delayEvent(std::make_unique<NamedEvent>("also kept", &deleted));
    logic_ = engine::RefPtr<LogicMan>();  // the lists' events go with the object
    // The manager is destroyed only when its last reference goes, and the pool may hold one. The
    // clear also has to come before the test ends, because the events write to the local counter
    // when they die.
    engine::AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(deleted, 5);
}

TEST_F(LogicManTest, TheNewVersionAnswerIsTrueOnceAfterEachVersionChange) {
    // One below the running client's version is enough to make the stored version differ from it.
    game().setClientVersion(Utils::getClientVersion() - 1);  // an older client ran last
    // Asking is not a plain read: the first answer also records the current version, so the same
    // question gets false on the next line.
    EXPECT_TRUE(logic_->IsShowNewUpdateDlg());
    EXPECT_FALSE(logic_->IsShowNewUpdateDlg());

    // The version seen is stored: the next run does not ask again.
    game_.reset();
    // Closed after the Game that points to it. From here until the next line the old manager
    // belongs to a Game that is gone, so nothing may be asked of it.
    db_.reset();
    // game() reopens the same file, so a false answer can come only from what was stored on disk,
    // not from a flag kept in the first manager.
    logic_ = engine::RefPtr<LogicMan>(LogicMan::create(&game()));
    EXPECT_FALSE(logic_->IsShowNewUpdateDlg());
}

// Stands outside the fixture because the fixture's SetUp creates the database at once, which would
// leave no moment at which the player is new.
TEST(LogicManNewPlayer, ANewPlayerIsOneWithoutADatabaseYet) {
    TempDir dir;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string oldWritable = files->getWritablePath();
    files->setWritablePath(dir.path() + "/");
    // No Game is given: the answer has to come from the writable directory, which is why that path
    // is set before the question.
    const engine::RefPtr<LogicMan> logic(LogicMan::create(nullptr));
    EXPECT_TRUE(logic->isNewPlayer());
    {
        // The inner block closes the database before the second question, so what counts is the
        // file left behind and not an open connection.
        DBController db(dir / DBController::kFileName, "device-1");  // the first launch
        Game(&db).getGameDataFromDB();
    }
    EXPECT_FALSE(logic->isNewPlayer());
    engine::AutoreleasePool::getInstance()->clear();
    // The path is shared by the process; later tests would otherwise write to a directory that is
    // removed with this test.
    files->setWritablePath(oldWritable);
}

TEST_F(LogicManTest, SettingsChecksFollowThePlayerSettings) {
    // Each row pairs a question to the manager with the Game setter that should turn its answer
    // from true to false. The name is printed on failure, as the loop gives all rows the same
    // line.
    struct Case {
        const char* name;
        std::function<bool(LogicMan&)> check;
        std::function<void(Game&)> change;
    };
    const Case cases[] = {
        {"challenge welcome", [](LogicMan& l) { return l.IsShowChallengeWelcome(); },
         [](Game& g) { g.setNoShowChallengeWelcom(); }},
        {"tournament welcome", [](LogicMan& l) { return l.IsShowTournamentWelcome(); },
         [](Game& g) { g.setNoShowTournamentWelcome(); }},
        {"first social connect", [](LogicMan& l) { return l.IsFirstConnectFB(); },
         [](Game& g) { g.setConnectFB(); }},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.check(*logic_)) << c.name;
        // This is the very Game the manager was created on, so the change must show in its next
        // answer without a reload.
        c.change(game());
        EXPECT_FALSE(c.check(*logic_)) << c.name;
    }
    EXPECT_TRUE(logic_->isFirstGetDailyBonus());
    logic_->updateForOldVersion();
    EXPECT_EQ(game().getGameSetting().isUpdateForOldVersion, 1);
}

TEST_F(LogicManTest, ThePurgeDropsOnlyWhatNothingUses) {
    // The pictures below are read from the real assets, so the root must be set before the first
    // one is loaded.
    files_->setAssetsRoot(WORDSEARCH_ASSETS_DIR);
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    // The texture cache is shared by the process; pictures left by earlier tests would upset the
    // exact counts below.
    textures->removeAllTextures();
    // Holding the sprite keeps its background texture in use throughout the purge. The circle
    // picture loaded next has no such user and is the one that should go.
    const engine::RefPtr<engine::Sprite> shown(
        engine::Sprite::create(AsyncSlotLoadingScene::kBackgroundPicture));
    ASSERT_TRUE(shown);
    ASSERT_TRUE(textures->addImage("common/lobby/circle.png"));
    ASSERT_EQ(textures->getTextureCount(), 2u);
    engine::AnimationCache::getInstance()->addAnimation(
        engine::Animation::createWithSpriteFrames({}, 0.1f), "sparkle");
    // References still waiting in the pool would make an unused texture look used. They are
    // dropped first, so the purge sees the sprite as the one real user.
    engine::AutoreleasePool::getInstance()->clear();

    // Of the two textures one remains, the sprite's; the animation cache is emptied as well.
    logic_->purgeCachedData();
    EXPECT_EQ(textures->getTextureCount(), 1u);
    EXPECT_NE(textures->getTextureForKey(AsyncSlotLoadingScene::kBackgroundPicture), nullptr);
    EXPECT_EQ(engine::AnimationCache::getInstance()->getAnimationCount(), 0u);
}

TEST_F(LogicManTest, AFailedLoadOfThePlayerDataRetriesOnceAfterThreeSeconds) {
    // The retry is a scheduler entry under kReloadDataKey with this manager as its target, and the
    // checks must name both to find it.
    logic_->handleLoadUserDataFailed();
    EXPECT_TRUE(scheduler()->isScheduled(LogicMan::kReloadDataKey, logic_.get()));
    scheduler()->update(2.9f);
    EXPECT_TRUE(scheduler()->isScheduled(LogicMan::kReloadDataKey, logic_.get()));
    // 2.9 s and 0.2 s add up to 3.1 s, just past the delay. The entry is gone after firing, which
    // shows that it does not repeat.
    scheduler()->update(0.2f);
    EXPECT_FALSE(scheduler()->isScheduled(LogicMan::kReloadDataKey, logic_.get()));
}

// ---- The framework start-up, on the process-wide services ------------------------------

// The host without a VM: notes each call and, at each, what the start-up has done so far.
class StartUpHost : public OffVmHost {
public:
    // A snapshot taken inside a host call. The order of the start-up steps is read from which
    // flags are already true at that moment, so no step needs a hook of its own. The snapshots are
    // filled by position, so the order of these fields must match the list in call().
    struct Seen {
        std::string call;         // "Class.method"
        bool messagesReady;       // MsgMan has its server
        bool resourceServer;      // ResMan has the resource server
        bool volumesSet;          // both volumes follow the stored choices
        bool adsStarted;          // the ads controller runs its tick
        bool priorityEventsLeft;  // a priority event still waits
        bool audioUpdating;       // "audio_ogg" is being brought up to date
        bool activitiesPolled;    // the activity manager has started
    };
    HostAnswer call(const HostCall& call) override {
        // Keeps what follows the last slash: "a/b/FlurryHelper" becomes "FlurryHelper". Without a
        // slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept.
        const std::string name = call.className.substr(call.className.rfind('/') + 1);
        engine::AudioEngine* audio = engine::AudioEngine::getInstance();
        // The flags compare with the exact values this test installs: the servers of
        // unreachableServers(), music silent because its setting is switched off, and effects at
        // full volume. Changing those settings means changing these comparisons too.
        seen.push_back(
            {name + "." + call.methodName,
             MsgMan::getInstance()->getPhpServer() == "http://127.0.0.2/newslots",
             !ResMan::getInstance()->getServers().empty() &&
                 ResMan::getInstance()->getServers().back() == "http://127.0.0.3/newslots/",
             audio->getBackgroundMusicVolume() == 0.0f && audio->getEffectsVolume() == 1.0f,
             AdsController::getInstance()->isStarted(),
             LogicMan::getInstance()->priorityEventCount() > 0,
             DirUpdater::getInstance()->isDirLoading(LogicMan::kAudioDir),
             CSManager::getInstance()->isStarted()});
        return HostAnswer::done();
    }
    std::vector<Seen> seen;
};

DeploymentSettings unreachableServers() {
    DeploymentSettings settings;
    // Loopback addresses nothing listens on: the requests and downloads fail at once.
    settings.resourceHost = "127.0.0.3";
    // Differs from the resource host, so the snapshots can tell the message server from the
    // resource server.
    settings.phpHost = "127.0.0.2";
    settings.socialHost = settings.tournamentHost = settings.blackjackHost = "127.0.0.4";
    settings.holdemHost = settings.bingoHost = "127.0.0.4";
    settings.requestKey = std::string(28, 'q');
    settings.responseKey = std::string(29, 'r');
    settings.packageName = "com.example.test";
    return settings;
}

TEST(LogicManStartUp, StartsTheFrameworkThenTheServicesHalfASecondLater) {
    TempDir dir;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string oldWritable = files->getWritablePath();
    files->setWritablePath(dir.path() + "/");
    files->setAssetsRoot(WORDSEARCH_ASSETS_DIR);
    // Installed before the start, since the servers that the second half hands to its services
    // come from these settings.
    DeploymentSettings::install(unreachableServers());
    // Music off and effects left on give two different volumes, so the check can see that each
    // follows its own stored choice.
    engine::UserDefault::getInstance()->setBoolForKey(LogicMan::kMusicOnKey, false);
    StartUpHost host;
    // The host is a local of this test and must stay alive until it is taken out again near the
    // end.
    JniHelpers::setOffVmHost(&host);
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    LogicMan* logic = LogicMan::getInstance();
    int deleted = 0;
    // Queued before the start so that it is still waiting when the ads are cached and gone by the
    // time analytics are logged.
    logic->delayPriorityEvent(std::make_unique<NamedEvent>("dropped by the start", &deleted));

    logic->startLoadingGame(&AsyncSlotLoadingScene::scene);
    // The first half: the framework's services and the loading scene, nothing else yet.
    EXPECT_TRUE(Thread::isInMainThread());
    // The event queue is driven by the scheduler, so from now on each update in this test also
    // delivers what worker threads have handed over.
    EXPECT_TRUE(scheduler()->isUpdateScheduled(EventDispatchQueue::getInstance()));
    // The scene is only requested here; it becomes the running one when the main loop turns
    // further down.
    EXPECT_TRUE(director->isSceneChangePending());
    EXPECT_TRUE(MsgMan::getInstance()->getPhpServer().empty());
    // 0.4 s is still short of the half second, so the message server is unset and the host has not
    // been called.
    scheduler()->update(0.4f);
    EXPECT_TRUE(host.seen.empty());
    EXPECT_FALSE(AdsController::getInstance()->isStarted());

    scheduler()->update(0.2f);  // past half a second: the second half, once
    EXPECT_TRUE(AdsController::getInstance()->isStarted()) << "the second half ran by 0.6 s";
    // Ten times the delay again: a second half that repeated itself would add calls and break the
    // exact list below.
    scheduler()->update(5.0f);
    std::vector<std::string> calls;
    std::vector<StartUpHost::Seen> steps;  // the bridge's device questions left out
    for (const StartUpHost::Seen& seen : host.seen) {
        if (seen.call.find("Bridge.") != std::string::npos) continue;
        calls.push_back(seen.call);
        steps.push_back(seen);
    }
    // An assertion rather than an expectation, because the lines below index steps 0 and 2 and
    // need all three entries.
    ASSERT_EQ(calls, (std::vector<std::string>{"AdsController.cacheInterstitial",
                                               "RewardAdsJavaInterface.cacheInterstitial",
                                               "FlurryHelper.logEvent"}));
    // The ads cache after the messages, the resource server, the volumes and the ads'
    // start, and before the priority events are dropped and audio_ogg is updated;
    // analytics come last.
    const StartUpHost::Seen& ads = steps[0];
    EXPECT_TRUE(ads.messagesReady && ads.resourceServer && ads.volumesSet && ads.adsStarted);
    EXPECT_TRUE(ads.priorityEventsLeft);
    EXPECT_FALSE(ads.audioUpdating);
    const StartUpHost::Seen& analytics = steps[2];
    EXPECT_FALSE(analytics.priorityEventsLeft);
    EXPECT_TRUE(analytics.audioUpdating);
    // Not yet started during the analytics call but started after the updates, which places the
    // activity manager behind the last host call.
    EXPECT_FALSE(analytics.activitiesPolled);
    EXPECT_TRUE(CSManager::getInstance()->isStarted()) << "the activity manager starts last";
    EXPECT_EQ(deleted, 1);
    EXPECT_FALSE(logic->isNewPlayer()) << "the start-up reads the player settings";

    // One turn of the loop puts the pending scene in place; before it there may be no running
    // scene to look at.
    director->mainLoop();
    ASSERT_NE(director->getRunningScene(), nullptr);
    // The loading screen is the first child of the scene that the factory returns, not the scene
    // itself.
    auto* loading =
        dynamic_cast<AsyncSlotLoadingScene*>(director->getRunningScene()->getChildren().at(0));
    ASSERT_NE(loading, nullptr);
    ASSERT_NE(loading->getBackground(), nullptr);
    EXPECT_EQ(loading->getBackground()->getPosition().x, director->getWinSize().width / 2);
    EXPECT_EQ(loading->getBackground()->getPosition().y, director->getWinSize().height / 2);

    // The downloads and requests end (refused) before the pool stops, so no loader waits
    // in a stopped queue.
    services_support::pumpUntil(
        [] { return !DirUpdater::getInstance()->isDirLoading(LogicMan::kAudioDir); });
    // Both queues must be empty, as the audio download alone says nothing about protocol requests
    // still under way.
    services_support::pumpUntil([] {
        NetMan* pool = NetMan::getInstance();
        return pool->pendingCount(NetMan::kDownloadQueue) == 0 &&
               pool->pendingCount(NetMan::kProtocolQueue) == 0;
    });
    // Workers may block until the main thread takes their answer, so the pool is stopped from a
    // second thread while this one goes on draining.
    services_support::stopPumping(*NetMan::getInstance());
    engine::AutoreleasePool::getInstance()->clear();
    // The host goes out of scope with this test, so the process-wide pointer to it is cleared
    // first.
    JniHelpers::setOffVmHost(nullptr);
    engine::UserDefault::getInstance()->setBoolForKey(LogicMan::kMusicOnKey, true);
    director->reset();
    files->setWritablePath(oldWritable);
}

}  // namespace
