// The opening, pause and resume bookkeeping of HostActivities.h, on the wall clock of
// Time (which a host running virtual time drives).
#include "services/HostActivities.h"

#include "runtime/Time.h"

namespace HostActivities {
namespace {

struct State {
    bool opening = false;
    int64_t openedAt = 0;
    bool pausedByOwn = false;
    bool paused = false;
};

State& state() {
    static State current;
    return current;
}

int64_t nowMillis() {
    return static_cast<int64_t>(Time::getTimeInMilliSeconds());
}

}  // namespace

void willOpen() {
    state().opening = true;
    state().openedAt = nowMillis();
}

void inputArrived() {
    state().opening = false;
}

void hostPaused() {
    State& s = state();
    const int64_t since = nowMillis() - s.openedAt;
    s.pausedByOwn = s.opening && since >= 0 && since <= kOpeningMillis;
    s.opening = false;
    s.paused = true;
}

void hostResumed() {
    state().paused = false;
}

bool isReturnFromBackground() {
    return !state().pausedByOwn;
}

bool isOwnActivityShowing() {
    return state().paused && state().pausedByOwn;
}

void reset() {
    state() = State{};
}

}  // namespace HostActivities
