// Factory of the waiting action.
#include "engine/actions/DelayTime.h"

namespace engine {

DelayTime* DelayTime::create(float duration) {
    return createAutoreleased<DelayTime>(&DelayTime::initWithDuration, duration);
}

}  // namespace engine
