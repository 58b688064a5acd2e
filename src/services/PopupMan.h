// The pop-up queue. Interstitial ads and the server's activity pop-ups are posted here
// as a PopupType with a PopupPriority so they do not pile up on the player: immediate
// ones show at once; the others wait in a queue released one at a time by a 5-second
// tick, no earlier than 10 seconds after the queue was made and 30 seconds after the
// last pop-up shown (immediate ones included). Times are wall-clock milliseconds
// (Time::getTimeInMilliSeconds), the tick is the engine scheduler's. What a pop-up shows
// is left to the presenter registered for its type (the ads controller registers itself
// for the interstitials and the direct ad); the queue knows nothing of them, so the
// calls run one way: posters call the queue, the queue calls the presenter interface.
// Main thread only.
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

#include <cstdint>
#include <deque>
#include <map>

enum PopupType : int32_t {
    kPopupDailyLogin = 0,
    kPopupMessageActivity = 1,
    kPopupAdActivity = 2,
    kPopupGameSceneAd = 5,   // interstitial, slot-scene place
    kPopupLobbyAd = 6,       // interstitial, lobby place
    kPopupForegroundAd = 7,  // interstitial, foreground place
    kPopupEnterGameAd = 8,   // direct ad, enter-game place
};

enum PopupPriority : int32_t {
    kPopupPriorityNormal = 0,     // queued at the back
    kPopupPriorityHigh = 1,       // queued at the front
    kPopupPriorityImmediate = 2,  // shown now, bypassing the queue
};

// Shows the pop-ups of the types it is registered for.
class PopupPresenter {
public:
    virtual ~PopupPresenter() = default;
    virtual void presentPopup(PopupType type) = 0;
};

class PopupMan {
public:
    // Wall-clock hold after the queue is made, and gap after every pop-up shown.
    static constexpr int64_t kStartHoldMs = 10000;
    static constexpr int64_t kGapMs = 30000;
    // Seconds between two ticks of the queue.
    static constexpr float kTickSeconds = 5.0f;

    // Receives the engine scheduler's tick for one queue (the process-wide one unless a
    // queue of its own was bound to it) and passes it on.
    class PopupManScheduler : public engine::Ref {
    public:
        // The object of the process-wide queue.
        static PopupManScheduler* getInstance();
        // A new object (autoreleased), for a queue of its own.
        static PopupManScheduler* create();

        // Calls target's update, or the process-wide queue's without one.
        void update(float dt);
        // Registers update with the engine scheduler every interval seconds, for ever,
        // first after delay (the engine's rule: interval when delay is 0), not paused.
        void schedule(float delay, float interval);
        void unschedule();
        // The queue the ticks go to (not owned); null: the process-wide one.
        void setTarget(PopupMan* target) { target_ = target; }

        bool init() { return true; }

    private:
        friend class engine::RefFactory;
        PopupManScheduler() = default;

        PopupMan* target_ = nullptr;
    };

    // The process-wide queue, made on first use; its tick runs from then on.
    static PopupMan* getInstance();

    // A queue ticked by the given scheduler object, which it binds to itself and
    // schedules at once; the hold runs from now.
    explicit PopupMan(PopupManScheduler* ticker);
    ~PopupMan();
    PopupMan(const PopupMan&) = delete;
    PopupMan& operator=(const PopupMan&) = delete;

    // Posts a pop-up; a priority outside the three is ignored.
    void popup(PopupType type, PopupPriority priority);
    // Shows one pop-up now through its type's presenter (a type without one shows
    // nothing) and restarts the gap.
    void showPopup(PopupType type);
    // Registers the presenter of `type` (not owned), replacing an earlier one; null
    // removes it. removePresenter drops `presenter` from every type it holds.
    void setPresenter(PopupType type, PopupPresenter* presenter);
    void removePresenter(PopupPresenter* presenter);
    // The tick: releases the front of the queue once the hold or gap has passed.
    void update(float dt);

    size_t queuedCount() const { return queue_.size(); }
    int64_t getNextShowTime() const { return nextShowTime_; }

private:
    std::deque<PopupType> queue_;
    std::map<PopupType, PopupPresenter*> presenters_;  // not owned
    int64_t nextShowTime_ = 0;  // wall-clock ms before which nothing queued is released
    engine::RefPtr<PopupManScheduler> ticker_;
};
