// The logic manager: the framework start-up in its two halves, the deferred event
// lists, the host's questions and the settings checks.
#include "services/LogicMan.h"

#include "audio/AudioPlayer.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/Log.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/AnimationCache.h"
#include "engine/scene/SpriteFrameCache.h"
#include "net/CommonInit.h"
#include "platform/FlurryHelper.h"
#include "platform/RateHelper.h"
#include "resources/DirUpdater.h"
#include "resources/ResMan.h"
#include "runtime/Event.h"
#include "runtime/EventMan.h"
#include "runtime/Utils.h"
#include "services/AdsController.h"
#include "services/CSManager.h"
#include "services/MsgMan.h"
#include "storage/DBController.h"
#include "storage/Game.h"

namespace {

const char* const kTag = "LogicMan";

engine::Scheduler* scheduler() {
    return engine::Director::getInstance()->getScheduler();
}

// Reads the player's two stored choices; a key never written counts as on, so a fresh install
// starts with sound. Each choice becomes a volume of 1 or 0: with music off and effects on, the
// calls are 0.0f for music and 1.0f for effects.
void applySoundChoices() {
    engine::UserDefault* settings = engine::UserDefault::getInstance();
    const bool musicOn = settings->getBoolForKey(LogicMan::kMusicOnKey, true);
    const bool effectOn = settings->getBoolForKey(LogicMan::kEffectOnKey, true);
    AudioPlayer* audio = AudioPlayer::getInstance();
    audio->setBackgroundMusicVolume(musicOn ? 1.0f : 0.0f);
    audio->setEffectsVolume(effectOn ? 1.0f : 0.0f);
}

}  // namespace

LogicMan* LogicMan::getInstance() {
    // The static's initialiser runs once, on the first call. create() returns an autoreleased
    // object, so without the extra retain the pool would drop the last reference and leave this
    // pointer dangling.
    static LogicMan* const instance = [] {
        LogicMan* made = create(nullptr);
        made->retain();  // kept for the process
        return made;
    }();
    return instance;
}

LogicMan* LogicMan::create(Game* game) {
    return engine::createAutoreleased<LogicMan>(game);
}

// Null is a valid argument: it is kept as it is, and game() then falls back to the process-wide
// holder on each use.
bool LogicMan::init(Game* game) {
    game_ = game;
    return true;
}

LogicMan::~LogicMan() {
    // The scheduled lambdas capture this, so they have to be gone before the object is.
    scheduler()->unscheduleAllForTarget(this);
    if (presentingPopups_) PopupMan::getInstance()->removePresenter(this);
    clearDelayedEvent();
    clearPriorityEvent();
}

Game* LogicMan::game() const {
    return game_ ? game_ : Game::getInstance();
}

// ---- Start-up -----------------------------------------------------------------------

void LogicMan::startLoadingGame(const SceneFlow::Factory& loadingScene) {
    // A failed network start is only logged; the loading scene and the second half of the start-up
    // still follow.
    if (!CommonInit()) ENGINE_LOGE(kTag, "the network did not start: requests will wait");
    engine::Director::getInstance()->runWithScene(loadingScene());
    // With no repeats and an interval of 0, the delay alone sets the time: startGame runs once,
    // half a second after this call.
    scheduler()->schedule([this](float dt) { startGame(dt); }, this, 0.0f, /*repeat=*/0,
                          kStartGameDelay, /*paused=*/false, kStartGameKey);
}

void LogicMan::startGame(float) {
    RateHelper::getInstance()->init(3, 1, 0.5f, 0.5f, true);
    AudioPlayer::getInstance()->loadConfig();
    MsgMan::getInstance()->init(Utils::getPlatform(), Utils::getPhpServer(),
                                Utils::getTournamentServer(), Utils::getBlackjackHttpServer());
    ResMan::getInstance()->addResServer(getResServerUrl());
    applySoundChoices();
    // The ads controller applies the ad control kept in the player settings, which it
    // finds only once they have been read; nothing else in this start-up reads them.
    if (!game()->hasReadSettings()) game()->getGameSettingFromDB();
    PopupMan::getInstance()->setPresenter(kPopupDailyLogin, this);
    // Tells the destructor that there is a registration to take back; an object that never ran
    // startGame leaves the pop-up queue alone.
    presentingPopups_ = true;
    AdsController* ads = AdsController::getInstance();
    ads->onStart();
    ads->cacheInterstitial();
    ads->cacheRewardAds();
    // Priority events queued before this point are dropped undelivered; the ordinary delayed
    // events stay.
    switchedOtherScene();
    DirUpdater::getInstance()->addDir(kAudioDir);
    FlurryHelper::startSession();
    FlurryHelper::logEvent(FlurryHelper::kEnterGameEvent);
    // The framework keeps the client in step with the server from here on: the first
    // batch of requests goes out now, then one every five minutes.
    CSManager::getInstance()->onStart();
}

