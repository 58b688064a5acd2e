// Priority-ordered targeted dispatch over a snapshot of the handlers; registration
// changes made during a dispatch are queued and applied in order when it ends.
#include "engine/input/TouchDispatcher.h"

#include <algorithm>

#include "engine/base/FrameHost.h"
#include "engine/base/Ref.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDelegate.h"

namespace engine {

// Routes each touch to the delegates that claimed it. The four public touch calls funnel into
// dispatch(), which walks the handlers in ascending priority; a claim recorded in a handler at
// Began, or through claimTouch(), decides who hears the later phases. While dispatching_ is above
// zero, handlers_ keeps its entries: a removal just sets removed_, an addition waits in pending_,
// and applyPending() settles both when the outermost dispatch or cancellation ends. The lookups
// therefore read handlers_ and pending_ together to see the registration as callers left it.
TouchDispatcher::~TouchDispatcher() {
    removeAllDelegates();
}

// Starts from the live handlers and replays the queue over them, so the latest operation on the
// delegate wins: registered, then removed, then added again during one dispatch gives true, false,
// true.
bool TouchDispatcher::isRegistered(TargetedTouchDelegate* delegate) const {
    bool registered = std::any_of(handlers_.begin(), handlers_.end(), [&](const auto& h) {
        return h->delegate_ == delegate && !h->removed_;
    });
    for (const Pending& op : pending_) {
        if (op.add && op.handler->delegate_ == delegate) registered = true;
        if (!op.add && op.delegate == delegate) registered = false;
    }
    return registered;
}

void TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* delegate, int priority,
                                          bool swallowsTouches) {
    // A second registration is ignored, so the first priority and swallow setting stay;
    // setPriority() is the way to move a delegate.
    if (!delegate || isRegistered(delegate)) return;
    auto handler = std::make_shared<TargetedTouchHandler>();
    handler->delegate_ = delegate;
    handler->priority_ = priority;
    handler->swallows_ = swallowsTouches;
    // A delegate that is not a Ref gives null here and is not kept alive, so it must be removed
    // before it is destroyed.
    handler->retained_ = dynamic_cast<Ref*>(delegate);
    if (dispatching_ > 0) {
        pending_.push_back(Pending{true, std::move(handler), nullptr});
    } else {
        insertHandler(std::move(handler));
    }
}

// Keeps handlers_ sorted by ascending priority, with equals in order of insertion: adding priority
// 0 to 0, 0, 5 puts it third, behind both zeros.
void TouchDispatcher::insertHandler(std::shared_ptr<TargetedTouchHandler> handler) {
    const int priority = handler->priority_;
    auto position = std::upper_bound(handlers_.begin(), handlers_.end(), priority,
                                     [](int value, const std::shared_ptr<TargetedTouchHandler>& h) {
                                         return value < h->priority_;
                                     });
    handlers_.insert(position, std::move(handler));
}

void TouchDispatcher::removeDelegate(TargetedTouchDelegate* delegate) {
    if (!delegate) return;
    if (dispatching_ == 0) {
        eraseHandler(delegate);
        return;
    }
    if (!isRegistered(delegate)) return;
    // The flag takes effect at once, even in snapshots already being walked, while the entry and
    // its reference to the delegate last until applyPending(). A delegate can thus remove itself
    // from inside its own callback.
    for (auto& h : handlers_) {
        if (h->delegate_ == delegate) h->removed_ = true;
    }
    for (auto& op : pending_) {
        if (op.add && op.handler->delegate_ == delegate) op.handler->removed_ = true;
    }
    pending_.push_back(Pending{false, nullptr, delegate});
}

void TouchDispatcher::eraseHandler(TargetedTouchDelegate* delegate) {
    auto it = std::find_if(handlers_.begin(), handlers_.end(),
                           [&](const auto& h) { return h->delegate_ == delegate; });
    if (it == handlers_.end()) return;
    // Keeps the handler alive past the erase. Dropping retained_ comes last because it may destroy
    // the delegate, and a destructor that calls removeDelegate() must find the entry already gone.
    std::shared_ptr<TargetedTouchHandler> handler = *it;
    handlers_.erase(it);
    handler->removed_ = true;
    handler->retained_.reset();
}

