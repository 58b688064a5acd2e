// What an object implements to receive one touch at a time from the TouchDispatcher.
// touchBegan() claims the touch by returning true; only a claimer hears the moves, the
// end or the cancellation of that touch.
#pragma once

namespace engine {

class Touch;

class TargetedTouchDelegate {
public:
    virtual ~TargetedTouchDelegate() = default;

    virtual bool touchBegan(Touch* touch) {
        (void)touch;
        return false;
    }
    virtual void touchMoved(Touch* touch) { (void)touch; }
    virtual void touchEnded(Touch* touch) { (void)touch; }
    virtual void touchCancelled(Touch* touch) { (void)touch; }
};

}  // namespace engine
