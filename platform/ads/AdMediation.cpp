/*
 * Gives the part of ad mediation that does not depend on the service: readable names, and two
 * callback lists that an implementation drives. The implementation passes an event to dispatch,
 * which runs the handlers of that kind, and calls presentationChanged when what is on screen
 * changes. Both lists take their ids from nextId_, so no id occurs in both. Removing a callback
 * empties its entry but leaves it in place, so both loops must skip empty ones.
 */
#include "platform/ads/AdMediation.h"

#include <array>
#include <cstdio>

#include "platform/Assert.h"
#include "platform/ads/SimulatedAdMediation.h"

namespace eng {
namespace {

// Indexed by the numeric value of AdEventKind, so the order here must follow the enum entry by
// entry. A surplus name fails to compile because Count fixes the size, but two swapped names would
// compile and mislabel both events.
constexpr std::array<std::string_view, static_cast<size_t>(AdEventKind::Count)> kNames = {
    "SdkInitializationCompleted",
    "RewardedVideoAdOpened",
    "RewardedVideoAdClosed",
    "RewardedVideoAvailabilityChanged",
    "RewardedVideoAdStarted",
    "RewardedVideoAdEnded",
    "RewardedVideoAdRewarded",
    "RewardedVideoAdShowFailed",
    "RewardedVideoAdClicked",
    "RewardedVideoAdOpenedDemandOnly",
    "RewardedVideoAdClosedDemandOnly",
    "RewardedVideoAdLoadedDemandOnly",
    "RewardedVideoAdRewardedDemandOnly",
    "RewardedVideoAdShowFailedDemandOnly",
    "RewardedVideoAdClickedDemandOnly",
    "RewardedVideoAdLoadFailedDemandOnly",
    "OfferwallClosed",
    "OfferwallOpened",
    "OfferwallShowFailed",
    "OfferwallAdCredited",
    "GetOfferwallCreditsFailed",
    "OfferwallAvailable",
    "InterstitialAdReady",
    "InterstitialAdLoadFailed",
    "InterstitialAdShowSucceeded",
    "InterstitialAdShowFailed",
    "InterstitialAdClicked",
    "InterstitialAdOpened",
    "InterstitialAdClosed",
    "InterstitialAdReadyDemandOnly",
    "InterstitialAdLoadFailedDemandOnly",
    "InterstitialAdShowFailedDemandOnly",
    "InterstitialAdClickedDemandOnly",
    "InterstitialAdOpenedDemandOnly",
    "InterstitialAdClosedDemandOnly",
    "BannerAdLoaded",
    "BannerAdLoadFailed",
    "BannerAdClicked",
    "BannerAdScreenPresented",
    "BannerAdScreenDismissed",
    "BannerAdLeftApplication",
    "ImpressionSuccess",
    "ImpressionDataReady",
    "RewardedVideoOnAdOpened",
    "RewardedVideoOnAdClosed",
    "RewardedVideoOnAdAvailable",
    "RewardedVideoOnAdUnavailable",
    "RewardedVideoOnAdShowFailed",
    "RewardedVideoOnAdRewarded",
    "RewardedVideoOnAdClicked",
    "InterstitialOnAdReady",
    "InterstitialOnAdLoadFailed",
    "InterstitialOnAdOpened",
    "InterstitialOnAdClicked",
    "InterstitialOnAdShowSucceeded",
    "InterstitialOnAdShowFailed",
    "InterstitialOnAdClosed",
    "BannerOnAdLoaded",
    "BannerOnAdLoadFailed",
    "BannerOnAdClicked",
    "BannerOnAdScreenPresented",
    "BannerOnAdScreenDismissed",
    "BannerOnAdLeftApplication",
};

// A name left out would leave the last entries empty.
static_assert(!kNames.back().empty(), "every event kind has its name");

}  // namespace

std::string_view adEventName(AdEventKind k) {
    auto i = static_cast<size_t>(k);
    // A negative value becomes a huge size_t, so this one comparison covers both ends of the
    // range; Count itself is refused too.
    ENG_ASSERT(i < kNames.size(), "not an advertising event kind");
    return kNames[i];
}

const char* adShowingKindName(AdShowing::Kind k) {
    switch (k) {
        case AdShowing::Interstitial:
            return "interstitial";
        case AdShowing::Rewarded:
            return "rewarded";
        case AdShowing::AppOpen:
            return "app-open";
    }
    return "?";
}

std::string AdInfo::describe() const {
    return "adUnit: " + adUnit + ", adNetwork: " + adNetwork + ", instanceName: " + instanceName +
           ", instanceId: " + instanceId;
}

std::string ImpressionData::describe() const {
    char buf[48] = "none";
    // Six decimals keep small amounts visible: 0.0123 prints as 0.012300, while a missing revenue
    // leaves the text at "none".
    if (revenue) std::snprintf(buf, sizeof buf, "%.6f", *revenue);
    return "adNetwork: " + adNetwork + ", adUnit: " + adUnit + ", placement: " + placement +
           ", instanceName: " + instanceName + ", revenue: " + buf;
}

AdMediation& AdMediation::of(World& world) {
    if (AdMediation* m = world.system<AdMediation>()) return *m;
    return *world.addSystemAs<AdMediation, SimulatedAdMediation>(world);
}

int AdMediation::subscribe(AdEventKind kind, Handler h) {
    subs_.push_back({nextId_, kind, std::move(h)});
    return nextId_++;
}

void AdMediation::unsubscribe(int id) {
    // Emptied, not erased: a dispatch may be walking the list.
    for (auto& s : subs_)
        if (s.id == id) s.fn = nullptr;
}

void AdMediation::dispatch(const AdEvent& e) {
    // The loop goes by index and reads the size anew each round, because a handler may subscribe
    // and make the vector move its storage. A handler added for the same kind during the walk
    // therefore still gets this event.
    for (size_t i = 0; i < subs_.size(); ++i) {
        if (subs_[i].kind != e.kind || !subs_[i].fn) continue;
        Handler fn = subs_[i].fn;  // the handler may unsubscribe itself
        fn(e);
    }
}

int AdMediation::addPresentationListener(std::function<void()> fn) {
    presenters_.emplace_back(nextId_, std::move(fn));
    return nextId_++;
}

void AdMediation::removePresentationListener(int id) {
    for (auto& p : presenters_)
        if (p.first == id) p.second = nullptr;
}

void AdMediation::presentationChanged() {
    for (size_t i = 0; i < presenters_.size(); ++i)
        if (presenters_[i].second) {
            // Runs a copy, since a listener that removes itself or adds another would otherwise
            // destroy or move the function while it executes.
            auto fn = presenters_[i].second;
            fn();
        }
}

}  // namespace eng
