// The rating prompt. The host decides when to show it; the game reports a use event
// each time the result scene has come in, and the host's launchRate takes it from there.
#pragma once

class RateHelper {
public:
    // The one helper, made on first use and kept for the process.
    static RateHelper* getInstance();

    // Takes five tuning values of the host's rating policy and keeps none of them (the
    // launch passes 3, 1, 0.5, 0.5 and true).
    void init(int usesUntilPrompt, int daysUntilPrompt, float remindFactor, float eventFactor,
              bool promptAtLaunch);
    // One use event: HostBridge::launchRate().
    void logEvent();

private:
    RateHelper() = default;
};
