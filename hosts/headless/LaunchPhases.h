// Launch timing for the launch benchmark: when WORDSEARCH_LAUNCH_T0_NS holds the
// CLOCK_MONOTONIC time (in nanoseconds) at which the benchmark started the process, each
// mark prints "phase NAME MS" to standard error, MS counted from that moment. Without
// the variable a mark does nothing.
#pragma once

#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace headless {

inline void markLaunchPhase(const char* name) {
    static const char* const origin = std::getenv("WORDSEARCH_LAUNCH_T0_NS");
    if (!origin) return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const double nowNs = static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
    std::fprintf(stderr, "phase %s %.2f\n", name, (nowNs - std::strtod(origin, nullptr)) / 1e6);
}

}  // namespace headless
