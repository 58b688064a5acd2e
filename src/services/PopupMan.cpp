// The pop-up queue and its scheduler object: posting, the periodic release on the
// engine scheduler and the hand-over to each type's presenter.
#include "services/PopupMan.h"

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "runtime/Time.h"

#include <iterator>

namespace {

constexpr const char* kTickKey = "PopupManScheduler::update";

int64_t nowMs() {
    return static_cast<int64_t>(Time::getTimeInMilliSeconds());
}

}  // namespace

// ---- PopupManScheduler ----------------------------------------------------------

PopupMan::PopupManScheduler* PopupMan::PopupManScheduler::getInstance() {
    // The initialiser runs once, on first use. The new object is autoreleased, so without the
    // retain it could be freed while this pointer still names it.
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
    // The callback and the wake test hold a bare pointer to this object, so unschedule must run
    // before it is destroyed; the queue's destructor does that.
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
    // The target comes first, since an unbound object sends its ticks to the process-wide queue.
    ticker_->setTarget(this);
    ticker_->schedule(0.0f, kTickSeconds);
}

PopupMan::~PopupMan() {
    // Stopped before unbinding, so no tick of this object goes to the process-wide queue instead.
    ticker_->unschedule();
    ticker_->setTarget(nullptr);
}

void PopupMan::popup(PopupType type, PopupPriority priority) {
    switch (priority) {
        case kPopupPriorityNormal:
            queue_.push_back(type);
            break;
        case kPopupPriorityHigh:
            // The latest high one goes first: A then B posted high are released as B, A.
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
    const auto found = presenters_.find(type);
    // A type without a presenter still restarts the gap. The iterator is not used after the call,
    // so a presenter may remove itself during it.
    if (found != presenters_.end()) found->second->presentPopup(type);
    nextShowTime_ = nowMs() + kGapMs;
}

void PopupMan::setPresenter(PopupType type, PopupPresenter* presenter) {
    if (presenter) {
        presenters_[type] = presenter;
    } else {
        presenters_.erase(type);
    }
}

void PopupMan::removePresenter(PopupPresenter* presenter) {
    for (auto it = presenters_.begin(); it != presenters_.end();) {
        it = it->second == presenter ? presenters_.erase(it) : std::next(it);
    }
}

void PopupMan::update(float) {
    // At exactly nextShowTime_ nothing is released yet. After a pop-up shown at 100000 the limit
    // is 130000: a tick at 130000 returns, and the one about 5 seconds later releases.
    if (queue_.empty() || nowMs() <= nextShowTime_) return;
    const PopupType front = queue_.front();
    // Taken off before it is shown: if a presenter posted a high-priority pop-up during the call,
    // a later pop_front would remove that one instead.
    queue_.pop_front();
    showPopup(front);
}
