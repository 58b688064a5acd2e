// The easing curves the eased actions apply to their inner action's progress. Plain
// functions of normalised time t in [0, 1] so they can be checked on their own.
#pragma once

#include <cmath>

namespace engine {

// Overshoot of the back-out curve: the classic constant that makes the curve peak about
// 10% past the end before settling.
constexpr float kEaseBackOvershoot = 1.70158f;

// Back-out: rises past 1 and comes back, f(0) = 0, f(1) = 1.
inline float easeBackOut(float t) {
    const float s = kEaseBackOvershoot;
    const float u = t - 1.0f;
    return u * u * ((s + 1.0f) * u + s) + 1.0f;
}

// Ease-out with a rate r: t^(1/r). Rate 1 is linear; larger rates start faster.
inline float easeOut(float t, float rate) {
    if (rate <= 0.0f) return t;
    return std::pow(t, 1.0f / rate);
}

}  // namespace engine
