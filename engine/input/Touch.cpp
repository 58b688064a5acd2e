// Touch locations.
#include "engine/input/Touch.h"

namespace engine {

// Creates touches and records their start, previous and current positions in both coordinate
// spaces; the first update sets all three alike, so its delta is zero rather than a jump from the
// origin.
Touch* Touch::create(intptr_t id) {
    return createAutoreleased<Touch>(&Touch::initWithID, id);
}

void Touch::setTouchInfo(const Vec2& locationInView, const Vec2& location) {
    if (!started_) {
        started_ = true;
        startLocationInView_ = previousLocationInView_ = locationInView;
        startLocation_ = previousLocation_ = location;
    } else {
        previousLocationInView_ = locationInView_;
        previousLocation_ = location_;
    }
    locationInView_ = locationInView;
    location_ = location;
}

}  // namespace engine
