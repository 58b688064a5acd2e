// Waits for tests that end: a condition polled until it holds or a time runs out, when
// the test fails with what it waited for, so a broken behaviour costs seconds instead of
// ctest's time limit. The bound is generous (emulated runs are slow); it is never reached
// by a working build.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

namespace bounded_wait {

constexpr std::chrono::seconds kPatience{20};

// Polls `done`, running `step` between polls (by default a millisecond's sleep), until it
// holds; false, with a test failure naming `what`, once `patience` has passed.
inline bool until(const std::function<bool()>& done, const std::string& what,
                  const std::function<void()>& step = {},
                  std::chrono::milliseconds patience = kPatience) {
    const auto giveUp = std::chrono::steady_clock::now() + patience;
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) {
            ADD_FAILURE() << "gave up after " << patience.count() << " ms waiting for " << what;
            return false;
        }
        if (step) {
            step();
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return true;
}

// As until(), for a wait whose failure leaves a thread the test must join stuck for good
// (blocked on what never came): the failure is reported and the program ends at once
// rather than hanging in the join.
inline void untilOrAbort(const std::function<bool()>& done, const std::string& what,
                         const std::function<void()>& step = {},
                         std::chrono::milliseconds patience = kPatience) {
    if (until(done, what, step, patience)) return;
    std::fprintf(stderr, "a thread of the test cannot end: stopping here\n");
    std::fflush(nullptr);
    std::abort();
}

}  // namespace bounded_wait