void TouchDispatcher::removeAllDelegates() {
    if (dispatching_ > 0) {
        // Collected first because removeDelegate() appends to pending_, which would invalidate a
        // loop running over it. A delegate listed twice is harmless: the second removal finds it
        // unregistered.
        std::vector<TargetedTouchDelegate*> delegates;
        for (auto& h : handlers_) delegates.push_back(h->delegate_);
        for (auto& op : pending_) {
            if (op.add) delegates.push_back(op.handler->delegate_);
        }
        for (TargetedTouchDelegate* delegate : delegates) removeDelegate(delegate);
        return;
    }
    std::vector<std::shared_ptr<TargetedTouchHandler>> handlers;
    handlers.swap(handlers_);
    for (auto& h : handlers) h->removed_ = true;
    // Released only now, so a delegate freed here finds every handler marked removed.
    for (auto& h : handlers) h->retained_.reset();
}

void TouchDispatcher::setPriority(int priority, TargetedTouchDelegate* delegate) {
    TargetedTouchHandler* handler = findHandler(delegate);
    if (!handler || handler->priority_ == priority) return;
    if (dispatching_ > 0) {
        // Re-register in order: the handler keeps its claims but moves after the dispatch.
        const bool swallows = handler->swallows_;
        // Copied before the removal, since the delegate gets a new handler and would otherwise
        // stop hearing the touches it holds.
        std::set<Touch*> claimed = handler->claimed_;
        removeDelegate(delegate);
        addTargetedDelegate(delegate, priority, swallows);
        if (TargetedTouchHandler* moved = findHandler(delegate)) moved->claimed_ = claimed;
        return;
    }
    auto it = std::find_if(handlers_.begin(), handlers_.end(),
                           [&](const auto& h) { return h.get() == handler; });
    // The priority changes while the handler is out of the list, because the binary search in
    // insertHandler() relies on sorted order.
    std::shared_ptr<TargetedTouchHandler> keep = *it;
    handlers_.erase(it);
    keep->priority_ = priority;
    insertHandler(std::move(keep));
}

// Searches the queue from its newest entry, then the list, so during a dispatch a re-added
// delegate resolves to its new handler, not the one marked removed.
TargetedTouchHandler* TouchDispatcher::findHandler(TargetedTouchDelegate* delegate) {
    for (auto it = pending_.rbegin(); it != pending_.rend(); ++it) {
        if (it->add && it->handler->delegate_ == delegate && !it->handler->removed_) {
            return it->handler.get();
        }
    }
    for (auto& h : handlers_) {
        if (h->delegate_ == delegate && !h->removed_) return h.get();
    }
    return nullptr;
}

// Gives the delegate a touch without asking its touchBegan(); from then on it is treated like any
// claimer. Fails for an unregistered delegate.
bool TouchDispatcher::claimTouch(TargetedTouchDelegate* delegate, Touch* touch) {
    TargetedTouchHandler* handler = findHandler(delegate);
    if (!handler || !touch) return false;
    handler->claimed_.insert(touch);
    return true;
}

size_t TouchDispatcher::getHandlerCount() const {
    return static_cast<size_t>(std::count_if(handlers_.begin(), handlers_.end(),
                                             [](const auto& h) { return !h->removed_; }));
}

void TouchDispatcher::touchesBegan(const std::vector<Touch*>& touches) {
    dispatch(Phase::Began, touches);
}
void TouchDispatcher::touchesMoved(const std::vector<Touch*>& touches) {
    dispatch(Phase::Moved, touches);
}
void TouchDispatcher::touchesEnded(const std::vector<Touch*>& touches) {
    dispatch(Phase::Ended, touches);
}
void TouchDispatcher::touchesCancelled(const std::vector<Touch*>& touches) {
    dispatch(Phase::Cancelled, touches);
}

