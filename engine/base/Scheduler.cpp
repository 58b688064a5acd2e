// Per-frame and interval callbacks over snapshots, so callbacks can change the schedule.
#include "engine/base/Scheduler.h"

#include <algorithm>
#include <limits>

namespace engine {

namespace {

// Frame deltas are sums of float steps; a due time missed by rounding still counts.
constexpr double kDueTolerance = 1e-6;

}  // namespace

std::vector<std::shared_ptr<Scheduler::Timer>>::iterator Scheduler::findTimer(
    const std::string& key, void* target) {
    return std::find_if(timers_.begin(), timers_.end(), [&](const auto& timer) {
        return timer->target == target && timer->key == key;
    });
}

std::vector<std::shared_ptr<Scheduler::Update>>::iterator Scheduler::findUpdate(void* target) {
    return std::find_if(updates_.begin(), updates_.end(),
                        [&](const auto& entry) { return entry->target == target; });
}

void Scheduler::schedule(SchedulerFunc callback, void* target, float interval, unsigned repeat,
                         float delay, bool paused, const std::string& key) {
    if (!callback) return;
    // Pausing is kept per target, not per timer, so this also stops the target's other timers and
    // its per-frame update.
    if (paused) pauseTarget(target);
    auto existing = findTimer(key, target);
    if (existing != timers_.end()) {
        // Only the settings change; elapsed, timesRun and delayDone carry over. A timer 3 seconds
        // into an interval of 5 that is rescheduled at 2 is therefore due on its next tick, runs
        // already made count towards the new repeat, and a new delay has no effect once the timer
        // has run.
        Timer& timer = **existing;
        timer.callback = std::move(callback);
        timer.interval = std::max(0.0f, interval);
        timer.repeat = repeat;
        timer.delay = std::max(0.0f, delay);
        return;
    }
    auto timer = std::make_shared<Timer>();
    timer->callback = std::move(callback);
    timer->target = target;
    timer->key = key;
    timer->interval = std::max(0.0f, interval);
    timer->repeat = repeat;
    timer->delay = std::max(0.0f, delay);
    timers_.push_back(std::move(timer));
}

// Marking the timer as removed matters as much as erasing it: update() walks a snapshot that
// shares the same object, and the flag is what stops it from running there.
void Scheduler::unschedule(const std::string& key, void* target) {
    auto it = findTimer(key, target);
    if (it == timers_.end()) return;
    (*it)->removed = true;
    timers_.erase(it);
}

bool Scheduler::isScheduled(const std::string& key, void* target) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const auto& timer) {
        return timer->target == target && timer->key == key;
    });
}

void Scheduler::scheduleUpdate(SchedulerFunc callback, void* target, int priority, bool paused) {
    if (!callback) return;
    if (paused) pauseTarget(target);
    auto existing = findUpdate(target);
    if (existing != updates_.end()) {
        // With the priority unchanged the entry keeps its place among its equals. Otherwise it is
        // replaced by a new entry, which a tick already walking its snapshot does not see.
        if ((*existing)->priority == priority) {
            (*existing)->callback = std::move(callback);
            return;
        }
        (*existing)->removed = true;
        updates_.erase(existing);
    }
    auto entry = std::make_shared<Update>();
    entry->callback = std::move(callback);
    entry->target = target;
    entry->priority = priority;
    // upper_bound finds the first entry with a greater priority, so equals stay in scheduling
    // order: adding 0 to 0, 0, 5 inserts before the 5.
    auto position = std::upper_bound(
        updates_.begin(), updates_.end(), priority,
        [](int value, const std::shared_ptr<Update>& e) { return value < e->priority; });
    updates_.insert(position, std::move(entry));
}

void Scheduler::unscheduleUpdate(void* target) {
    auto it = findUpdate(target);
    if (it == updates_.end()) return;
    (*it)->removed = true;
    updates_.erase(it);
}

bool Scheduler::isUpdateScheduled(void* target) const {
    return std::any_of(updates_.begin(), updates_.end(),
                       [&](const auto& entry) { return entry->target == target; });
}

void Scheduler::unscheduleAllForTarget(void* target) {
    unscheduleUpdate(target);
    for (auto it = timers_.begin(); it != timers_.end();) {
        if ((*it)->target == target) {
            (*it)->removed = true;
            it = timers_.erase(it);
        } else {
            ++it;
        }
    }
    // Both tables are keyed by raw pointer. An entry left behind would apply to a later object
    // allocated at the same address.
    pausedTargets_.erase(target);
    wakeTests_.erase(target);
}

