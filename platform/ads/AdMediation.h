#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/World.h"

namespace eng {

// What the mediation service tells the game about one advertisement.
struct AdInfo {
    std::string adUnit;  // "interstitial", "rewarded_video", "banner"
    std::string adNetwork;
    std::string instanceName;
    std::string instanceId;
    std::string describe() const;
};

struct AdPlacement {
    std::string placementName;
    std::string rewardName;
    int32_t rewardAmount = 0;
};

struct AdError {
    int32_t code = 0;
    std::string description;
};

// The data of one paid impression. `revenue` is in US dollars and may be
// missing (the service could not price the impression).
struct ImpressionData {
    std::optional<double> revenue;
    std::string adNetwork;
    std::string adUnit;
    std::string placement;
    std::string instanceName;
    std::string allData;  // the service's raw record, as text
    std::string describe() const;
};

enum class BannerPosition : int32_t { BOTTOM = 0, TOP = 1 };

// Every event the mediation service can send, in the order the service's
// documentation lists its families: the main rewarded, offer-wall,
// interstitial and banner events, the per-instance ("demand only") ones,
// impressions, then the ad-information family.
enum class AdEventKind : int32_t {
    SdkInitializationCompleted,
    RewardedVideoAdOpened,
    RewardedVideoAdClosed,
    RewardedVideoAvailabilityChanged,
    RewardedVideoAdStarted,
    RewardedVideoAdEnded,
    RewardedVideoAdRewarded,
    RewardedVideoAdShowFailed,
    RewardedVideoAdClicked,
    RewardedVideoAdOpenedDemandOnly,
    RewardedVideoAdClosedDemandOnly,
    RewardedVideoAdLoadedDemandOnly,
    RewardedVideoAdRewardedDemandOnly,
    RewardedVideoAdShowFailedDemandOnly,
    RewardedVideoAdClickedDemandOnly,
    RewardedVideoAdLoadFailedDemandOnly,
    OfferwallClosed,
    OfferwallOpened,
    OfferwallShowFailed,
    OfferwallAdCredited,
    GetOfferwallCreditsFailed,
    OfferwallAvailable,
    InterstitialAdReady,
    InterstitialAdLoadFailed,
    InterstitialAdShowSucceeded,
    InterstitialAdShowFailed,
    InterstitialAdClicked,
    InterstitialAdOpened,
    InterstitialAdClosed,
    InterstitialAdReadyDemandOnly,
    InterstitialAdLoadFailedDemandOnly,
    InterstitialAdShowFailedDemandOnly,
    InterstitialAdClickedDemandOnly,
    InterstitialAdOpenedDemandOnly,
    InterstitialAdClosedDemandOnly,
    BannerAdLoaded,
    BannerAdLoadFailed,
    BannerAdClicked,
    BannerAdScreenPresented,
    BannerAdScreenDismissed,
    BannerAdLeftApplication,
    ImpressionSuccess,
    ImpressionDataReady,
    RewardedVideoOnAdOpened,
    RewardedVideoOnAdClosed,
    RewardedVideoOnAdAvailable,
    RewardedVideoOnAdUnavailable,
    RewardedVideoOnAdShowFailed,
    RewardedVideoOnAdRewarded,
    RewardedVideoOnAdClicked,
    InterstitialOnAdReady,
    InterstitialOnAdLoadFailed,
    InterstitialOnAdOpened,
    InterstitialOnAdClicked,
    InterstitialOnAdShowSucceeded,
    InterstitialOnAdShowFailed,
    InterstitialOnAdClosed,
    BannerOnAdLoaded,
    BannerOnAdLoadFailed,
    BannerOnAdClicked,
    BannerOnAdScreenPresented,
    BannerOnAdScreenDismissed,
    BannerOnAdLeftApplication,
    Count
};

// The kind's name as the service spells it ("InterstitialAdClosed").
std::string_view adEventName(AdEventKind k);

// One delivered event; which members are filled depends on the kind.
struct AdEvent {
    AdEventKind kind = AdEventKind::SdkInitializationCompleted;
    AdInfo info;
    AdPlacement placement;
    AdError error;
    std::string instanceId;
    bool available = false;     // availability events
    int32_t credits = 0;        // offer-wall credits
    ImpressionData impression;  // impression events
};

// A full-screen advertisement the service has on screen, as its player
// draws it: kind, time left, and for rewarded ones the time until the reward.
struct AdShowing {
    enum Kind { Interstitial, Rewarded, AppOpen };
    Kind kind = Interstitial;
    double secondsLeft = 0;
    double rewardSecondsLeft = 0;  // rewarded only; 0 once earned
    bool rewardEarned = false;
    // Unique per showing, so a presenter can tell one showing from the next.
    uint64_t serial = 0;
};
const char* adShowingKindName(AdShowing::Kind k);

// The advertising mediation service. Events are queued by the service and
// handed to the subscribed handlers at the start of a frame, on the main
// thread, never from inside one of the calls below.
class AdMediation : public EngineSystem {
public:
    using Handler = std::function<void(const AdEvent&)>;

    // The world's mediation service; a simulated one with its default
    // behaviour when none was installed.
    static AdMediation& of(World& world);

    // The service's own name, as it spells it in its revenue reports.
    virtual std::string serviceName() const = 0;
    virtual void validateIntegration() = 0;
    virtual std::string pluginVersion() const = 0;
    virtual void init(const std::string& appKey) = 0;
    virtual bool initialized() const = 0;

    virtual void loadInterstitial() = 0;
    virtual bool isInterstitialReady() const = 0;
    virtual void showInterstitial() = 0;
    virtual void loadRewardedVideo() = 0;
    virtual bool isRewardedVideoAvailable() const = 0;
    virtual void showRewardedVideo() = 0;
    virtual void loadBanner(BannerPosition position) = 0;
    virtual void destroyBanner() = 0;
    virtual void onApplicationPause(bool paused) = 0;

    // Subscribes a handler; returns an id for unsubscribe. Handlers of one
    // kind run in the order subscribed.
    int subscribe(AdEventKind kind, Handler h);
    void unsubscribe(int id);

    // What the service shows right now (nullptr: nothing full-screen), and
    // whether its banner is up and where; a presenter draws these.
    virtual const AdShowing* showing() const = 0;
    virtual bool bannerShown() const = 0;
    virtual BannerPosition bannerPosition() const = 0;
    // The user taps the showing's close button.
    virtual void userClose() = 0;
    // Called at once (not queued) whenever `showing()` or the banner change,
    // so a presenter needs no per-frame look.
    int addPresentationListener(std::function<void()> fn);
    void removePresentationListener(int id);

protected:
    void dispatch(const AdEvent& e);
    void presentationChanged();

private:
    struct Sub {
        int id;
        AdEventKind kind;
        Handler fn;
    };
    std::vector<Sub> subs_;
    std::vector<std::pair<int, std::function<void()>>> presenters_;
    int nextId_ = 1;
};

}  // namespace eng

ENG_ENUM_NAMES(eng::BannerPosition, {"BOTTOM", 0}, {"TOP", 1})
