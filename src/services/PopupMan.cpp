// The pop-up queue and its scheduler object: posting, the periodic release on the
// engine scheduler and what each pop-up type shows.
#include "services/PopupMan.h"

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "runtime/Time.h"
#include "services/AdsController.h"
#include "services/CSManager.h"
#include "services/LogicMan.h"

namespace {

constexpr const char* kTickKey = "PopupManScheduler::update";

int64_t nowMs() {
    return static_cast<int64_t>(Time::getTimeInMilliSeconds());
}

// The activity pop-ups: the daily login (the logic manager's showDailyLogin) and the
// server's message and ad activities (the activity manager's popupMessage and popupAd).
void showActivityPopup(PopupType type) {
    switch (type) {
        case kPopupDailyLogin:
            LogicMan::getInstance()->showDailyLogin();
            break;
        case kPopupMessageActivity:
            CSManager::getInstance()->popupMessage();
            break;
        case kPopupAdActivity:
            CSManager::getInstance()->popupAd();
            break;
        default:
            break;
    }
}

}  // namespace

// ---- PopupManScheduler ----------------------------------------------------------

PopupMan::PopupManScheduler* PopupMan::PopupManScheduler::getInstance() {
    static PopupManScheduler* const instance = [] {
        PopupManScheduler* made = engine::createAutoreleased<PopupManScheduler>();
        made->retain();  // kept for the process
        return made;
    }();
    return instance;
}

PopupMan::PopupManScheduler* PopupMan::PopupManScheduler::create() {
    return engine::createAutoreleased<PopupManScheduler>();
}

void PopupMan::PopupManScheduler::update(float dt) {
    (target_ ? target_ : PopupMan::getInstance())->update(dt);
}

void PopupMan::PopupManScheduler::schedule(float delay, float interval) {
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    scheduler->schedule([this](float dt) { update(dt); }, this, interval, engine::kRepeatForever,
                        delay, /*paused=*/false, kTickKey);
    // The tick of an empty queue does nothing: it need not wake a host that draws on
    // request, and runs with the next frame that comes.
    scheduler->setWakeTest(this, [this] { return !target_ || target_->queuedCount() > 0; });
}

void PopupMan::PopupManScheduler::unschedule() {
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    scheduler->unschedule(kTickKey, this);
    scheduler->setWakeTest(this, nullptr);
}

// ---- PopupMan -------------------------------------------------------------------

PopupMan* PopupMan::getInstance() {
    static PopupMan* const instance = new PopupMan(PopupManScheduler::getInstance());
    return instance;
}

PopupMan::PopupMan(PopupManScheduler* ticker)
    : nextShowTime_(nowMs() + kStartHoldMs), ticker_(ticker) {
    ticker_->setTarget(this);
    ticker_->schedule(0.0f, kTickSeconds);
}

PopupMan::~PopupMan() {
    ticker_->unschedule();
    ticker_->setTarget(nullptr);
}

void PopupMan::popup(PopupType type, PopupPriority priority) {
    switch (priority) {
        case kPopupPriorityNormal:
            queue_.push_back(type);
            break;
        case kPopupPriorityHigh:
            queue_.push_front(type);
            break;
        case kPopupPriorityImmediate:
            showPopup(type);
            break;
        default:
            break;
    }
}

void PopupMan::showPopup(PopupType type) {
    switch (type) {
        case kPopupDailyLogin:
        case kPopupMessageActivity:
        case kPopupAdActivity:
            showActivityPopup(type);
            break;
        case kPopupGameSceneAd:
        case kPopupLobbyAd:
        case kPopupForegroundAd:
            AdsController::getInstance()->showCommonAd();
            break;
        case kPopupEnterGameAd:
            AdsController::getInstance()->showEnterGameAd();
            break;
        default:
            break;  // types without a pop-up
    }
    nextShowTime_ = nowMs() + kGapMs;
}

void PopupMan::update(float) {
    if (queue_.empty() || nowMs() <= nextShowTime_) return;
    const PopupType front = queue_.front();
    queue_.pop_front();
    showPopup(front);
}