void TouchDispatcher::dispatch(Phase phase, const std::vector<Touch*>& touches) {
    // With events switched off, ends and cancellations still go on, just to clear the claims
    // below; no delegate is called.
    if (!dispatchEvents_ && phase != Phase::Ended && phase != Phase::Cancelled) return;
    // A touch going down or up asks for the next frame whatever its delegate does (which
    // then paints what the delegate changed). A move does not: the delegate's changes to
    // its nodes mark the frame themselves, so a finger moving without changing anything
    // (still inside one cell, say) draws nothing.
    if (phase != Phase::Moved) FrameHost::requestFrame();
    // A count, not a flag, because a callback may start another dispatch or cancelTouches(): going
    // from 2 to 1 leaves the queue alone, and 1 to 0 applies it.
    ++dispatching_;
    const auto handlers = handlers_;
    for (Touch* touch : touches) {
        if (!touch) continue;
        const RefPtr<Touch> hold(touch);  // a delegate may drop the last outside reference
        if (dispatchEvents_) dispatchOne(phase, touch, handlers);
        // Claims are bare pointers, so one left behind could match a later touch allocated at the
        // same address. Handlers behind a swallowing one were not reached and may still hold
        // theirs.
        if (phase == Phase::Ended || phase == Phase::Cancelled) forgetTouch(touch);
    }
    if (--dispatching_ == 0) applyPending();
}

void TouchDispatcher::dispatchOne(
    Phase phase, Touch* touch, const std::vector<std::shared_ptr<TargetedTouchHandler>>& handlers) {
    for (const auto& h : handlers) {
        if (h->removed_) continue;
        TargetedTouchDelegate* delegate = h->delegate_;
        bool holds = false;
        switch (phase) {
            case Phase::Began:
                holds = delegate->touchBegan(touch);
                // A delegate that removed itself in touchBegan() records no claim, yet its true
                // result still counts for swallowing below.
                if (holds && !h->removed_) h->claimed_.insert(touch);
                break;
            case Phase::Moved:
                holds = h->hasClaimed(touch);
                if (holds) delegate->touchMoved(touch);
                break;
            case Phase::Ended:
                // The claim goes before the callback, so a cancelTouches() made from inside it
                // does not also cancel this touch for the same handler.
                holds = h->claimed_.erase(touch) != 0;
                if (holds) delegate->touchEnded(touch);
                break;
            case Phase::Cancelled:
                holds = h->claimed_.erase(touch) != 0;
                if (holds) delegate->touchCancelled(touch);
                break;
        }
        // Swallowing takes effect only when this handler holds the touch. With a swallowing
        // handler at -1 and another at 0, a claim by the first means the second is never asked.
        if (holds && h->swallows_) return;
    }
}

// Tells every live claimer, with no regard to swallowing or to whether events are switched on.
void TouchDispatcher::cancelTouches(const std::set<Touch*>& touches) {
    ++dispatching_;
    const auto handlers = handlers_;
    for (Touch* touch : touches) {
        if (!touch) continue;
        const RefPtr<Touch> hold(touch);
        for (const auto& h : handlers) {
            if (h->removed_ || h->claimed_.erase(touch) == 0) continue;
            h->delegate_->touchCancelled(touch);
        }
    }
    if (--dispatching_ == 0) applyPending();
}

void TouchDispatcher::forgetTouch(Touch* touch) {
    for (auto& h : handlers_) h->claimed_.erase(touch);
    // Queued handlers can hold claims too, copied by setPriority() or added by claimTouch().
    for (auto& op : pending_) {
        if (op.add) op.handler->claimed_.erase(touch);
    }
}

void TouchDispatcher::applyPending() {
    std::vector<Pending> pending;
    // Emptied first because releasing a delegate may run code that registers or removes others;
    // with the count at zero those calls act on handlers_ directly.
    pending.swap(pending_);
    for (Pending& op : pending) {
        if (!op.add) {
            auto it = std::find_if(handlers_.begin(), handlers_.end(), [&](const auto& h) {
                // Matching removed_ as well spares a live handler of the same delegate. Nothing
                // matches when the removal was of a queued addition, which the next branch
                // discards.
                return h->delegate_ == op.delegate && h->removed_;
            });
            if (it == handlers_.end()) continue;
            std::shared_ptr<TargetedTouchHandler> handler = *it;
            handlers_.erase(it);
            handler->retained_.reset();
        } else if (op.handler->removed_) {
            op.handler->retained_.reset();
        } else {
            insertHandler(std::move(op.handler));
        }
    }
}

}  // namespace engine
