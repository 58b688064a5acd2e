// The process-wide busy indicator: a modal layer at the front of the touch ladder
// (-999) that blocks all input while shown, holding up to two nodes (the second may spin
// once a second) and an optional label. At most one exists: start() stops the one shown.
// Every indicator announces "kEventTypeIndicatorStop" exactly once, when it is stopped
// (by stop(), its timeout or a replacing start()) or, failing that, when it is
// destroyed; the stop listeners are dropped after each announcement, so a listener hears
// one stop only. Main thread only.
#pragma once

#include "engine/base/Color.h"
#include "runtime/EventDispatcher.h"
#include "runtime/EventListener.h"
#include "widgets/ModalLayer.h"

namespace engine {
class LabelTTF;
}  // namespace engine

class IndicatorLayer : public ModalLayer {
public:
    static constexpr char kEventTypeIndicatorStop[] = "kEventTypeIndicatorStop";
    static constexpr int kLabelTag = 1;
    static constexpr int kIndicatorZOrder = 999;

    // Shows a new indicator on parent (the running scene when null), replacing the one
    // shown. first and second may be null or the same node.
    static void start(engine::Node* first, engine::Node* second, engine::Node* parent, bool rotate,
                      const engine::Color4B& color);
    // Removes the indicator shown, if any.
    static void stop();
    // Replaces the shown indicator's label.
    static void setLabel(engine::LabelTTF* label);
    // Above 0.01 s: the shown indicator stops itself after that long; otherwise a pending
    // timeout is cancelled.
    static void setTimeout(float seconds);
    // The listener must outlive its registration (one stop at most).
    static void addStopListener(EventListener* listener, EventHandler handler, int priority);
    // The indicator shown, or null.
    static IndicatorLayer* current();
    static EventDispatcher& stopDispatcher();

    virtual bool init(engine::Node* first, engine::Node* second, bool rotate,
                      const engine::Color4B& color);
    ~IndicatorLayer() override;
    void onExit() override;

    std::string getDescription() const override { return "IndicatorLayer"; }

protected:
    friend class engine::RefFactory;
    IndicatorLayer() = default;

private:
    void announceStop();
    bool announced_ = false;
};
