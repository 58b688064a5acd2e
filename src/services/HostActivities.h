// The activities the game opens over itself (an interstitial, the direct ad, a reward
// video, any pop-up activity of the framework) pause and resume the host just as a trip
// to the background does. This tells the two apart, so that closing the game's own
// interstitial is not taken for a return from the background: no foreground ad place
// and no pause screen for it.
//
// Whoever asks the host to open such an activity calls willOpen() just before. The
// application's pause hook calls hostPaused(): a pause that comes within
// kOpeningMillis of willOpen() is that activity covering the game. Its resume hook
// calls hostResumed(). Main thread only.
#pragma once

#include <cstdint>

namespace HostActivities {

// How long an opening may take to pause the game; a show the host did not carry out
// (no ad after all) is forgotten after it, so a later trip to the background counts.
constexpr int64_t kOpeningMillis = 5000;

// The game is about to ask the host to open an activity of its own.
void willOpen();
// Input reached the game (a touch went down, the back key): nothing covers it, so an
// opening not yet followed by a pause did not happen (an ad drawn over the game's own
// surface, or none at all).
void inputArrived();
// The host paused / resumed the game (the application's hooks).
void hostPaused();
void hostResumed();

// Whether the last pause was a trip to the background (and so the resume after it a
// return from there): false when an activity the game opened caused it. True before
// any pause. What the foreground ad place and the pause screen on return ask.
bool isReturnFromBackground();
// Whether an activity the game opened covers it now (paused by it, not yet resumed).
bool isOwnActivityShowing();

// Forgets everything (for tests).
void reset();

}  // namespace HostActivities