// ---- Deferred events ----------------------------------------------------------------

void LogicMan::delayEvent(std::unique_ptr<Event> event) {
    // Null is turned away here, so the dispatching side can use the front of the queue without a
    // check.
    if (event) delayedEvents_.push(std::move(event));
}

void LogicMan::delayPriorityEvent(std::unique_ptr<Event> event) {
    if (event) priorityEvents_.push_back(std::move(event));
}

void LogicMan::checkDelayedEvent() {
    if (delayedEvents_.empty()) return;
    // Taken out before the dispatch: a listener may delay another event meanwhile.
    std::unique_ptr<Event> event = std::move(delayedEvents_.front());
    // The move left a null pointer at the front, so it is popped before any listener runs. With A
    // and B queued and a listener of A delaying C, the queue afterwards holds B, C.
    delayedEvents_.pop();
    // The local pointer still owns the event, which is deleted on return; a listener must not keep
    // its address.
    EventMan::getInstance()->dispatchEvent(event.get());
}

// True means that an event was taken out and dispatched, whether or not a listener handled it.
bool LogicMan::checkDelayedPriorityEvent() {
    if (priorityEvents_.empty()) return false;
    std::unique_ptr<Event> event = std::move(priorityEvents_.front());
    priorityEvents_.pop_front();
    EventMan::getInstance()->dispatchEvent(event.get());
    return true;
}

void LogicMan::clearDelayedEvent() {
    // std::queue has no clear(), so an empty one is assigned; the waiting events are deleted
    // without being dispatched.
    delayedEvents_ = {};
}

void LogicMan::clearPriorityEvent() {
    priorityEvents_.clear();
}

// One event goes out per call, so three waiting events need three returns to the foreground.
void LogicMan::applicationEnterForeground() {
    checkDelayedEvent();
}

void LogicMan::switchedOtherScene() {
    clearPriorityEvent();
}

// ---- The host's questions and the settings checks -------------------------------------

bool LogicMan::isNewPlayer() const {
    return !DBController::isDBExists();
}

// Asking changes the answer, so call it once per decision. With 5 stored and a client at 6, the
// first call stores 6 and returns true, and the next returns false. Any difference counts, a lower
// version included.
bool LogicMan::IsShowNewUpdateDlg() {
    const uint32_t current = Utils::getClientVersion();
    if (game()->getGameSetting().clientVersion == current) return false;
    game()->setClientVersion(current);
    return true;
}

bool LogicMan::isFirstGetDailyBonus() const {
    return game()->getDailyInfo().isFirstGetDailyBonus;
}

// The stored flag is a negative: 0 means the welcome has not been turned off, so it is shown.
bool LogicMan::IsShowChallengeWelcome() const {
    return game()->getGameSetting().isNoShowChallengeWelcome == 0;
}

bool LogicMan::IsShowTournamentWelcome() const {
    return game()->getGameSetting().isNoShowTournamentWelcome == 0;
}

bool LogicMan::IsFirstConnectFB() const {
    return game()->getGameSetting().isFirstConnectFB == 0;
}

void LogicMan::updateForOldVersion() {
    // Only the value 1 counts as done; any other value leads to the setter.
    if (game()->getGameSetting().isUpdateForOldVersion != 1) game()->setUpdateForOldVersion();
}

std::string LogicMan::getResServerUrl() const {
    return Utils::getResServer();
}

std::string LogicMan::getFacebookResServerUrl() const {
    return Utils::getResServer();
}

void LogicMan::purgeCachedData() {
    // Animations go first because they hold references to their sprite frames: frames used by
    // nothing else then count as unused in the next call, and their textures can follow.
    engine::AnimationCache::getInstance()->removeAllAnimations();
    engine::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    engine::Director::getInstance()->purgeCachedData();
}

void LogicMan::handleLoadUserDataFailed() {
    scheduler()->schedule([this](float dt) { reloadData(dt); }, this, kReloadInterval,
                          /*paused=*/false, kReloadDataKey);
}

void LogicMan::reloadData(float) {
    scheduler()->unschedule(kReloadDataKey, this);
}

// ---- Social sends -------------------------------------------------------------------

void LogicMan::onFBSendFreeSpinSuccess(const std::vector<std::string>& ids, int count) {
    // An empty list of recipients makes no request at all.
    if (!ids.empty()) MsgMan::getInstance()->sendFreeSpin(ids, count, "facebook");
}

void LogicMan::onFBSendGemSuccess(const std::vector<std::string>& ids, int count) {
    if (!ids.empty()) MsgMan::getInstance()->sendGem(ids, count, "facebook");
}

void LogicMan::acceptGift(int giftId, int giftType, int giftNum) {
    MsgMan::getInstance()->acceptGift(giftId, giftType, giftNum);
}

void LogicMan::sendBindFBAccount() {
    MsgMan::getInstance()->bindFBAccount();
}
