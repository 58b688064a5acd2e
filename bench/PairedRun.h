// Two workloads timed in every iteration of one benchmark, taking turns first, each on the
// same clock: the pair sees the same state of a shared machine, which two separate rows do
// not, so the ratio of their times is the one to print. The clock is the CPU time of the
// whole process (every thread), or the wall clock where waiting is the cost (a disk's
// flushes).
#pragma once

#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdio>
#include <functional>
#include <string>

namespace paired_run {

enum class Clock { ProcessCpu, Wall };

inline double now(Clock clock) {
    timespec t{};
    clock_gettime(clock == Clock::Wall ? CLOCK_MONOTONIC : CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Runs `baseline` and `measured` once each per iteration, in turn first, and sets the
// counters `<baselineName>_us`, `<measuredName>_us` (per run) and `ratio` (measured over
// baseline). A workload returning false ends the benchmark with an error.
inline void run(benchmark::State& state, Clock clock, const std::string& baselineName,
                const std::function<bool()>& baseline, const std::string& measuredName,
                const std::function<bool()>& measured) {
    const std::function<bool()>* work[2] = {&baseline, &measured};
    double seconds[2] = {0, 0};
    int64_t turn = 0;
    for (auto _ : state) {
        for (int i = 0; i < 2; ++i) {
            const int which = static_cast<int>((turn + i) & 1);
            const double start = now(clock);
            const bool done = (*work[which])();
            seconds[which] += now(clock) - start;
            if (!done) {
                const std::string failed = (which ? measuredName : baselineName) + " failed";
                state.SkipWithError(failed.c_str());
                return;
            }
        }
        ++turn;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters[baselineName + "_us"] = 1e6 * seconds[0] / iterations;
    state.counters[measuredName + "_us"] = 1e6 * seconds[1] / iterations;
    state.counters["ratio"] = seconds[0] > 0 ? seconds[1] / seconds[0] : 0;
}

// One line for a ratio and its target: "label: what = 1.234 (target at most 1.30: met)".
inline void printAgainstTarget(const char* label, const char* what, double ratio, double atMost) {
    if (ratio <= 0) return;
    std::printf("%s: %s = %.3f (target at most %.2f: %s)\n", label, what, ratio, atMost,
                ratio <= atMost ? "met" : "NOT met");
}

}  // namespace paired_run
