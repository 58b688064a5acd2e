// The stand-in ad network of the desktop and headless hosts: the off-VM host that
// answers the game's host calls where there is no Java VM. It records every call (Java
// class, method, arguments), answers IsReady from a switch ("an interstitial is
// loaded") and IsShow while its card is up, and on showInterstitial or showDirectly
// with the switch on puts a plain full-screen placeholder card over the running scene,
// which a tap or a click closes (with the switch off there is no ad to show, as on a
// phone whose network has loaded none). Every other call takes the not-found result,
// as without a host.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "PlaceholderCard.h"
#include "engine/base/RefPtr.h"
#include "platform/OffVmHost.h"

namespace standin {

class AdNetworkStandIn : public OffVmHost {
public:
    static constexpr const char* kAdsClass = "com/tarnwick/ads/AdsController";

    AdNetworkStandIn() = default;
    ~AdNetworkStandIn() override;
    AdNetworkStandIn(const AdNetworkStandIn&) = delete;
    AdNetworkStandIn& operator=(const AdNetworkStandIn&) = delete;

    // Makes this the library's off-VM host (JniHelpers); uninstalled when destroyed.
    void install();

    HostAnswer call(const HostCall& call) override;

    // The switch IsReady answers from.
    void setInterstitialReady(bool ready);
    bool isInterstitialReady() const;
    // Whether a placeholder card is on screen.
    bool isShowingCard() const;

    // The calls made since the last take, oldest first, as one line of JSON:
    // {"calls":[{"class":…,"method":…,"args":[…]}]}, a String[] argument as an array.
    std::string takeCallsJson();

private:
    HostAnswer answerAds(const HostCall& call);
    void showCard(const char* kind);

    mutable std::mutex mutex_;  // the record and the switch; calls may come from workers
    std::vector<HostCall> calls_;
    bool ready_ = false;
    engine::RefPtr<PlaceholderCard> card_;  // main thread only
    bool installed_ = false;
};

}  // namespace standin
