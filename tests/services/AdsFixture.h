// Shared set-up of the ads and pop-up queue tests: virtual time that moves the wall
// clock (the Clock seam) and the engine scheduler together, with no sleeps, and an
// off-VM host that records every host call with the virtual second it was made at and
// answers IsReady from a switch.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "platform/JniHelpers.h"
#include "platform/OffVmHost.h"
#include "runtime/Clock.h"

namespace adstest {

// A host call as "Class.method(args)", the class without its package.
inline std::string describe(const HostCall& call) {
    std::string text =
        call.className.substr(call.className.rfind('/') + 1) + "." + call.methodName + "(";
    for (size_t i = 0; i < call.arguments.size(); ++i) {
        text += (i ? ", " : "") + call.arguments[i];
    }
    return text + ")";
}

class RecordingHost : public OffVmHost {
public:
    struct Entry {
        double second;
        std::string call;
        bool operator==(const Entry& other) const {
            return second == other.second && call == other.call;
        }
    };

    HostAnswer call(const HostCall& call) override {
        entries.push_back({*now, describe(call)});
        if (call.methodName == "IsReady") return HostAnswer::withNumber(interstitialReady ? 1 : 0);
        return HostAnswer::done();
    }
    // The calls since the last take (only those starting with prefix), without times.
    std::vector<std::string> takeCalls(const std::string& prefix = "") {
        std::vector<std::string> calls;
        for (const Entry& entry : entries) {
            if (entry.call.compare(0, prefix.size(), prefix) == 0) calls.push_back(entry.call);
        }
        entries.clear();
        return calls;
    }

    const double* now = nullptr;
    bool interstitialReady = false;
    std::vector<Entry> entries;
};

inline std::ostream& operator<<(std::ostream& out, const RecordingHost::Entry& entry) {
    return out << entry.second << "s " << entry.call;
}

class VirtualTimeTest : public ::testing::Test {
protected:
    // Virtual time starts at this wall-clock millisecond.
    static constexpr int64_t kEpochMs = 1700000000000;
    // Ticks are stepped in this many seconds, so every 5 s and 10 s boundary is a step.
    static constexpr double kStepSeconds = 0.5;

    // Also called between the cases of a table: every case starts at second 0.
    void SetUp() override {
        now_ = 0.0;
        host.entries.clear();
        host.interstitialReady = false;
        engine::Director::getInstance()->reset();
        Clock::setWallClockSource(
            [this] { return kEpochMs + static_cast<int64_t>(now_ * 1000.0); });
        host.now = &now_;
        JniHelpers::setOffVmHost(&host);
    }
    void TearDown() override {
        JniHelpers::setOffVmHost(nullptr);
        Clock::setWallClockSource(nullptr);
        engine::Director::getInstance()->reset();
    }

    // Moves the wall clock and the engine scheduler on by `seconds`.
    void advance(double seconds) {
        const double end = now_ + seconds;
        engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
        while (now_ + kStepSeconds <= end + 1e-9) {
            now_ += kStepSeconds;
            scheduler->update(static_cast<float>(kStepSeconds));
        }
    }
    // Moves on to the given virtual second.
    void advanceTo(double second) { advance(second - now_); }
    double now() const { return now_; }

    RecordingHost host;

private:
    double now_ = 0.0;
};

}  // namespace adstest
