// Per-target action lists, stepped over stable indices so changes during a step are safe.
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/base/FrameHost.h"
#include "engine/scene/Node.h"

namespace engine {

// Keeps one element per target, holding its actions and a pause flag, and steps the actions of
// unpaused targets on each tick. Additions append to these lists; removals only empty a slot or
// flag an element while updating_ is above zero, so indices held by running loops stay valid. When
// the count returns to zero, purge() drops the emptied slots and flagged elements. The lookups by
// target skip flagged elements and tolerate emptied slots, since they may be called from inside a
// step.
ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

ActionManager::Element* ActionManager::find(const Node* target) const {
    for (const auto& element : elements_) {
        if (element->target == target && !element->removed) return element.get();
    }
    return nullptr;
}

// The paused argument counts only when the target has no live element yet; otherwise the element's
// current pause state stays. A target whose element was flagged as removed during a tick gets a
// fresh one here.
void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Element* element = find(target);
    if (!element) {
        elements_.push_back(std::make_unique<Element>());
        element = elements_.back().get();
        element->target = target;
        element->paused = paused;
    }
    // Adding an action the target already runs does nothing; in particular it is not restarted.
    if (std::find(element->actions.begin(), element->actions.end(), action) !=
        element->actions.end()) {
        return;
    }
    element->actions.emplace_back(action);
    action->startWithTarget(target);
}

// Empties the slot instead of erasing it. If slot 0 of three finishes during update(), slot 1
// still holds the second action, whereas erasing would shift it to 0 and the loop would skip it.
// Outside any loop this purges at once, which can destroy the element, so a caller must not touch
// it afterwards unless it has raised updating_.
void ActionManager::removeSlot(Element& element, size_t index) {
    // Stopped while still held; the reference goes when this function returns.
    const RefPtr<Action> action = std::move(element.actions[index]);
    if (!action) return;
    action->stop();
    if (updating_ == 0) purge();
}

void ActionManager::purge() {
    for (auto& element : elements_) {
        auto& actions = element->actions;
        actions.erase(std::remove(actions.begin(), actions.end(), nullptr), actions.end());
        // An element left without actions goes too, and its pause flag with it.
        if (actions.empty()) element->removed = true;
    }
    elements_.erase(std::remove_if(elements_.begin(), elements_.end(),
                                   [](const auto& e) { return e->removed; }),
                    elements_.end());
}

void ActionManager::removeAllActions() {
    // A count, not a flag: called from an action's step it goes from 1 to 2 and back to 1, leaving
    // the purge to the outer update().
    ++updating_;
    for (size_t e = 0; e < elements_.size(); ++e) {
        Element& element = *elements_[e];
        for (size_t i = 0; i < element.actions.size(); ++i) removeSlot(element, i);
        element.removed = true;
    }
    --updating_;
    if (updating_ == 0) purge();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* element = find(target);
    if (!element) return;
    ++updating_;
    // The size is read again on each pass, so an action that a stop() adds to this target is
    // removed as well.
    for (size_t i = 0; i < element->actions.size(); ++i) removeSlot(*element, i);
    element->removed = true;
    --updating_;
    if (updating_ == 0) purge();
}

void ActionManager::removeAction(Action* action) {
    // A null pointer would otherwise match an emptied slot.
    if (!action) return;
    for (auto& element : elements_) {
        auto& actions = element->actions;
        auto it = std::find(actions.begin(), actions.end(), action);
        if (it != actions.end()) {
            removeSlot(*element, static_cast<size_t>(it - actions.begin()));
            // Must leave the loop here, as removeSlot() may have purged the list being walked.
            return;
        }
    }
}

// Removes only the first match in the order of adding; others with the same tag keep running.
void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* element = find(target);
    if (!element) return;
    for (size_t i = 0; i < element->actions.size(); ++i) {
        if (element->actions[i] && element->actions[i]->getTag() == tag) {
            removeSlot(*element, i);
            return;
        }
    }
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    Element* element = find(target);
    if (!element) return nullptr;
    for (const RefPtr<Action>& action : element->actions) {
        if (action && action->getTag() == tag) return action.get();
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(Node* target) const {
    Element* element = find(target);
    if (!element) return 0;
    return static_cast<size_t>(std::count_if(element->actions.begin(), element->actions.end(),
                                             [](const RefPtr<Action>& a) { return a != nullptr; }));
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* element = find(target)) element->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* element = find(target)) element->paused = false;
}

bool ActionManager::isTargetPaused(Node* target) const {
    Element* element = find(target);
    return element && element->paused;
}

bool ActionManager::hasRunningActions() const {
    for (const auto& element : elements_) {
        if (element->removed || element->paused) continue;
        for (const RefPtr<Action>& action : element->actions) {
            if (action) return true;
        }
    }
    return false;
}

void ActionManager::update(float dt) {
    ++updating_;
    bool stepped = false;
    // Targets and actions added during this tick start with the next one.
    const size_t elementCount = elements_.size();
    for (size_t e = 0; e < elementCount; ++e) {
        Element* element = elements_[e].get();
        if (element->removed || element->paused) continue;
        const RefPtr<Node> target(element->target);  // an action may remove it from the tree
        const size_t actionCount = element->actions.size();
        // Both flags are read before each action, so one that pauses or clears its own target ends
        // that target's turn at once.
        for (size_t i = 0; i < actionCount && !element->removed && !element->paused; ++i) {
            const RefPtr<Action> action = element->actions[i];  // it may stop itself
            if (!action) continue;
            stepped = true;
            action->step(dt);
            // The step may have removed the action and emptied its slot; comparing first avoids a
            // second stop().
            if (element->actions[i] == action && action->isDone()) removeSlot(*element, i);
        }
    }
    --updating_;
    if (updating_ == 0) purge();
    // A running action changes its target over time, even one step that sets nothing
    // (a delay before a move): such frames are drawn.
    if (stepped) FrameHost::requestFrame();
}

}  // namespace engine
