#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/ads/AdMediation.h"

// The game's one front to the advertising mediation service: starts it,
// keeps one interstitial and one rewarded video loaded, shows the banner,
// paces interstitials during play with a warning in the last seconds and a
// cool-down between them, and runs the rewarded flow whose outcome goes to
// the caller's callback exactly once. Survives scene loads.
class ManagerAds : public eng::Component {
    ENG_COMPONENT(ManagerAds)
public:
    static inline eng::Ref<ManagerAds> ins;

    // Per-build values, filled from the settings when created.
    std::string appKeyAndroid;
    std::string appKeyIOS;  // the other mobile build's; not read here
    std::string testAppKey;
    bool enableTestMode = false;
    bool interstitialIsCountingDown = false;
    bool checkNotShowAds = false;

    eng::BannerPosition bannerPosition = eng::BannerPosition::BOTTOM;
    std::string appKey;
    bool receivedRewardComplete = false;
    std::function<void()> OnInterstitialClosed;
    std::function<void(bool)> OnCompleteRewardMethod;
    bool checkShowFull = false;
    float timeShowAdsInGame = 0;
    float timeShowAds = 60;

    void ShowInterstitial(std::function<void()> callback = {});
    // ShowInterstitial without a callback, as the decline buttons ask for it.
    void RequestInterstitial() { ShowInterstitial(); }
    void ShowRewarded(std::function<void(bool)> callback);
    // Restarts the in-game countdown from `timeShowAds`; `timeInter` is the
    // map's own figure, which the remote interval overrides.
    void CheckShowAds(float timeInter);
    void ShowBanner();
    void HideBanner();
    void LoadInterstitial();
    void LoadRewardedAd();
    void CompleteInterstitial();
    void CompleteRewardedVideo(bool canAction);
    // The remote interval; values that are not positive are refused, since
    // they would stop the pacing for good.
    void SetTimeShowAds(float seconds);

    // A rewarded video was asked for and has not closed or failed yet.
    bool rewardedInProgress() const { return rewardedShowing_; }

    void fields(eng::FieldVisitor& f) override;
    void methods(eng::MethodVisitor& m) override;
    void onCreate() override;
    void onFirstFrame() override;
    void onDestroy() override;
    void onAppPause(bool paused) override;

    eng::Routine IeCheckShowAds();
    eng::Routine IeCoolDown();

private:
    void subscribeAll();
    void onEvent(const eng::AdEvent& e, const char* handler);
    void freezeControls();
    eng::AdMediation& service();
    std::vector<int> subscriptions_;
    eng::RoutineId countdown_{};
    bool countdownRunning_ = false;
    bool rewardedShowing_ = false;  // a rewarded video was asked for and has not closed or failed
};
