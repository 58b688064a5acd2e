// Targeted touch dispatch. Delegates register with a priority (lower is served first;
// equal priorities in registration order) and a swallowing flag. A touch that begins is
// offered to each delegate in turn until one that swallows claims it; each handler keeps
// the set of touches it claimed and only those reach it afterwards. The first
// registration of a delegate stands: registering it again changes nothing. Registrations
// added or removed while a touch is being dispatched take effect once the dispatch ends,
// but a removed delegate hears nothing more straight away. Delegates that are Refs are
// retained while registered.
#pragma once

#include <memory>
#include <set>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {

class Touch;
class TargetedTouchDelegate;

class TargetedTouchHandler {
public:
    TargetedTouchDelegate* getDelegate() const { return delegate_; }
    int getPriority() const { return priority_; }
    bool isSwallowsTouches() const { return swallows_; }
    // The touches this handler claimed and has not yet seen end or cancelled. A caller
    // may add one to take over a touch claimed elsewhere.
    std::set<Touch*>& getClaimedTouches() { return claimed_; }
    bool hasClaimed(Touch* touch) const { return claimed_.count(touch) != 0; }

private:
    friend class TouchDispatcher;

    TargetedTouchDelegate* delegate_ = nullptr;
    RefPtr<Ref> retained_;  // the delegate, when it is a Ref
    int priority_ = 0;
    bool swallows_ = false;
    bool removed_ = false;
    std::set<Touch*> claimed_;
};

class TouchDispatcher {
public:
    TouchDispatcher() = default;
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    void addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches);
    void removeDelegate(TargetedTouchDelegate* delegate);
    void removeAllDelegates();
    // Moves a registered delegate to another priority (after the others of that priority).
    void setPriority(int priority, TargetedTouchDelegate* delegate);
    // The live handler of the delegate, or null.
    TargetedTouchHandler* findHandler(TargetedTouchDelegate* delegate);
    // Adds touch to the claimed set of the delegate's handler; false when not registered.
    bool claimTouch(TargetedTouchDelegate* delegate, Touch* touch);
    size_t getHandlerCount() const;

    // Off: touches are dropped (handlers keep their registration).
    void setDispatchEvents(bool dispatch) { dispatchEvents_ = dispatch; }
    bool isDispatchEvents() const { return dispatchEvents_; }

    // Host input, already in GL points (the GL view converts).
    void touchesBegan(const std::vector<Touch*>& touches);
    void touchesMoved(const std::vector<Touch*>& touches);
    void touchesEnded(const std::vector<Touch*>& touches);
    void touchesCancelled(const std::vector<Touch*>& touches);

    // Every handler holding one of these touches hears touchCancelled for it and loses it.
    void cancelTouches(const std::set<Touch*>& touches);
    void cancelTouch(Touch* touch) { cancelTouches(std::set<Touch*>{touch}); }

private:
    enum class Phase { Began, Moved, Ended, Cancelled };
    struct Pending {
        bool add;
        std::shared_ptr<TargetedTouchHandler> handler;  // add
        TargetedTouchDelegate* delegate;                // remove
    };
    void dispatch(Phase phase, const std::vector<Touch*>& touches);
    void dispatchOne(Phase phase, Touch* touch,
                     const std::vector<std::shared_ptr<TargetedTouchHandler>>& handlers);
    void insertHandler(std::shared_ptr<TargetedTouchHandler> handler);
    void eraseHandler(TargetedTouchDelegate* delegate);
    void applyPending();
    bool isRegistered(TargetedTouchDelegate* delegate) const;
    void forgetTouch(Touch* touch);

    std::vector<std::shared_ptr<TargetedTouchHandler>> handlers_;
    std::vector<Pending> pending_;
    int dispatching_ = 0;
    bool dispatchEvents_ = true;
};

}  // namespace engine
