// The directory updater: the set of directories still to bring up to date, the ten-minute
// retry on the engine scheduler, and the events that tell the game how updates went.
#include "resources/DirUpdater.h"

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "resources/ResDirMan.h"
#include "runtime/Utils.h"

namespace {
// Starts directory updates through ResDirMan, remembers the directories that have not succeeded
// yet, and retries them on a scheduler timer. A fresh UpdateHandler goes with each load and turns
// its callbacks into events on the DirUpdater singleton. Success also takes the directory out of
// the set, and the timer stops once the set is empty.
constexpr const char* kUpdateKey = "DirUpdater::update";
float g_retryInterval = DirUpdater::kDefaultRetryInterval;

engine::Scheduler* scheduler() {
    return engine::Director::getInstance()->getScheduler();
}
}  // namespace

void UpdateHandler::onAllMD5LoadStart(const std::string& dir, const std::string&, int attempt) {
    // Later attempts within a load stay silent, so listeners get one start event for it.
    if (attempt != 1) return;
    DirUpdateStartEvent event(kEventTypeUpdateStart, dir);
    DirUpdater::getInstance()->dispatchEvent(&event);
}

void UpdateHandler::onFileLoadSuccess(const std::string& dir, const std::string& path,
                                      const std::string&) {
    DirUpdateFileEvent event(kEventTypeUpdateFile, dir, path);
    DirUpdater::getInstance()->dispatchEvent(&event);
}

void UpdateHandler::onLoadSuccess(const std::string& dir) {
    // The directory leaves the set before the event goes out, so a listener that calls getDirs()
    // no longer finds it, and one that adds it again is not undone.
    DirUpdater::getInstance()->onUpdateSuccess(dir);
    DirUpdateCompleteEvent event(kEventTypeUpdateComplete, dir);
    DirUpdater::getInstance()->dispatchEvent(&event);
    Utils::setSkipBackup(dir);
}

void UpdateHandler::onLoadFail(const std::string& dir, const std::string& path, int code) {
    // The set is left alone here, so a failed directory that is still in it is tried again at the
    // next tick.
    DirUpdateFailedEvent event(kEventTypeUpdateFailed, dir, code, path);
    DirUpdater::getInstance()->dispatchEvent(&event);
}

DirUpdater* DirUpdater::getInstance() {
    static DirUpdater* instance = new DirUpdater();
    return instance;
}

void DirUpdater::setRetryInterval(float seconds) {
    g_retryInterval = seconds > 0.0f ? seconds : kDefaultRetryInterval;
}

float DirUpdater::retryInterval() {
    return g_retryInterval;
}

void DirUpdater::addDir(const std::string& dir) {
    if (ResDirMan::getInstance()->isDirLoading(dir)) return;
    // A refused load returns before the insert, so that directory gets no retries.
    if (!ResDirMan::getInstance()->loadDir(dir, std::make_unique<UpdateHandler>())) return;
    Utils::setSkipBackup(dir);
    dirs_.insert(dir);
    // One timer serves the whole set: a second directory makes the size 2 and joins the running
    // timer.
    if (dirs_.size() == 1) schedule();
}

void DirUpdater::addDir(const std::set<std::string>& dirs) {
    for (const std::string& dir : dirs) addDir(dir);
}

void DirUpdater::delDir(const std::string& dir) {
    dirs_.erase(dir);
    if (dirs_.empty()) unschedule();
}

void DirUpdater::update(float) {
    if (dirs_.empty()) {
        unschedule();
        return;
    }
    // A copy: an update that ends at once takes its directory out of the set.
    const std::set<std::string> dirs = dirs_;
    for (const std::string& dir : dirs) {
        // The result is ignored: a directory whose load is refused stays in the set for the next
        // tick.
        ResDirMan::getInstance()->loadDir(dir, std::make_unique<UpdateHandler>());
    }
}

bool DirUpdater::isDirLoading(const std::string& dir) const {
    return ResDirMan::getInstance()->isDirLoading(dir);
}

float DirUpdater::getDirUpdatePercent(const std::string& dir) const {
    return ResDirMan::getInstance()->getDirLoadPercent(dir);
}

bool DirUpdater::isUpdateScheduled() const {
    return scheduler()->isScheduled(kUpdateKey, const_cast<DirUpdater*>(this));
}

void DirUpdater::schedule() {
    // The key and this object together identify the timer, so unschedule() and isUpdateScheduled()
    // must pass the same pair.
    scheduler()->schedule([this](float dt) { update(dt); }, this, g_retryInterval, false,
                          kUpdateKey);
}

void DirUpdater::unschedule() {
    scheduler()->unschedule(kUpdateKey, this);
}
