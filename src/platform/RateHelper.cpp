// The rating prompt: a use event is the host bridge's launchRate call; the tuning values
// belong to the host's policy and are not kept here.
#include "platform/RateHelper.h"

#include "platform/HostBridge.h"

RateHelper* RateHelper::getInstance() {
    static RateHelper instance;
    return &instance;
}

void RateHelper::init(int, int, float, float, bool) {}

void RateHelper::logEvent() {
    HostBridge::launchRate();
}
