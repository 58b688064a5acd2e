// Runs the per-frame work of the main loop: update callbacks in priority order (lower
// first; equal priorities in the order they were scheduled), then interval callbacks.
// Work belongs to a target (any pointer, usually a node) and pauses with it. Callbacks
// may schedule and unschedule anything, themselves included, while the tick runs: new
// work starts with the next tick, removed work runs no more.
#pragma once

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

using SchedulerFunc = std::function<void(float dt)>;

// Repeat count meaning "until unscheduled".
constexpr unsigned kRepeatForever = UINT_MAX;

class Scheduler {
public:
    // Priority of the engine's own per-frame work (the action manager): before all else.
    static constexpr int kPrioritySystem = INT_MIN;

    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Calls callback every interval seconds (0 = every frame), first after delay seconds
    // (interval when delay is 0), repeat + 1 times in all (kRepeatForever: until
    // unscheduled). dt is the time since the previous call. A key already scheduled for
    // the target gets the new interval, repeat and delay instead. paused = true pauses
    // the target (false leaves its pause state as it is).
    void schedule(SchedulerFunc callback, void* target, float interval, unsigned repeat,
                  float delay, bool paused, const std::string& key);
    void schedule(SchedulerFunc callback, void* target, float interval, bool paused,
                  const std::string& key) {
        schedule(std::move(callback), target, interval, kRepeatForever, 0.0f, paused, key);
    }
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, void* target) const;

    // One per-frame update per target; scheduling again changes the priority.
    void scheduleUpdate(SchedulerFunc callback, void* target, int priority, bool paused);
    void unscheduleUpdate(void* target);
    bool isUpdateScheduled(void* target) const;

    // Removes all work of the target and forgets its pause state.
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    // Whether a target's work needs frames of its own. By default every running target's
    // work does: secondsUntilNextCall counts it. A target given a test counts only while
    // the test answers true; otherwise its work runs with whichever frame comes next (a
    // long frame runs an interval callback once for each period it covers, so nothing is
    // lost), and a count-down no one sees does not wake a host that draws on request. A
    // null test restores the default; unscheduleAllForTarget forgets it.
    void setWakeTest(void* target, std::function<bool()> wakes);

    // Scales every dt the callbacks see (1 = real time).
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    // One tick: called by the Director once per frame.
    void update(float dt);

    // Frame time, in seconds, until the next callback of a running target falls due: 0
    // while such a target has a per-frame update (the engine's own system work aside) or
    // an every-frame timer, infinity when nothing would ever run.
    double secondsUntilNextCall() const;

private:
    struct Timer {
        SchedulerFunc callback;
        void* target = nullptr;
        std::string key;
        double interval = 0;
        double delay = 0;
        unsigned repeat = kRepeatForever;
        unsigned timesRun = 0;
        double elapsed = 0;
        bool delayDone = false;
        bool removed = false;
    };
    struct Update {
        SchedulerFunc callback;
        void* target = nullptr;
        int priority = 0;
        bool removed = false;
    };
    void tickTimer(Timer& timer, double dt);
    // False for a target whose wake test says its work can wait for the next frame.
    bool wakes(void* target) const;
    std::vector<std::shared_ptr<Timer>>::iterator findTimer(const std::string& key, void* target);
    std::vector<std::shared_ptr<Update>>::iterator findUpdate(void* target);

    std::vector<std::shared_ptr<Update>> updates_;  // sorted by priority, stable
    std::vector<std::shared_ptr<Timer>> timers_;
    std::unordered_set<void*> pausedTargets_;
    std::unordered_map<void*, std::function<bool()>> wakeTests_;
    float timeScale_ = 1.0f;
};

}  // namespace engine
