// The stand-in ad network: the record of host calls, the answers of the interstitial
// class and the placeholder card it puts over the running scene.
#include "AdNetworkStandIn.h"

#include <json/value.h>
#include "base/JsonText.h"

#include <utility>

#include "PlaceholderCard.h"
#include "engine/base/Director.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"
#include "platform/JniHelpers.h"

namespace standin {
namespace {

constexpr const char* kTag = "AdNetworkStandIn";

// Plain arguments come first and the String[] last, as one nested array: arguments "a" and "b"
// with the array "x" give ["a","b",["x"]]. An empty String[] still adds [], since the flag decides
// and not the length.
Json::Value callJson(const HostCall& call) {
    Json::Value entry(Json::objectValue);
    entry["class"] = call.className;
    entry["method"] = call.methodName;
    Json::Value args(Json::arrayValue);
    for (const std::string& argument : call.arguments) args.append(argument);
    if (call.hasStringArray) {
        Json::Value array(Json::arrayValue);
        for (const std::string& element : call.stringArray) array.append(element);
        args.append(array);
    }
    entry["args"] = args;
    return entry;
}

}  // namespace

AdNetworkStandIn::~AdNetworkStandIn() {
    // Cleared only while this object is still the host, so one installed later stays in place.
    if (installed_ && JniHelpers::getOffVmHost() == this) JniHelpers::setOffVmHost(nullptr);
    if (card_) card_->dismiss();
}

void AdNetworkStandIn::install() {
    JniHelpers::setOffVmHost(this);
    installed_ = true;
}

HostAnswer AdNetworkStandIn::call(const HostCall& call) {
    {
        // Held for the record alone: answerAds() reaches isInterstitialReady(), which locks the
        // same non-recursive mutex and would deadlock. Calls that end as not found are recorded
        // too.
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back(call);
    }
    if (call.className == kAdsClass) return answerAds(call);
    return HostAnswer::notFound();
}

HostAnswer AdNetworkStandIn::answerAds(const HostCall& call) {
    const std::string& method = call.methodName;
    if (method == "IsReady") return HostAnswer::withNumber(isInterstitialReady() ? 1 : 0);
    if (method == "IsShow") return HostAnswer::withNumber(isShowingCard() ? 1 : 0);
    if (method == "cacheInterstitial") return HostAnswer::done();
    // The answer is done whether or not a card went up; IsShow tells the difference.
    if (method == "showInterstitial") {
        showCard("Interstitial");
        return HostAnswer::done();
    }
    if (method == "showDirectly") {
        showCard("Direct ad");
        return HostAnswer::done();
    }
    return HostAnswer::notFound();
}

void AdNetworkStandIn::showCard(const char* kind) {
    // As a real network, it shows nothing while it has no ad loaded.
    if (!isInterstitialReady()) return;
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) {
        ENGINE_LOGW(kTag, "no scene on screen to show the %s over", kind);
        return;
    }
    if (card_) card_->dismiss();  // one card at a time: the newer ad stands in its place
    // Runs only when a touch closes the card, after it has left the scene, and releases the
    // reference held here.
    PlaceholderCard* card = PlaceholderCard::create(kind, [this] { card_ = nullptr; });
    if (!card) return;
    card_ = card;
    scene->addChild(card, PlaceholderCard::kZOrder);
}

void AdNetworkStandIn::setInterstitialReady(bool ready) {
    std::lock_guard<std::mutex> lock(mutex_);
    ready_ = ready;
}

bool AdNetworkStandIn::isInterstitialReady() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return ready_;
}

bool AdNetworkStandIn::isShowingCard() const {
    // The parent is checked because card_ can still hold a dismissed card, as when create() fails
    // after the old one was taken down.
    return card_ && card_->getParent() != nullptr;
}

std::string AdNetworkStandIn::takeCallsJson() {
    std::vector<HostCall> calls;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Emptied under the lock, so each call is reported once; the JSON is built after it is
        // released and holds up no caller.
        calls = std::exchange(calls_, {});
    }
    Json::Value list(Json::arrayValue);
    for (const HostCall& call : calls) list.append(callJson(call));
    Json::Value root(Json::objectValue);
    root["calls"] = list;
    return compactJsonText(root);
}

}  // namespace standin