void Scheduler::unscheduleAll() {
    // Flags go first because clearing the lists does not empty the snapshots of a tick in
    // progress.
    for (auto& entry : updates_) entry->removed = true;
    for (auto& timer : timers_) timer->removed = true;
    updates_.clear();
    timers_.clear();
    pausedTargets_.clear();
    wakeTests_.clear();
}

void Scheduler::setWakeTest(void* target, std::function<bool()> wakes) {
    if (wakes) {
        wakeTests_[target] = std::move(wakes);
    } else {
        wakeTests_.erase(target);
    }
}

// Only secondsUntilNextCall() asks this; update() runs the target's work whatever the test
// answers.
bool Scheduler::wakes(void* target) const {
    const auto test = wakeTests_.find(target);
    return test == wakeTests_.end() || test->second();
}

void Scheduler::pauseTarget(void* target) {
    pausedTargets_.insert(target);
}

void Scheduler::resumeTarget(void* target) {
    pausedTargets_.erase(target);
}

bool Scheduler::isTargetPaused(void* target) const {
    return pausedTargets_.count(target) != 0;
}

void Scheduler::update(float frameDt) {
    const float dt = frameDt * timeScale_;
    // The copied shared pointers keep entries alive and the iteration valid while callbacks insert
    // or erase.
    const auto updates = updates_;
    for (const auto& entry : updates) {
        if (entry->removed || isTargetPaused(entry->target)) continue;
        // Copy: the callback may unschedule (and so destroy) its own entry's function.
        SchedulerFunc callback = entry->callback;
        callback(dt);
    }
    const auto timers = timers_;
    for (const auto& timer : timers) {
        if (timer->removed || isTargetPaused(timer->target)) continue;
        tickTimer(*timer, dt);
    }
}

double Scheduler::secondsUntilNextCall() const {
    double soonest = std::numeric_limits<double>::infinity();
    for (const auto& entry : updates_) {
        if (entry->removed || isTargetPaused(entry->target) || !wakes(entry->target)) continue;
        // System work is left out because the action manager's update is permanently scheduled and
        // would make the answer 0 forever; the Director checks for running actions itself.
        if (entry->priority != kPrioritySystem) return 0.0;
    }
    for (const auto& timer : timers_) {
        if (timer->removed || isTargetPaused(timer->target) || !wakes(timer->target)) continue;
        const bool inDelay = !timer->delayDone && timer->delay > 0;
        const double due = inDelay ? timer->delay : timer->interval;
        soonest = std::min(soonest, std::max(0.0, due - timer->elapsed));
    }
    // Timers count scaled time: at half speed a second of theirs takes two of the frames',
    // and with time stopped they never fall due.
    if (timeScale_ <= 0) return std::numeric_limits<double>::infinity();
    // An interval of 1 with 0.25 elapsed leaves 0.75, which at half speed becomes 1.5 seconds of
    // frame time. Infinity stays infinity.
    return soonest / timeScale_;
}

// The caller must hold a shared pointer to the timer, since unscheduling drops the scheduler's
// own. With delay 3, interval 1 and a first tick of 4.2, the callback runs with 3 and then with 1,
// and 0.2 is carried into the next tick.
void Scheduler::tickTimer(Timer& timer, double dt) {
    timer.elapsed += dt;
    // A long frame may cover several periods: run once for each so counting callbacks
    // (a clock ticking once a second) lose no time.
    while (!timer.removed) {
        const bool inDelay = !timer.delayDone && timer.delay > 0;
        const double due = inDelay ? timer.delay : timer.interval;
        if (timer.elapsed + kDueTolerance < due) return;
        double callDt = due;
        if (!inDelay && timer.interval <= 0) {
            // With no period to divide by, the callback gets all the time gathered, including what
            // was left over when a delay ended.
            callDt = timer.elapsed;
            timer.elapsed = 0;
        } else {
            // The tolerance can let a call through slightly early, which would make the remainder
            // negative without the clamp.
            timer.elapsed = std::max(0.0, timer.elapsed - due);
        }
        timer.delayDone = true;
        ++timer.timesRun;
        // A repeat of 2 gives three calls: timesRun reaches 3 on the last one, the first value
        // above 2.
        const bool last = timer.repeat != kRepeatForever && timer.timesRun > timer.repeat;
        // The callback may reschedule its own key, which overwrites timer.callback while it is
        // still executing, so a copy is run.
        SchedulerFunc callback = timer.callback;
        // Unscheduling comes before the call so that the callback can schedule the same key again
        // as a fresh timer. Done afterwards, it would remove that new timer.
        if (last) unschedule(timer.key, timer.target);
        callback(static_cast<float>(callDt));
        // An every-frame timer runs once per tick.
        if (timer.interval <= 0) return;
    }
}

}  // namespace engine
